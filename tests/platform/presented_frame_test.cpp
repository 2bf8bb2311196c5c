// What a window device learns from the frame it is handed: the changed area
// and a copy of the pixels, also when it looks only at the rows written since.
#include "platform/PresentedFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "ui/Draw.h"

namespace drill {
namespace {

bool SamePixels(const uint8_t* a, const uint8_t* b) {
  return std::equal(a, a + kPictureWidth * kPictureHeight, b);
}

// Drawing of every kind over one frame, each followed by a look of the
// device: its copy is the frame, and its area bounds every pixel that changed.
// The frame is marked as shown after most looks, as the screen services do;
// sometimes not, and sometimes before the look, so the mark names a version
// the device did not take.
TEST(PresentedFrameTest, TheRowsWrittenSinceHoldEveryChange) {
  std::mt19937 random(11);
  const auto at = [&random](int n) { return static_cast<int>(random() % n); };
  const std::function<void(Framebuffer&)> drawings[] = {
      [&](Framebuffer& f) { f.Set(at(640), at(480), at(16)); },
      [&](Framebuffer& f) { FillBox(f, at(640), at(480), at(640), at(480), at(16)); },
      [&](Framebuffer& f) { DrawLine(f, at(640), at(480), at(640), at(480), at(16)); },
      [&](Framebuffer& f) { f.MutablePixels()[at(640 * 480)] = static_cast<uint8_t>(at(16)); },
      [&](Framebuffer& f) {
        const int row = at(480);
        f.MutableRows(row, row)[row * 640 + at(640)] = static_cast<uint8_t>(at(16));
      },
      [&](Framebuffer& f) {
        const int left = at(640), top = at(480), right = left + at(40), bottom = top + at(20);
        uint8_t* pixels = f.MutableArea(left, top, right, bottom);
        const int x = std::min(left + at(41), 639), y = std::min(top + at(21), 479);
        if (x <= right && y <= bottom) pixels[y * 640 + x] = static_cast<uint8_t>(at(16));
      },
      [&](Framebuffer& f) {
        f.SetPaletteEntry(at(16), {1, 2, 3});
      },
      [](Framebuffer&) {},  // nothing
  };
  Framebuffer frame;
  PresentedFrame shown;
  std::vector<uint8_t> before(frame.Pixels(), frame.Pixels() + 640 * 480);
  EXPECT_TRUE(shown.Take(frame).newColours);
  for (int step = 0; step < 3000; ++step) {
    const int kinds = at(3) + 1;
    for (int k = 0; k < kinds; ++k) drawings[at(8)](frame);
    const int mark = at(6);  // 0: before the look, 1: none, else after it
    if (mark == 0) frame.MarkShown();
    const auto palette = shown.Palette();
    const FrameChange change = shown.Take(frame);
    if (mark > 1) frame.MarkShown();
    ASSERT_TRUE(SamePixels(shown.Pixels(), frame.Pixels())) << "step " << step;
    if (palette != frame.Palette()) {
      ASSERT_TRUE(change.newColours) << "step " << step;
    } else {
      ASSERT_FALSE(change.newColours) << "step " << step;
      ASSERT_EQ(change.area, ChangedArea(frame.Pixels(), before.data())) << "step " << step;
    }
    before.assign(frame.Pixels(), frame.Pixels() + 640 * 480);
  }
}

// Another frame than the one taken last is compared whole, whatever its
// version says: two frames may count their changes alike.
TEST(PresentedFrameTest, AnotherFrameIsComparedWhole) {
  Framebuffer a, b;
  a.Set(10, 10, 3);
  b.Set(300, 400, 5);  // the same version as a
  ASSERT_EQ(a.Version(), b.Version());
  PresentedFrame shown;
  shown.Take(a);
  const FrameChange change = shown.Take(b);
  EXPECT_EQ(change.area, (PixelArea{10, 10, 291, 391}));
  EXPECT_TRUE(SamePixels(shown.Pixels(), b.Pixels()));
  EXPECT_TRUE(shown.Take(b).area.Empty());  // unchanged since
}

}  // namespace
}  // namespace drill
