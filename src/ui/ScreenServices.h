// The screen, keyboard, clock, random and mouse services under every screen of
// the trainer. It owns the framebuffer and the text grid state and talks to the
// machine only through a Device.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "platform/Device.h"
#include "base/Framebuffer.h"

namespace drill {

// Thrown out of any wait when the user closes the window or a script runs out;
// the program entry catches it and ends the run cleanly.
struct QuitRequest {};

class ScreenServices {
 public:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 80;
  // A waiting poll idles this long at most before it returns empty.
  static constexpr double kIdleSlice = 0.02;
  static constexpr double kFrameInterval = 1.0 / 60.0;

  explicit ScreenServices(Device& device);

  Device& GetDevice() { return device_; }
  Framebuffer& Frame() { return frame_; }
  const Framebuffer& Frame() const { return frame_; }

  // --- screen modes and palette ---
  // Opens the 640×480 graphics screen: standard palette, all pixels colour 0.
  void OpenGraphics();
  // Back to the text console (the window shows an empty screen).
  void TextMode();
  void ResetPalette() { frame_.ResetPalette(); }
  // value = blue·65536 + green·256 + red, each 0 … 63.
  void SetPalette(int index, long value);

  // --- text grid ---
  void SetTextColour(int colour) { textColour_ = colour & 15; }
  int TextColour() const { return textColour_; }
  void Locate(int row, int column);  // 1-based, as the text grid counts
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  // Prints code-page-437 text at the cursor, wrapping at column 80.
  void Print(std::string_view cp437);
  void PrintLine(std::string_view cp437);  // and moves to column 1 of the next row
  void PrintAt(int row, int column, std::string_view cp437) {
    Locate(row, column);
    Print(cp437);
  }
  // The number text followed by one blank.
  void PrintNumber(float value);

  // --- drawing, in pixels; reals go to the nearest integer, halves to even ---
  // colour < 0 means the current colour.
  void Line(double x1, double y1, double x2, double y2, int colour = -1);
  void Box(double x1, double y1, double x2, double y2, int colour = -1);
  void FillBox(double x1, double y1, double x2, double y2, int colour = -1);
  void Circle(double cx, double cy, double radius, int colour = -1);
  void Arc(double cx, double cy, double radius, double startAngle, double endAngle,
           int colour = -1);
  void Paint(double x, double y, int paintColour = -1, int borderColour = -1);
  void PSet(double x, double y, int colour = -1);

  // --- keyboard and mouse ---
  // Returns a waiting key at once. With none, it presents the finished drawing and
  // idles for one slice (or until an event) before returning "", so that a
  // polling loop never spins. Throws QuitRequest once the user asked to quit.
  std::string PollKey();
  MouseState ReadMouse();
  // Pointer nesting: each hide needs one show; a show while shown does nothing.
  void ShowPointer();
  void HidePointer();
  bool PointerVisible() const { return hideLevel_ == 0; }
  // Idles without reading a key (presents first).
  void Idle(double seconds = kIdleSlice);

  // --- clock and random ---
  double SecondsSinceMidnight();  // the time of day: wraps at midnight
  double ElapsedSeconds();        // never wraps: for measuring waits and runs
  std::string TimeText();         // hh:mm:ss
  std::string DateText();         // mm-dd-yyyy
  void SeedFromClock();
  void Seed(uint32_t seed) { random_.seed(seed); }
  float Random();  // uniform in [0, 1)
  void Beep() { device_.Beep(); }

  // --- console (code-page-437 text, written as UTF-8) ---
  void ConsoleLine(std::string_view cp437);
  void ErrorLine(std::string_view cp437);

  // Presents the frame when it changed and at most at the display's rate.
  void Refresh(bool force = false);

 private:
  void DrawChar(unsigned char code);
  int Colour(int colour) const { return colour < 0 ? textColour_ : (colour & 15); }
  void CheckQuit();

  Device& device_;
  Framebuffer frame_;
  int textColour_ = 15;
  int row_ = 1, column_ = 1;
  int hideLevel_ = 1;  // the pointer starts hidden
  uint64_t presentedVersion_ = UINT64_MAX;
  double lastPresent_ = -1.0;
  std::mt19937 random_{1};
};

}  // namespace drill
