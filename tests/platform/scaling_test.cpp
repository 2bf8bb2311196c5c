// Where the picture sits in a window of any size, how its pixels are spread
// over the window's, and how the mouse maps back: a table of window sizes.
#include "platform/Scaling.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

namespace drill {
namespace {

struct Window {
  int width, height;
  Viewport view;
};

// Common screens and windows, full screen or not, at whole scales and between.
constexpr Window kWindows[] = {
    {640, 480, {0, 0, 640, 480}},
    {1280, 960, {0, 0, 1280, 960}},
    {1366, 768, {171, 0, 1024, 768}},  // the common laptop, full screen: 1.6
    {1920, 1080, {240, 0, 1440, 1080}},
    {2560, 1440, {320, 0, 1920, 1440}},
    {3840, 2160, {480, 0, 2880, 2160}},
    {7680, 4320, {960, 0, 5760, 4320}},  // so large that it is streamed past the cache
    {1280, 1024, {0, 32, 1280, 960}},    // taller than 4:3: the frame above and below
    {1300, 1000, {0, 12, 1300, 975}},
    {1024, 768, {0, 0, 1024, 768}},
    {800, 600, {0, 0, 800, 600}},
    {641, 481, {0, 0, 641, 480}},
    {1279, 959, {0, 0, 1278, 959}},
    {320, 480, {0, 120, 320, 240}},  // below the window's minimum (a tiny screen): shrunk
    {640, 240, {160, 0, 320, 240}},
};

// The picture's pixels as a pattern in which neighbours always differ, and the
// colour of index i is i itself, so that the output shows which pixel it took.
std::vector<uint8_t> Checkered() {
  std::vector<uint8_t> picture(kPictureWidth * kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      picture[y * kPictureWidth + x] = static_cast<uint8_t>((x % 4) + 4 * (y % 4));
    }
  }
  return picture;
}

constexpr std::array<uint32_t, 16> kIdentity = {0, 1, 2,  3,  4,  5,  6,  7,
                                                8, 9, 10, 11, 12, 13, 14, 15};

// The lengths of the runs of equal values along `count` values `step` apart.
std::vector<int> Runs(const uint32_t* first, int count, int step) {
  std::vector<int> runs;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || first[i * step] != first[(i - 1) * step]) {
      runs.push_back(1);
    } else {
      ++runs.back();
    }
  }
  return runs;
}

// Every `span` neighbouring picture pixels cover the same number of output
// pixels, give or take one: the wider ones are spread evenly, so letters keep
// one width and a stroke never doubles next to its neighbour's.
void ExpectEvenlySpread(const std::vector<int>& runs, int outputSize, int pictureSize, int span,
                        const char* side) {
  ASSERT_EQ(static_cast<int>(runs.size()), pictureSize) << side;
  const long least = static_cast<long>(span) * outputSize / pictureSize;
  const long most = (static_cast<long>(span) * outputSize + pictureSize - 1) / pictureSize;
  for (int first = 0; first + span <= pictureSize; ++first) {
    long covered = 0;
    for (int i = first; i < first + span; ++i) covered += runs[i];
    ASSERT_TRUE(covered == least || covered == most)
        << side << ": " << span << " from " << first << " cover " << covered;
  }
}

TEST(ScalingTest, ThePictureTakesTheLargest4To3AreaCentred) {
  for (const Window& w : kWindows) {
    EXPECT_EQ(FitPicture(w.width, w.height), w.view) << w.width << "x" << w.height;
  }
  EXPECT_EQ(FitPicture(1, 1), (Viewport{0, 0, 1, 1}));
  EXPECT_EQ(FitPicture(0, 480), Viewport{});
  EXPECT_EQ(FitPicture(640, -1), Viewport{});
}

