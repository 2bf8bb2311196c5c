// The frame a window device showed last, kept for repainting the window and for
// finding what the next frame changed, so that only that part is scaled and sent
// to the screen: a clock's second costs a few hundred pixels. Shared by every
// window device; no window system in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/Framebuffer.h"
#include "platform/Scaling.h"

namespace drill {

struct FrameChange {
  PixelArea area;           // of the picture; empty when nothing changed
  bool newColours = false;  // the palette changed: all of the window must be drawn
};

class PresentedFrame {
 public:
  // Keeps `frame` as the one shown and tells what it changed against the last.
  // The first frame, and any with new colours, changes everything. Of the same
  // frame drawn over, only the rows it says were written since are compared and
  // copied, and of a frame marked as shown when it was taken last, only the
  // box written since: the clock's second looks at its own eight cells.
  FrameChange Take(const Framebuffer& frame);

  bool HasFrame() const { return hasFrame_; }
  const uint8_t* Pixels() const { return pixels_.data(); }
  const std::array<PaletteEntry, 16>& Palette() const { return palette_; }

 private:
  PixelArea TakeWritten(const Framebuffer& frame, const PixelBox& box);

  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kPictureWidth * kPictureHeight);
  std::array<PaletteEntry, 16> palette_{};
  bool hasFrame_ = false;
  const Framebuffer* source_ = nullptr;  // the frame taken last
  uint64_t version_ = 0;                 // its version then
};

}  // namespace drill
