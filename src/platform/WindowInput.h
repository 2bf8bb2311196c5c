// The window device's rules that need no display: what a key on the desktop
// keyboard becomes for the program, where the 640×480 picture sits in a window of
// any size, and how a wait is rounded to the milliseconds a window system counts.
// Kept apart from SDL so that they are tested headless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drill {

// The keys that reach the program as key presses rather than as typed text.
enum class WindowKey {
  kEnter,
  kBackspace,
  kEscape,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
};

// The key as the program reads it: one character, or "\0" + the PC's scan code.
std::string KeyFor(WindowKey key);

// The key a script or a test calls by its name ("Enter" or "Return", "Esc" or
// "Escape", "Down", "PgUp", "F1" …); nullopt for any other name. The scripted
// device takes its names from here, so both devices give the same codes.
std::optional<WindowKey> WindowKeyNamed(std::string_view name);

// Typed text (UTF-8) as keys, one code-page-437 character each. Control
// characters are dropped (their keys arrive as key presses), and so are
// characters the code page lacks: the PC's keyboard could not type them.
std::vector<std::string> TypedKeys(std::string_view utf8);

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

// Where the picture goes in an output of the given size: the largest whole
// multiple that fits, centred; in an output smaller than the picture it shrinks
// to fit rather than being cut off.
Viewport Letterbox(int outputWidth, int outputHeight);

struct FramePoint {
  int x = 0, y = 0;
  bool operator==(const FramePoint&) const = default;
};

// A point of the output in picture pixels, clamped to the picture, so the bars
// beside it count as its nearest edge.
FramePoint ToFramePoint(const Viewport& view, int x, int y);

// A rectangle of pixels: of the picture, or of the window's output.
struct PixelArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelArea&) const = default;
};

// The smallest area of the 640×480 picture that holds every pixel in which
// `now` differs from `before` (each 640×480 palette indices); empty when none.
PixelArea ChangedArea(const uint8_t* now, const uint8_t* before);

// The output pixels that show the picture area in the viewport, whatever the scale.
PixelArea OutputArea(const PixelArea& area, const Viewport& view);

// Draws the output area `out` (inside the viewport) from the picture's palette
// indices and 32-bit colours into output pixels whose rows are `pitch` pixels
// apart: each output pixel shows the picture pixel it lies on.
void ScaleInto(const uint8_t* picture, const uint32_t* colours, const Viewport& view,
               const PixelArea& out, uint32_t* pixels, int pitch);

// The whole factor for the first window on a desktop area of the given size,
// leaving room for the window's title bar; at least 1.
int WindowScale(int usableWidth, int usableHeight);

// A wait in whole milliseconds, rounded up so that a short wait still sleeps
// instead of turning into a busy poll; 0 only for no wait at all.
int WaitMilliseconds(double seconds);

}  // namespace drill