TEST(ScalingTest, PicturePixelsAreSharpAndEvenlySpreadAtEverySize) {
  const std::vector<uint8_t> picture = Checkered();
  for (const Window& w : kWindows) {
    const Viewport& view = w.view;
    if (view.width < kPictureWidth) continue;  // shrunk: some pixels must go
    std::vector<uint32_t> out(static_cast<size_t>(w.width) * w.height, 99);
    ScaleInto(picture.data(), kIdentity.data(), view, OutputArea({0, 0, 640, 480}, view),
              out.data(), w.width);
    const uint32_t* corner = out.data() + static_cast<long>(view.y) * w.width + view.x;
    // Each output pixel shows one picture pixel's colour, never a blend; and
    // each picture pixel is one or the next whole number of output pixels wide
    // (exactly the scale at a whole scale), evenly so over a letter's 8 × 16.
    const std::vector<int> columns = Runs(corner, view.width, 1);
    const std::vector<int> rows = Runs(corner, view.height, w.width);
    for (int span : {1, 8}) {
      ExpectEvenlySpread(columns, view.width, kPictureWidth, span, "columns");
    }
    for (int span : {1, 16}) ExpectEvenlySpread(rows, view.height, kPictureHeight, span, "rows");
    // Outside the viewport nothing is drawn: the device's frame stays.
    if (view.x > 0) {
      EXPECT_EQ(out[static_cast<size_t>(view.y) * w.width + view.x - 1], 99u);
    }
    if (view.y > 0) {
      EXPECT_EQ(out[static_cast<size_t>(view.y - 1) * w.width + view.x], 99u);
    }
    if (HasFailure()) FAIL() << "at " << w.width << "x" << w.height;
  }
}

// A click lands on the picture pixel that is shown under the pointer, at every
// size, and the frame around the picture counts as its nearest edge.
TEST(ScalingTest, TheMouseMapsThroughTheSameScale) {
  std::vector<uint8_t> picture(kPictureWidth * kPictureHeight);
  std::mt19937 random(3);
  for (uint8_t& p : picture) p = static_cast<uint8_t>(random() % 16);
  for (const Window& w : kWindows) {
    const Viewport& view = w.view;
    std::vector<uint32_t> out(static_cast<size_t>(w.width) * w.height);
    ScaleInto(picture.data(), kIdentity.data(), view, OutputArea({0, 0, 640, 480}, view),
              out.data(), w.width);
    for (int y = view.y; y < view.y + view.height; y += 7) {
      for (int x = view.x; x < view.x + view.width; x += 3) {
        const FramePoint p = ToFramePoint(view, x, y);
        ASSERT_EQ(out[static_cast<size_t>(y) * w.width + x], picture[p.y * kPictureWidth + p.x])
            << w.width << "x" << w.height << " at " << x << "," << y;
      }
    }
    const FramePoint last = ToFramePoint(view, view.x + view.width - 1, view.y + view.height - 1);
    if (view.width >= kPictureWidth) {
      EXPECT_EQ(last, (FramePoint{639, 479}));
    }
    EXPECT_EQ(ToFramePoint(view, view.x, view.y), (FramePoint{0, 0}));
    EXPECT_EQ(ToFramePoint(view, 0, 0), (FramePoint{0, 0}));
    EXPECT_EQ(ToFramePoint(view, w.width + 50, w.height + 50), last);
    const int middle = view.y + view.height / 2;
    EXPECT_EQ(ToFramePoint(view, -7, middle), ToFramePoint(view, view.x, middle));
  }
  EXPECT_EQ(ToFramePoint({}, 5, 5), (FramePoint{0, 0}));
}

// The first window: the largest whole scale that fits the desktop's usable
// area with room for the title bar; at least the picture's own size.
TEST(ScalingTest, TheFirstWindowTakesTheLargestWholeScaleThatFits) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {
      {800, 600, 1},   {1024, 768, 1},  {1366, 728, 1},  {1280, 1024, 2},
      {1920, 1040, 2}, {1920, 1080, 2}, {2560, 1440, 2}, {2560, 1560, 3},
      {3840, 2120, 4}, {1280, 999, 1},  {640, 480, 1},   {320, 200, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    // That window is never below the smallest a window may be made.
    EXPECT_GE(kPictureWidth * c.scale, kMinimumWindowWidth);
    EXPECT_GE(kPictureHeight * c.scale, kMinimumWindowHeight);
  }
}

