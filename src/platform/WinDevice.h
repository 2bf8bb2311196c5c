// The trainer's window on Windows, on the Windows API itself: the 640×480
// palette indices handed to the screen as they are (an 8-bit DIB of 16
// colours), scaled and framed as in the SDL window, only the part that
// changed; the keyboard through the same key table, the mouse in picture
// pixels. The window opens only when the program first waits for the user, so
// /INFO and /INDEX never show one.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/Device.h"
#include "platform/PresentedFrame.h"
#include "platform/WindowInput.h"

namespace drill {

// Thrown when no window can be opened. The reason is already on stderr; the
// program entry ends with a failure status.
struct WindowUnavailable {};

class WinDevice : public Device {
 public:
  WinDevice();
  ~WinDevice() override;
  WinDevice(const WinDevice&) = delete;
  WinDevice& operator=(const WinDevice&) = delete;

  // Writes "first-frame-ns N" to stderr when the first frame is on screen, N
  // being the steady clock in nanoseconds: lets a benchmark time the start-up.
  void ReportFirstFrame() { reportFirstFrame_ = true; }
  // Writes "wake-up" to stderr each time the wait for input ends: lets a
  // benchmark count the program's own wake-ups apart from the system's.
  void ReportWakeups() { reportWakeups_ = true; }
  bool WindowFailed() const { return failed_; }

  void Present(const Framebuffer& frame) override;
  std::string PollKey() override;
  MouseState ReadMouse() override;
  void SetPointerVisible(bool visible) override;
  double Monotonic() override;
  LocalTime Now() override;
  void WaitEvent(double timeoutSeconds) override;
  bool QuitRequested() override;
  void Beep() override;
  void ConsoleLine(std::string_view utf8) override;
  void ErrorLine(std::string_view utf8) override;

  // The window procedure's work, public for the procedure alone.
  intptr_t OnMessage(void* window, unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  void EnsureWindow();
  bool OpenWindow();
  void Pump();
  // Draws the picture into the window; with `full` the frame around it too.
  void Draw(void* dc, bool full);
  void OnKeyDown(unsigned virtualKey, bool repeat, bool alt);
  void OnChar(wchar_t unit);
  void OnMouse(unsigned message, intptr_t lParam);
  void PushKey(std::string key);
  void ToggleFullscreen();

  void* window_ = nullptr;  // HWND
  bool failed_ = false;
  bool quit_ = false;
  bool pointerVisible_ = false;  // the program starts with the pointer hidden
  bool reportFirstFrame_ = false;
  bool reportWakeups_ = false;
  bool frameShown_ = false;
  bool fullscreen_ = false;
  // The window's place before full screen, to go back to.
  std::array<long, 4> windowedRect_{};
  long windowedStyle_ = 0;
  wchar_t highSurrogate_ = 0;

  PresentedFrame shown_;  // the last presented frame

  std::deque<std::string> keys_;
  int mouseX_ = 0, mouseY_ = 0;  // client pixels
  int buttonsDown_ = 0;
  int buttonsPressed_ = 0;
  int wheel_ = 0;       // whole notches since the mouse was last read
  int wheelParts_ = 0;  // the rest, in the system's 120ths of a notch

  int64_t counterStart_ = 0;
  double counterPeriod_ = 0;
};

}  // namespace drill
