// Pixel rules of the screen primitives: clipping, rounding, end points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ScriptDevice.h"
#include "ui/Draw.h"
#include "ui/ScreenServices.h"

namespace drill {
namespace {

int CountColour(const Framebuffer& fb, int colour) {
  int count = 0;
  for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i)
    count += fb.Pixels()[i] == colour;
  return count;
}

struct RoundCase {
  double value;
  int expected;
};

TEST(DrawTest, RealCoordinatesRoundToNearestWithHalvesToEven) {
  for (auto [value, expected] : {RoundCase{0.5, 0},
                                 {1.5, 2},
                                 {2.5, 2},
                                 {-0.5, 0},
                                 {-1.5, -2},
                                 {3.49, 3},
                                 {3.51, 4},
                                 {191.5, 192},
                                 {192.5, 192}}) {
    EXPECT_EQ(RoundCoordinate(value), expected) << value;
  }
}

TEST(DrawTest, PSetRoundsHalvesToEven) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.PSet(10.5, 20.5, 4);  // goes to (10, 20)
  screen.PSet(11.5, 21.5, 5);  // goes to (12, 22)
  EXPECT_EQ(screen.Frame().Get(10, 20), 4);
  EXPECT_EQ(screen.Frame().Get(12, 22), 5);
  EXPECT_EQ(CountColour(screen.Frame(), 4) + CountColour(screen.Frame(), 5), 2);
}

TEST(DrawTest, LineDrawsBothEndsAndIsClipped) {
  Framebuffer fb;
  DrawLine(fb, 5, 7, 12, 3, 9);
  EXPECT_EQ(fb.Get(5, 7), 9);
  EXPECT_EQ(fb.Get(12, 3), 9);
  EXPECT_EQ(CountColour(fb, 9), 8);  // one pixel a column for a flat line
  Framebuffer clipped;
  DrawLine(clipped, -100, 10, 700, 10, 3);
  EXPECT_EQ(CountColour(clipped, 3), 640);
  DrawLine(clipped, -5, -5, -1, -9, 4);  // wholly off the screen
  EXPECT_EQ(CountColour(clipped, 4), 0);
}

TEST(DrawTest, FillBoxTakesCornersInAnyOrderAndClips) {
  Framebuffer fb;
  FillBox(fb, 20, 10, 10, 5, 2);
  EXPECT_EQ(CountColour(fb, 2), 11 * 6);
  FillBox(fb, -10, -10, 700, 500, 6);
  EXPECT_EQ(CountColour(fb, 6), 640 * 480);
}

TEST(DrawTest, IntroRectanglesEndAsTheVerticalLineAtX320) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  // The last of the intro's rectangles, (320, 320) to (320, 160).
  screen.Box(320, 320, 640 - 320, 480 - 320, 8);
  EXPECT_EQ(CountColour(screen.Frame(), 8), 161);
  for (int y = 160; y <= 320; ++y) EXPECT_EQ(screen.Frame().Get(320, y), 8) << y;
  // From i = 241 on the top and bottom edges change places but still clip.
  Framebuffer fb;
  DrawBox(fb, 241, 241, 640 - 241, 480 - 241, 7);
  EXPECT_EQ(fb.Get(241, 241), 7);
  EXPECT_EQ(fb.Get(399, 239), 7);
  EXPECT_EQ(fb.Get(320, 240), 0);
}

TEST(DrawTest, CircleIsSymmetricAtItsRadius) {
  Framebuffer fb;
  DrawCircle(fb, 100, 100, 20, 5);
  for (auto [x, y] : {std::pair{120, 100}, {80, 100}, {100, 120}, {100, 80}}) {
    EXPECT_EQ(fb.Get(x, y), 5) << x << "," << y;
  }
  EXPECT_EQ(fb.Get(100, 100), 0);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (fb.Get(x, y) == 5) {
        const double distance = std::hypot(x - 100, y - 100);
        EXPECT_NEAR(distance, 20.0, 0.75) << x << "," << y;
      }
    }
  }
}

TEST(DrawTest, ArcRunsAnticlockwiseAsSeenOnTheScreenWithBothEnds) {
  Framebuffer fb;
  // From the positive x axis up to the top: the upper right quarter.
  DrawArc(fb, 200, 200, 30, 0.0, std::numbers::pi / 2, 3);
  EXPECT_EQ(fb.Get(230, 200), 3);  // start point
  EXPECT_EQ(fb.Get(200, 170), 3);  // end point, above the centre
  EXPECT_EQ(fb.Get(200, 230), 0);  // nothing below
  EXPECT_EQ(fb.Get(170, 200), 0);  // nothing on the left
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (fb.Get(x, y) == 3) {
        EXPECT_GE(x, 200);
        EXPECT_LE(y, 200);
      }
    }
  }
  // The smile's lower arc from 200° to 340° passes under the centre.
  Framebuffer smile;
  const double pi = std::numbers::pi;
  DrawArc(smile, 100, 100, 10, 200 * pi / 180, 340 * pi / 180, 4);
  EXPECT_EQ(smile.Get(100, 110), 4);
  EXPECT_EQ(smile.Get(100, 90), 0);
}

TEST(DrawTest, FloodFillStopsAtTheBorderColour) {
  Framebuffer fb;
  DrawBox(fb, 10, 10, 20, 20, 4);
  fb.Set(15, 15, 2);  // another colour inside is painted over
  FloodFill(fb, 12, 12, 9, 4);
  EXPECT_EQ(CountColour(fb, 9), 9 * 9);
  EXPECT_EQ(fb.Get(15, 15), 9);
  EXPECT_EQ(fb.Get(5, 5), 0);
  // Paint colour equal to the border, the default: the whole outside fills.
  FloodFill(fb, 0, 0, 4, 4);
  EXPECT_EQ(CountColour(fb, 4), 640 * 480 - 81);
  FloodFill(fb, 700, 10, 1, 1);  // a start off the screen does nothing
  EXPECT_EQ(CountColour(fb, 1), 0);
}

TEST(DrawTest, PaletteValueSplitsIntoBlueGreenRed) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.SetPalette(0, 0x323232);
  EXPECT_EQ(screen.Frame().Palette()[0], (PaletteEntry{50, 50, 50}));
  screen.SetPalette(3, 1 * 65536 + 2 * 256 + 3);
  EXPECT_EQ(screen.Frame().Palette()[3], (PaletteEntry{3, 2, 1}));
  screen.ResetPalette();
  EXPECT_EQ(screen.Frame().Palette()[8], (PaletteEntry{21, 21, 21}));
  EXPECT_EQ(ToRgb(screen.Frame().Palette()[15]), 0xFFFFFFu);
}

}  // namespace
}  // namespace drill