TEST(ScalingTest, TheChangedAreaBoundsEveryChangedPixel) {
  std::vector<uint8_t> before(640 * 480, 8), now = before;
  EXPECT_TRUE(ChangedArea(now.data(), before.data()).Empty());
  now[130 * 640 + 20] = 1;
  EXPECT_EQ(ChangedArea(now.data(), before.data()), (PixelArea{20, 130, 1, 1}));
  now[479 * 640 + 639] = 2;
  now[200 * 640 + 5] = 3;
  EXPECT_EQ(ChangedArea(now.data(), before.data()), (PixelArea{5, 130, 635, 350}));
}

// A row compared eight pixels at a time still names the very first and last
// pixel that differ, wherever they fall in or across the words.
TEST(ScalingTest, TheChangedSpanOfARowIsExactToThePixel) {
  const std::vector<uint8_t> before(640, 7);
  EXPECT_TRUE(ChangedSpan(before.data(), before.data()).Empty());
  const std::pair<int, int> cases[] = {{0, 0},     {7, 7},     {7, 8},     {8, 15},  {1, 638},
                                       {639, 639}, {632, 639}, {331, 331}, {0, 639}, {100, 108}};
  for (const auto& [first, last] : cases) {
    std::vector<uint8_t> now = before;
    now[first] = 1;
    now[last] = 2;
    const RowSpan span = ChangedSpan(now.data(), before.data());
    EXPECT_EQ(span.first, first) << first << "-" << last;
    EXPECT_EQ(span.last, last) << first << "-" << last;
  }
  // Looking at pixels 100 … 130 only: the words 96 … 135.
  std::vector<uint8_t> now = before;
  now[90] = now[140] = 1;
  EXPECT_TRUE(ChangedSpan(now.data(), before.data(), 100, 130).Empty());
  now[97] = now[133] = 1;
  const RowSpan span = ChangedSpan(now.data(), before.data(), 100, 130);
  EXPECT_EQ(span.first, 97);
  EXPECT_EQ(span.last, 133);
}

// Drawing only the changed area over the last picture gives exactly what
// drawing the whole new picture gives, at every size of the table.
TEST(ScalingTest, DrawingTheChangedAreaEqualsDrawingTheWholePicture) {
  std::mt19937 random(5);
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
  for (const Window& w : kWindows) {
    const Viewport& view = w.view;
    const PixelArea whole{0, 0, 640, 480};
    std::vector<uint8_t> before(640 * 480), now;
    for (uint8_t& p : before) p = static_cast<uint8_t>(random() % 16);
    now = before;
    for (int i = 0; i < 40; ++i) {
      const int x = static_cast<int>(random() % 600), y = static_cast<int>(random() % 460);
      for (int d = 0; d < 20; ++d)
        now[(y + d) * 640 + x + d * 2] = static_cast<uint8_t>(random() % 16);
    }
    std::vector<uint32_t> partial(static_cast<size_t>(w.width) * w.height, 0), full = partial;
    ScaleInto(before.data(), colours.data(), view, OutputArea(whole, view), partial.data(),
              w.width);
    ScaleInto(now.data(), colours.data(), view,
              OutputArea(ChangedArea(now.data(), before.data()), view), partial.data(), w.width);
    ScaleInto(now.data(), colours.data(), view, OutputArea(whole, view), full.data(), w.width);
    EXPECT_EQ(partial, full) << w.width << "x" << w.height;
    EXPECT_EQ(OutputArea(whole, view), (PixelArea{view.x, view.y, view.width, view.height}));
  }
}

}  // namespace
}  // namespace drill
