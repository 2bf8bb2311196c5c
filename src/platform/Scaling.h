// Where the 640×480 picture goes in a window, full screen or any output of
// pixels, and how it is scaled there: the largest 4:3 area that fits, centred;
// output pixel o shows picture pixel o · 640 / width, so at a whole scale each
// picture pixel is a sharp square and between two scales the wider rows and
// columns are spread evenly. The mouse maps back through the same rule. Plain
// arithmetic without a window system, shared by every window device and tested
// headless.
#pragma once

#include <cstdint>

namespace drill {

// The picture's own size, and the smallest inner size a window may take: below
// it the 8×16 letters lose rows and columns and become unreadable.
inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 480;
inline constexpr int kMinimumWindowWidth = kPictureWidth;
inline constexpr int kMinimumWindowHeight = kPictureHeight;

// The part of the output that shows the picture; the rest is the frame around
// it, in the picture's colour 0.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Viewport&) const = default;
};

// The largest 4:3 area of an output of the given size, centred (an output that
// is not 4:3 gets a frame on two sides). Empty for an output without pixels.
Viewport FitPicture(int outputWidth, int outputHeight);

// The picture pixel (column or row) that output pixel `offset` of a viewport
// side of `outputSize` pixels shows, for a picture side of `pictureSize`.
int PictureIndex(int offset, int outputSize, int pictureSize);

// The first output pixel (offset in the viewport) that shows picture pixel
// `index`; FirstOutput(pictureSize) is the viewport's size. Picture pixel i
// spans FirstOutput(i) … FirstOutput(i + 1) - 1.
int FirstOutput(int index, int outputSize, int pictureSize);

struct FramePoint {
  int x = 0, y = 0;
  bool operator==(const FramePoint&) const = default;
};

// A point of the output in picture pixels, clamped to the picture, so the
// frame around it counts as its nearest edge.
FramePoint ToFramePoint(const Viewport& view, int x, int y);

// A rectangle of pixels: of the picture, or of the output.
struct PixelArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelArea&) const = default;
};

// The pixels first … last of one picture row (640 palette indices) in which
// `now` differs from `before`, looking at the eight-pixel words that hold
// pixels left … right; empty when those are equal.
struct RowSpan {
  int first = 0, last = -1;
  bool Empty() const { return last < first; }
};
RowSpan ChangedSpan(const uint8_t* now, const uint8_t* before, int left = 0,
                    int right = kPictureWidth - 1);

// The smallest area of the 640×480 picture that holds every pixel in which
// `now` differs from `before` (each 640×480 palette indices) in rows `top` …
// `bottom`; empty when none.
PixelArea ChangedArea(const uint8_t* now, const uint8_t* before, int top = 0,
                      int bottom = kPictureHeight - 1);

// The output pixels that show the picture area in the viewport, whatever the scale.
PixelArea OutputArea(const PixelArea& area, const Viewport& view);

// Draws the output area `out` (inside the viewport) from the picture's palette
// indices and 32-bit colours into output pixels whose rows are `pitch` pixels
// apart: each output pixel shows the picture pixel it lies on.
void ScaleInto(const uint8_t* picture, const uint32_t* colours, const Viewport& view,
               const PixelArea& out, uint32_t* pixels, int pitch);

// The whole factor of the first window on a desktop whose usable area (without
// panels and task bars) has the given size, leaving room for the window's
// title bar and frame; at least 1.
int WindowScale(int usableWidth, int usableHeight);

}  // namespace drill
