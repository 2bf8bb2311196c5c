// Pixel primitives on the framebuffer, in whole pixels. Everything is clipped
// to the screen; callers with real coordinates round them first.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "base/Framebuffer.h"

namespace drill {

namespace detail {
// For each byte, the mask of the pixels its bits set, the highest bit leftmost.
using EightMask = std::array<uint8_t, 8>;
constexpr std::array<EightMask, 256> MakeEightMasks() {
  std::array<EightMask, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) masks[bits][x] = (bits & (0x80 >> x)) ? 0xFF : 0;
  }
  return masks;
}
inline constexpr std::array<EightMask, 256> kEightMasks = MakeEightMasks();
}  // namespace detail

// Eight pixels from the bits of a byte, the highest bit leftmost: `colour`
// where a bit is set, 0 where not. A row of a glyph or a byte of a screen
// image is then one masked word, not eight tests.
inline void PutBits(uint8_t* eight, uint8_t bits, uint8_t colour) {
  uint64_t mask;
  std::memcpy(&mask, detail::kEightMasks[bits].data(), sizeof mask);
  const uint64_t pixels = mask & (0x0101010101010101u * colour);
  std::memcpy(eight, &pixels, sizeof pixels);
}

// Rounds a real coordinate to the nearest integer, halves to even.
int RoundCoordinate(double value);

// A line with both end points drawn; a level or upright one is filled as a
// box of one pixel's width, the same pixels at a fraction of the work.
void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void DrawBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void FillBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void DrawCircle(Framebuffer& fb, int cx, int cy, int radius, int colour);
// Arc from startAngle to endAngle (radians), anticlockwise as seen on the
// screen, starting at the positive x axis; both end points are drawn.
void DrawArc(Framebuffer& fb, int cx, int cy, int radius, double startAngle, double endAngle,
             int colour);
// Fills the 4-connected area around (x, y) that is not `border`, with `paint`.
void FloodFill(Framebuffer& fb, int x, int y, int paint, int border);

}  // namespace drill
