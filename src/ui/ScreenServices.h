// The screen, keyboard, clock, random and mouse services under every screen of
// the trainer. It owns the framebuffer and the text grid state and talks to the
// machine only through a Device.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "base/Framebuffer.h"
#include "platform/Device.h"

namespace drill {

// The one way a run is shut down. Thrown out of the first wait or input read
// after the user closed the window, a quit signal came or a script ran out; it
// unwinds every screen, so no screen checks for it. From then on the run is
// shutting down: every wait returns at once with no input and throws no more,
// and the toolkit's own waiting loops end, so that whatever the end of the run
// does (saving, logging) runs to its end. Only three places catch it: the quiz
// and the exam, to save and throw it on, and the program's normal run, which
// then ends the run. Inside an EndingScope a quit request throws nothing: it only begins the
// shutdown.
struct QuitRequest {};

class ScreenServices {
 public:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 80;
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
  // The next key of the keyboard buffer, or "" at once when there is none.
  std::string PollKey();
  // The pointer, buttons and wheel; while shutting down no button is down and
  // the wheel stands still.
  MouseState ReadMouse();
  // Presents the finished drawing and sleeps until an input or window event, or
  // until `wakeAt` on the ElapsedSeconds clock: a polling loop calls it when
  // nothing happened, so a screen that waits costs nothing. Throws QuitRequest
  // at the first wait after a quit request; returns at once from then on.
  void WaitForEvent(double wakeAt = kForever);
  // Lets time pass without taking input (presents first).
  void Pause(double seconds);
  // A quit request has come: waits return at once. For the toolkit's waiting
  // loops and the panels a save may show; a screen never needs it.
  bool ShuttingDown() const { return shuttingDown_; }
  // The end of a run, which is ending anyway: a quit request while it waits
  // (a failed save's notice) ends that wait alone and is not thrown.
  class EndingScope {
   public:
    explicit EndingScope(ScreenServices& screen) : screen_(screen) { ++screen_.endingScopes_; }
    ~EndingScope() { --screen_.endingScopes_; }
    EndingScope(const EndingScope&) = delete;
    EndingScope& operator=(const EndingScope&) = delete;

   private:
    ScreenServices& screen_;
  };
  // The saver of the work that the screens under way hold unsaved, for the
  // scope's lifetime (an inner scope stands in for an outer one until it
  // ends). When the device asks for a checkpoint, the next wait runs it and
  // returns to the screen as it was: a notice the save shows is taken off
  // again. With no saver the request is dropped.
  class CheckpointScope {
   public:
    CheckpointScope(ScreenServices& screen, std::function<void()> save)
        : screen_(screen), save_(std::move(save)), outer_(screen.checkpoint_) {
      screen_.checkpoint_ = &save_;
    }
    ~CheckpointScope() { screen_.checkpoint_ = outer_; }
    CheckpointScope(const CheckpointScope&) = delete;
    CheckpointScope& operator=(const CheckpointScope&) = delete;

   private:
    ScreenServices& screen_;
    std::function<void()> save_;
    const std::function<void()>* outer_;
  };
  // Pointer nesting: each hide needs one show; a show while shown does nothing.
  void ShowPointer();
  void HidePointer();
  bool PointerVisible() const { return hideLevel_ == 0; }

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

  // Presents the frame when it changed and at most at the display's rate, but
  // at once when it answers input; not at all while shutting down, when the
  // window is about to go.
  void Refresh(bool force = false);

 private:
  void DrawChar(unsigned char code);
  int Colour(int colour) const { return colour < 0 ? textColour_ : (colour & 15); }
  void CheckQuit();
  // Runs the saver when the device asked for a checkpoint.
  void Checkpoint();

  Device& device_;
  Framebuffer frame_;
  int textColour_ = 15;
  int row_ = 1, column_ = 1;
  int hideLevel_ = 1;  // the pointer starts hidden
  bool shuttingDown_ = false;
  int endingScopes_ = 0;
  const std::function<void()>* checkpoint_ = nullptr;
  bool checkpointing_ = false;  // a saver runs: its own waits run none
  uint64_t presentedVersion_ = UINT64_MAX;
  double lastPresent_ = -1.0;
  // A key, a button or the wheel came since the last present: the next frame
  // answers it and goes out at once, not held by the frame rate.
  bool inputSincePresent_ = false;
  std::mt19937 random_{1};
};

}  // namespace drill
