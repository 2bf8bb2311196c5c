// The trainer in a browser tab, compiled with emscripten: the picture goes onto
// the page's canvas at the canvas's own device pixels, fitted and scaled by the
// same rule as the desktop window (platform/Scaling), so it is sharp at every
// size and zoom; keys, mouse and touch come from the page (web/library_drill.js),
// and a wait sleeps on a promise that the next input or the wait's deadline
// resolves, so an idle page costs nothing. Before each wait the data folder,
// which lives in the browser's IndexedDB, is written back when it changed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/Device.h"
#include "platform/PresentedFrame.h"
#include "platform/Scaling.h"

namespace drill {

class WebDevice : public Device {
 public:
  WebDevice();
  ~WebDevice() override;
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;

  // Writes the data folder back, tells the page that the run ended with
  // `status`, and returns when the page has done both.
  void Finish(int status);

  // --- from the page ---
  // Returns what the page must do with the browser's key (WebInput.h): bit 0
  // stop the browser's default, bit 1 switch full screen.
  int KeyDown(const char* key, bool ctrl, bool alt, bool meta);
  // Where the page writes a key's name (UTF-8, ending in a zero byte) before
  // it calls KeyDown with it: a key press then costs one call into the program.
  char* KeyName() { return keyName_.data(); }
  static constexpr int kKeyNameSize = 64;  // longer than any name a browser gives
  void Text(const char* utf8);
  // The pointer at device pixel (x, y) of the canvas.
  void Pointer(int x, int y, int buttons);
  // The canvas now has width × height device pixels: all of it is drawn anew.
  void Resize(int width, int height);
  // The picture pixel the pointer was last on, for the page's tests.
  FramePoint PointerPixel() const { return {mouse_.x, mouse_.y}; }
  void RequestQuit() { quit_ = true; }
  // The tab is hidden: the run's unsaved work is saved at the next wait.
  void RequestCheckpoint() { checkpoint_ = true; }

  // --- Device ---
  void Present(const Framebuffer& frame) override;
  std::string PollKey() override;
  MouseState ReadMouse() override;
  void SetPointerVisible(bool visible) override;
  double Monotonic() override;
  LocalTime Now() override;
  void WaitEvent(double timeoutSeconds) override;
  bool QuitRequested() override { return quit_; }
  bool TakeCheckpointRequest() override { return std::exchange(checkpoint_, false); }
  void Beep() override;
  uint32_t RandomSeed(uint32_t fromClock) override;
  void ConsoleLine(std::string_view utf8) override;
  void ErrorLine(std::string_view utf8) override;
  void SetTextEntry(bool open) override;

 private:
  void PushKey(std::string key);
  // Scales the picture area into the canvas's pixels and hands them over;
  // `full` draws all of the canvas, the frame around the picture too.
  void Draw(const PixelArea& area, bool full);
  // Draws the canvas's rows `part` into the band: the picture scaled, and
  // outside it the frame in `surround`.
  void DrawBand(const PixelArea& part, const uint32_t* colours, uint32_t surround);
  // The page shows the pointer as asked last; done as the program goes to sleep.
  void ShowPointerState();

  PresentedFrame shown_;
  int canvasWidth_ = 0, canvasHeight_ = 0;
  Viewport view_;
  // The part of the canvas being drawn, R, G, B, A a pixel in memory order;
  // the page puts it on the canvas straight from here.
  std::vector<uint32_t> band_;

  // The pointer as the program wants it and as the page shows it. The screens
  // hide it while they act on an input and show it again before they wait; the
  // page draws only while the program sleeps, so only the state at a wait
  // reaches the page, and a key costs no change of the canvas's style.
  bool pointerVisible_ = true;
  bool pointerShown_ = true;

  std::array<char, kKeyNameSize> keyName_{};
  std::deque<std::string> keys_;
  MouseState mouse_;
  int buttonsPressed_ = 0;  // since the mouse was last read, as in the window
  bool quit_ = false;
  bool checkpoint_ = false;
};

}  // namespace drill
