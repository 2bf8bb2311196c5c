// The indexed 640×480 screen: one palette index a pixel, 16 palette entries on
// the 0–63 scale of the VGA DAC.
#pragma once

#include <array>
#include <cstdint>

namespace drill {

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;  // 0 … 63
  bool operator==(const PaletteEntry&) const = default;
};

// Pixels left … right of rows top … bottom; empty when right < left.
struct PixelBox {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return right < left || bottom < top; }
  bool operator==(const PixelBox&) const = default;
};

class Framebuffer {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  Framebuffer() { ResetPalette(); }

  // Writes outside the screen are dropped: every primitive relies on it.
  void Set(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    pixels_[y * kWidth + x] = static_cast<uint8_t>(colour & 15);
    rowVersions_[y] = ++version_;
    Grow(x, y, x, y);
  }
  int Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return pixels_[y * kWidth + x];
  }

  // The standard 16-colour VGA palette.
  void ResetPalette();
  void SetPaletteEntry(int index, PaletteEntry entry) {
    palette_[index & 15] = entry;
    ++version_;
  }
  const std::array<PaletteEntry, 16>& Palette() const { return palette_; }

  const uint8_t* Pixels() const { return pixels_.data(); }
  // For writing anywhere: every row counts as changed.
  uint8_t* MutablePixels() { return MutableRows(0, kHeight - 1); }
  // For writing rows top … bottom only (clamped to the screen); the others
  // keep their versions.
  uint8_t* MutableRows(int top, int bottom) { return MutableArea(0, top, kWidth - 1, bottom); }
  // For writing pixels left … right of rows top … bottom only.
  uint8_t* MutableArea(int left, int top, int right, int bottom);

  // Grows with every change, so a device can skip presenting an unchanged frame.
  uint64_t Version() const { return version_; }
  // The Version() of the last change that may have touched row y (0 … 479):
  // a device that showed the frame at version v need only look at the rows
  // whose version is above v.
  uint64_t RowVersion(int y) const { return rowVersions_[y]; }

  // Notes that the frame as it stands now is the one shown. From then on the
  // frame keeps the box around every pixel written since: a device that
  // showed exactly the marked version need look inside it only, so the
  // clock's second costs it a few hundred bytes, not whole rows.
  void MarkShown() {
    markedVersion_ = version_;
    written_ = {};
  }
  uint64_t MarkedVersion() const { return markedVersion_; }
  const PixelBox& WrittenSinceMark() const { return written_; }

 private:
  void Grow(int left, int top, int right, int bottom) {
    if (written_.Empty()) {
      written_ = {left, top, right, bottom};
      return;
    }
    if (left < written_.left) written_.left = left;
    if (top < written_.top) written_.top = top;
    if (right > written_.right) written_.right = right;
    if (bottom > written_.bottom) written_.bottom = bottom;
  }

  std::array<uint8_t, kWidth * kHeight> pixels_{};
  std::array<PaletteEntry, 16> palette_{};
  std::array<uint64_t, kHeight> rowVersions_{};
  uint64_t version_ = 0;
  uint64_t markedVersion_ = 0;
  PixelBox written_;
};

// 0xRRGGBB of a palette entry scaled from 0–63 to 0–255.
uint32_t ToRgb(PaletteEntry entry);

// The frame as 640×480 0xAARRGGBB pixels (alpha opaque), the window's format.
void ConvertToArgb(const Framebuffer& frame, uint32_t* out);

}  // namespace drill
