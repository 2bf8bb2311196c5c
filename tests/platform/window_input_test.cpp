// The window's key translation, picture placement and wait rounding.
#include "platform/WindowInput.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace drill {
namespace {

std::string Extended(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

TEST(WindowInputTest, PressedKeysBecomeThePcCodes) {
  const std::pair<WindowKey, std::string> cases[] = {
      {WindowKey::kEnter, "\r"},          {WindowKey::kBackspace, "\b"},
      {WindowKey::kEscape, "\x1b"},       {WindowKey::kTab, "\t"},
      {WindowKey::kUp, Extended(72)},     {WindowKey::kDown, Extended(80)},
      {WindowKey::kLeft, Extended(75)},   {WindowKey::kRight, Extended(77)},
      {WindowKey::kHome, Extended(71)},   {WindowKey::kEnd, Extended(79)},
      {WindowKey::kPageUp, Extended(73)}, {WindowKey::kPageDown, Extended(81)},
      {WindowKey::kInsert, Extended(82)}, {WindowKey::kDelete, Extended(83)},
      {WindowKey::kF1, Extended(59)},     {WindowKey::kF2, Extended(60)},
      {WindowKey::kF9, Extended(67)},     {WindowKey::kF10, Extended(68)},
  };
  for (const auto& [key, expected] : cases) {
    EXPECT_EQ(KeyFor(key), expected) << static_cast<int>(key);
  }
}

TEST(WindowInputTest, EveryPressedKeyHasTheNameScriptsCallItBy) {
  const std::pair<const char*, WindowKey> cases[] = {
      {"Enter", WindowKey::kEnter},
      {"Return", WindowKey::kEnter},
      {"Backspace", WindowKey::kBackspace},
      {"Esc", WindowKey::kEscape},
      {"Escape", WindowKey::kEscape},
      {"Tab", WindowKey::kTab},
      {"Up", WindowKey::kUp},
      {"Down", WindowKey::kDown},
      {"Left", WindowKey::kLeft},
      {"Right", WindowKey::kRight},
      {"Home", WindowKey::kHome},
      {"End", WindowKey::kEnd},
      {"PgUp", WindowKey::kPageUp},
      {"PgDn", WindowKey::kPageDown},
      {"Ins", WindowKey::kInsert},
      {"Del", WindowKey::kDelete},
      {"F1", WindowKey::kF1},
      {"F2", WindowKey::kF2},
      {"F3", WindowKey::kF3},
      {"F4", WindowKey::kF4},
      {"F5", WindowKey::kF5},
      {"F6", WindowKey::kF6},
      {"F7", WindowKey::kF7},
      {"F8", WindowKey::kF8},
      {"F9", WindowKey::kF9},
      {"F10", WindowKey::kF10},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(WindowKeyNamed(name), key) << name;
  // The space bar and the letters are typed text, not presses; names are exact.
  for (const char* other : {"", "Space", "a", "enter", "ESC", "F0", "F11", "F01", "Enter "}) {
    EXPECT_EQ(WindowKeyNamed(other), std::nullopt) << other;
  }
}

TEST(WindowInputTest, TypedTextBecomesCodePage437Keys) {
  struct Case {
    const char* utf8;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"a", {"a"}},         {"Q", {"Q"}},    {" ", {" "}},    {"ä", {"\x84"}},
      {"Ö", {"\x99"}},      {"ß", {"\xE1"}}, {"§", {"\x15"}}, {"½", {"\xAB"}},
      {"ab", {"a", "b"}},   {"€", {}},  // not in the code page
      {"\r", {}},                       // Enter arrives as a key press, never twice
      {"\b\t\x1b\x7f", {}},             // nor do the other control keys
  };
  for (const Case& c : cases) EXPECT_EQ(TypedKeys(c.utf8), c.keys) << c.utf8;
}

TEST(WindowInputTest, PictureFillsTheLargestWholeMultipleCentred) {
  struct Case {
    int width, height;
    Viewport view;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1300, 1000, {10, 20, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},  // full screen: bars on all sides
      {2560, 1440, {320, 0, 1920, 1440}},
      {1279, 959, {319, 239, 640, 480}},
      {320, 480, {0, 120, 320, 240}},  // smaller: shrunk to fit, not cut off
      {640, 240, {160, 0, 320, 240}},
      {1, 1, {0, 0, 1, 1}},
      {0, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Letterbox(c.width, c.height), c.view) << c.width;
}

TEST(WindowInputTest, WindowPointsBecomePicturePixelsClamped) {
  const Viewport doubled{10, 20, 1280, 960};
  struct Case {
    int x, y;
    FramePoint point;
  };
  const Case cases[] = {
      {10, 20, {0, 0}}, {11, 21, {0, 0}},         {12, 22, {1, 1}},    {1289, 979, {639, 479}},
      {0, 0, {0, 0}},   {5000, 5000, {639, 479}}, {-7, 500, {0, 240}}, {650, 500, {320, 240}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToFramePoint(doubled, c.x, c.y), c.point) << c.x << "," << c.y;
  }
  EXPECT_EQ(ToFramePoint({0, 0, 320, 240}, 319, 239), (FramePoint{638, 478}));
  EXPECT_EQ(ToFramePoint({}, 5, 5), (FramePoint{0, 0}));
}

TEST(WindowInputTest, FirstWindowScaleLeavesRoomForTheTitleBar) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {
      {800, 600, 1},   {1024, 768, 1},  {1280, 1024, 2}, {1920, 1040, 2}, {1920, 1080, 2},
      {2560, 1440, 2}, {3840, 2120, 4}, {1280, 999, 1},  {640, 480, 1},   {320, 200, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

TEST(WindowInputTest, WaitsRoundUpToWholeMilliseconds) {
  struct Case {
    double seconds;
    int milliseconds;
  };
  const Case cases[] = {
      {0.0, 0},   {-1.0, 0},        {0.0005, 1}, {0.001, 1},      {0.0011, 2},
      {0.02, 20}, {1.0 / 60.0, 17}, {2.0, 2000}, {1e9, 86400000},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

}  // namespace
}  // namespace drill

namespace drill {
namespace {

TEST(WindowInputTest, TheChangedAreaBoundsEveryChangedPixel) {
  std::vector<uint8_t> before(640 * 480, 8), now = before;
  EXPECT_TRUE(ChangedArea(now.data(), before.data()).Empty());
  now[130 * 640 + 20] = 1;
  EXPECT_EQ(ChangedArea(now.data(), before.data()), (PixelArea{20, 130, 1, 1}));
  now[479 * 640 + 639] = 2;
  now[200 * 640 + 5] = 3;
  EXPECT_EQ(ChangedArea(now.data(), before.data()), (PixelArea{5, 130, 635, 350}));
}

// Drawing only the changed area over the last picture gives exactly what
// drawing the whole new picture gives, at a whole scale and when shrunk.
TEST(WindowInputTest, DrawingTheChangedAreaEqualsDrawingTheWholePicture) {
  std::mt19937 random(5);
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
  for (const auto& [width, height] : {std::pair{1280, 960}, {1400, 1050}, {500, 300}, {641, 481}}) {
    const Viewport view = Letterbox(width, height);
    const PixelArea whole{0, 0, 640, 480};
    std::vector<uint8_t> before(640 * 480), now;
    for (uint8_t& p : before) p = static_cast<uint8_t>(random() % 16);
    now = before;
    for (int i = 0; i < 40; ++i) {
      const int x = static_cast<int>(random() % 600), y = static_cast<int>(random() % 460);
      for (int d = 0; d < 20; ++d)
        now[(y + d) * 640 + x + d * 2] = static_cast<uint8_t>(random() % 16);
    }
    std::vector<uint32_t> partial(static_cast<size_t>(width) * height, 0), full = partial;
    ScaleInto(before.data(), colours.data(), view, OutputArea(whole, view), partial.data(), width);
    ScaleInto(now.data(), colours.data(), view,
              OutputArea(ChangedArea(now.data(), before.data()), view), partial.data(), width);
    ScaleInto(now.data(), colours.data(), view, OutputArea(whole, view), full.data(), width);
    EXPECT_EQ(partial, full) << width << "x" << height;
    EXPECT_EQ(OutputArea(whole, view), (PixelArea{view.x, view.y, view.width, view.height}));
  }
}

}  // namespace
}  // namespace drill
