#include "base/Framebuffer.h"

#include <algorithm>

namespace drill {

void Framebuffer::ResetPalette() {
  // The VGA's default 16 colours on the DAC's 0–63 scale.
  static constexpr std::array<PaletteEntry, 16> kVga = {{{0, 0, 0},
                                                         {0, 0, 42},
                                                         {0, 42, 0},
                                                         {0, 42, 42},
                                                         {42, 0, 0},
                                                         {42, 0, 42},
                                                         {42, 21, 0},
                                                         {42, 42, 42},
                                                         {21, 21, 21},
                                                         {21, 21, 63},
                                                         {21, 63, 21},
                                                         {21, 63, 63},
                                                         {63, 21, 21},
                                                         {63, 21, 63},
                                                         {63, 63, 21},
                                                         {63, 63, 63}}};
  palette_ = kVga;
  ++version_;
}

uint8_t* Framebuffer::MutableArea(int left, int top, int right, int bottom) {
  ++version_;
  left = std::max(left, 0);
  right = std::min(right, kWidth - 1);
  top = std::max(top, 0);
  bottom = std::min(bottom, kHeight - 1);
  if (left > right || top > bottom) return pixels_.data();
  for (int y = top; y <= bottom; ++y) rowVersions_[y] = version_;
  Grow(left, top, right, bottom);
  return pixels_.data();
}

uint32_t ToRgb(PaletteEntry entry) {
  // 0–63 to 0–255 the way the DAC's 6 bits widen: the top bits repeat below.
  const auto widen = [](uint8_t v) -> uint32_t { return (v << 2) | (v >> 4); };
  return (widen(entry.red) << 16) | (widen(entry.green) << 8) | widen(entry.blue);
}

void ConvertToArgb(const Framebuffer& frame, uint32_t* out) {
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | ToRgb(frame.Palette()[i]);
  const uint8_t* pixels = frame.Pixels();
  for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i) out[i] = colours[pixels[i]];
}

}  // namespace drill
