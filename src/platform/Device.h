// The one boundary between the trainer and the machine it runs on. Everything the
// core needs from a window, a keyboard, a mouse and a clock passes through here;
// the SDL window, the headless scripted device and the browser tab implement it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/Framebuffer.h"

namespace drill {

struct MouseState {
  int x = 0;        // 0 … 639, whatever the window size
  int y = 0;        // 0 … 479
  int buttons = 0;  // bit 0 left, bit 1 right
  // Notches the wheel turned since the last reading: away from the user (to
  // scroll up) positive, towards the user negative.
  int wheel = 0;
};

// Wall-clock reading for the time-of-day and date texts.
struct LocalTime {
  int hour = 0, minute = 0, second = 0;
  double fraction = 0.0;  // of the current second
  int day = 1, month = 1, year = 2000;
};

// A wait without a deadline: it ends only with an input or window event.
inline constexpr double kForever = std::numeric_limits<double>::infinity();

class Device {
 public:
  virtual ~Device() = default;

  // Shows the frame in the window (a scripted device may only count it).
  virtual void Present(const Framebuffer& frame) = 0;

  // Next key from the keyboard buffer without waiting: "" when none, one
  // code-page-437 character, or "\0" + scan code for an extended key.
  virtual std::string PollKey() = 0;

  virtual MouseState ReadMouse() = 0;
  virtual void SetPointerVisible(bool visible) = 0;

  // Seconds on a clock that never wraps (only differences matter).
  virtual double Monotonic() = 0;
  virtual LocalTime Now() = 0;

  // Sleeps until an input or window event arrives or the time-out (which may be
  // kForever) passes. Never spins, and never wakes on a fixed slice.
  virtual void WaitEvent(double timeoutSeconds) = 0;

  // Lets time pass without taking input; events that arrive meanwhile wait in
  // the device's queue (a scripted device just moves its clock on).
  virtual void Sleep(double seconds) {
    const double end = Monotonic() + seconds;
    for (double now = Monotonic(); now < end; now = Monotonic()) WaitEvent(end - now);
  }

  // True once the user closed the window (or a script ran out).
  virtual bool QuitRequested() = 0;

  // True once after the machine asked for the run's unsaved work to be saved
  // where the run stands (a browser tab hidden, which the browser may freeze
  // or discard next); the next wait reads it. A desktop window never asks.
  virtual bool TakeCheckpointRequest() { return false; }

  virtual void Beep() = 0;

  // A text field takes typed text from now on (true) or no more (false): a
  // device without a keyboard (a phone's browser) brings up its on-screen one.
  virtual void SetTextEntry(bool /*open*/) {}

  // The seed of the random numbers; a scripted device fixes it for repeatable runs.
  virtual uint32_t RandomSeed(uint32_t fromClock) { return fromClock; }

  // Console output as UTF-8, one call a line (the line end is added).
  virtual void ConsoleLine(std::string_view utf8) = 0;
  virtual void ErrorLine(std::string_view utf8) = 0;
};

}  // namespace drill
