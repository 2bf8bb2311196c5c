#include "platform/WindowInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Cp437.h"
#include "base/Framebuffer.h"

namespace drill {
namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;

// Height a desktop keeps for the title bar and frame of a window.
constexpr int kTitleRoom = 40;

// A key that arrives as a press: the code the program reads and the names a
// script calls it by. One row a key, in the order of WindowKey.
struct PressedKey {
  WindowKey key;
  char code;      // the character, or the PC's scan code after "\0"
  bool extended;  // true for a scan code
  std::string_view name, otherName;
};

constexpr PressedKey kPressedKeys[] = {
    {WindowKey::kEnter, '\r', false, "Enter", "Return"},
    {WindowKey::kBackspace, '\b', false, "Backspace", ""},
    {WindowKey::kEscape, '\x1b', false, "Esc", "Escape"},
    {WindowKey::kTab, '\t', false, "Tab", ""},
    {WindowKey::kUp, 72, true, "Up", ""},
    {WindowKey::kDown, 80, true, "Down", ""},
    {WindowKey::kLeft, 75, true, "Left", ""},
    {WindowKey::kRight, 77, true, "Right", ""},
    {WindowKey::kHome, 71, true, "Home", ""},
    {WindowKey::kEnd, 79, true, "End", ""},
    {WindowKey::kPageUp, 73, true, "PgUp", ""},
    {WindowKey::kPageDown, 81, true, "PgDn", ""},
    {WindowKey::kInsert, 82, true, "Ins", ""},
    {WindowKey::kDelete, 83, true, "Del", ""},
    {WindowKey::kF1, 59, true, "F1", ""},
    {WindowKey::kF2, 60, true, "F2", ""},
    {WindowKey::kF3, 61, true, "F3", ""},
    {WindowKey::kF4, 62, true, "F4", ""},
    {WindowKey::kF5, 63, true, "F5", ""},
    {WindowKey::kF6, 64, true, "F6", ""},
    {WindowKey::kF7, 65, true, "F7", ""},
    {WindowKey::kF8, 66, true, "F8", ""},
    {WindowKey::kF9, 67, true, "F9", ""},
    {WindowKey::kF10, 68, true, "F10", ""},
};

// KeyFor finds a key's row by its number, so every key needs its row, in order.
constexpr bool RowsInKeyOrder() {
  int row = 0;
  for (const PressedKey& entry : kPressedKeys) {
    if (static_cast<int>(entry.key) != row++) return false;
  }
  return row == static_cast<int>(WindowKey::kF10) + 1;
}
static_assert(RowsInKeyOrder());

}  // namespace

std::string KeyFor(WindowKey key) {
  const PressedKey& entry = kPressedKeys[static_cast<int>(key)];
  return entry.extended ? std::string(1, '\0') + entry.code : std::string(1, entry.code);
}

std::optional<WindowKey> WindowKeyNamed(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const PressedKey& entry : kPressedKeys) {
    if (name == entry.name || name == entry.otherName) return entry.key;
  }
  return std::nullopt;
}

std::vector<std::string> TypedKeys(std::string_view utf8) {
  std::vector<std::string> keys;
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t ch = NextUtf8(utf8, pos);
    if (ch < 0x20 || ch == 0x7F) continue;
    if (const auto code = UnicodeToCp437(ch)) keys.emplace_back(1, static_cast<char>(*code));
  }
  return keys;
}

Viewport Letterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  const int whole = std::min(outputWidth / kWidth, outputHeight / kHeight);
  int width = kWidth * whole, height = kHeight * whole;
  if (whole == 0) {
    // Too small for the picture at its own size: shrink it, keeping its shape.
    if (outputWidth * kHeight <= outputHeight * kWidth) {
      width = outputWidth;
      height = std::max(1, outputWidth * kHeight / kWidth);
    } else {
      height = outputHeight;
      width = std::max(1, outputHeight * kWidth / kHeight);
    }
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

FramePoint ToFramePoint(const Viewport& view, int x, int y) {
  if (view.width <= 0 || view.height <= 0) return {};
  const long dx = std::clamp(x - view.x, 0, view.width - 1);
  const long dy = std::clamp(y - view.y, 0, view.height - 1);
  return {static_cast<int>(dx * kWidth / view.width), static_cast<int>(dy * kHeight / view.height)};
}

PixelArea ChangedArea(const uint8_t* now, const uint8_t* before) {
  int top = kHeight, bottom = -1, left = kWidth, right = -1;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* a = now + y * kWidth;
    const uint8_t* b = before + y * kWidth;
    if (std::equal(a, a + kWidth, b)) continue;
    top = std::min(top, y);
    bottom = y;
    int first = 0, last = kWidth - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

PixelArea OutputArea(const PixelArea& area, const Viewport& view) {
  if (area.Empty() || view.width <= 0 || view.height <= 0) return {};
  // Output pixel o shows picture pixel o · 640 / width: the first output pixel
  // at or past the area's start, up to the first past its end.
  const auto first = [](int picture, int size, int output) {
    return static_cast<int>((static_cast<long>(picture) * output + size - 1) / size);
  };
  const int x0 = first(area.x, kWidth, view.width);
  const int x1 = first(area.x + area.width, kWidth, view.width);
  const int y0 = first(area.y, kHeight, view.height);
  const int y1 = first(area.y + area.height, kHeight, view.height);
  return {view.x + x0, view.y + y0, x1 - x0, y1 - y0};
}

void ScaleInto(const uint8_t* picture, const uint32_t* colours, const Viewport& view,
               const PixelArea& out, uint32_t* pixels, int pitch) {
  std::vector<int> columns(static_cast<size_t>(std::max(out.width, 0)));
  for (int i = 0; i < out.width; ++i) {
    columns[i] = static_cast<int>(static_cast<long>(out.x + i - view.x) * kWidth / view.width);
  }
  for (int j = 0; j < out.height; ++j) {
    const int oy = out.y + j;
    const uint8_t* source =
        picture + (static_cast<long>(oy - view.y) * kHeight / view.height) * kWidth;
    uint32_t* row = pixels + static_cast<long>(oy) * pitch + out.x;
    for (int i = 0; i < out.width; ++i) row[i] = colours[source[columns[i]]];
  }
}

int WindowScale(int usableWidth, int usableHeight) {
  return std::max(1, std::min(usableWidth / kWidth, (usableHeight - kTitleRoom) / kHeight));
}

int WaitMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  constexpr double kLongest = 86400.0;  // a day: far beyond any wait of the program
  // The small allowance keeps 0.02 s at 20 ms despite its binary fraction.
  const double ms = std::ceil(std::min(seconds, kLongest) * 1000.0 - 1e-6);
  return std::max(1, static_cast<int>(ms));
}

}  // namespace drill
