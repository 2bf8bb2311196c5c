// The trainer's window on the desktop, through SDL2: the 640×480 picture scaled
// by a whole factor, the keyboard as the PC's BIOS reported it, the mouse in
// picture pixels. The window opens only when the program first waits for the
// user, so a run that only writes to the console never touches the display.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/Device.h"
#include "platform/LocalMinute.h"
#include "platform/PresentedFrame.h"
#include "platform/Scaling.h"
#include "platform/WindowInput.h"

// SDL's own types, declared here so that users of the window need no SDL header.
struct SDL_Window;
struct SDL_Keysym;
union SDL_Event;

namespace drill {

// Thrown when no window can be opened (no display, say). The reason is already
// on stderr; the program entry ends with a failure status.
struct WindowUnavailable {};

class SdlDevice : public Device {
 public:
  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  // Writes "first-frame-ns N" to stderr when the first frame is on screen, N
  // being the steady clock in nanoseconds: lets a benchmark time the start-up.
  void ReportFirstFrame() { reportFirstFrame_ = true; }
  bool WindowFailed() const { return failed_; }

  void Present(const Framebuffer& frame) override;
  std::string PollKey() override;
  MouseState ReadMouse() override;
  void SetPointerVisible(bool visible) override;
  double Monotonic() override;
  LocalTime Now() override;
  void WaitEvent(double timeoutSeconds) override;
  bool QuitRequested() override { return quit_; }
  void Beep() override;
  void ConsoleLine(std::string_view utf8) override;
  void ErrorLine(std::string_view utf8) override;

 private:
  void EnsureWindow();
  bool OpenWindow();
  void CloseWindow();
  // Draws the whole window: the bars and the picture.
  void Render();
  // Draws the picture area `area` into the window; the whole window with `full`.
  void Draw(const PixelArea& area, bool full);
  void Pump();
  void PumpIfStale();
  void Handle(const SDL_Event& event);
  void HandleKeyDown(const SDL_Keysym& key, bool repeat);
  void PushKey(std::string key);
  void ToggleFullscreen();
  void StartSignalWatch();
  void StopSignalWatch();

  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  std::thread signalWatch_;
  bool failed_ = false;
  bool quit_ = false;
  bool pointerVisible_ = false;  // the program starts with the pointer hidden
  bool reportFirstFrame_ = false;
  bool frameShown_ = false;  // something has been put on the screen

  LocalMinute minute_;                  // the clock's minute, read from the zone rules
  PresentedFrame shown_;                // the last presented frame
  std::array<uint32_t, 16> colours_{};  // its palette in the window's format
  uint32_t coloursFormat_ = 0;          // that format; 0: not mapped yet

  std::deque<std::string> keys_;
  int mouseX_ = 0, mouseY_ = 0;  // window pixels
  int buttonsDown_ = 0;
  // Buttons pressed since the mouse was last read: a click shorter than the
  // program's polling still shows as one reading with the button down.
  int buttonsPressed_ = 0;
  int wheel_ = 0;  // notches since the mouse was last read, up positive

  double lastPump_ = -1;  // Monotonic() of the last reading of the event queue
  uint64_t counterStart_ = 0;
  double counterPeriod_ = 0;
};

}  // namespace drill
