#include "platform/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "base/Cp437.h"
#include "base/Framebuffer.h"

namespace drill {
namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;

// Height a desktop keeps for the title bar and frame of a window.
constexpr int kTitleRoom = 40;

std::string Extended(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

}  // namespace

std::string KeyFor(WindowKey key) {
  switch (key) {
    case WindowKey::kEnter:
      return "\r";
    case WindowKey::kBackspace:
      return "\b";
    case WindowKey::kEscape:
      return "\x1b";
    case WindowKey::kTab:
      return "\t";
    case WindowKey::kUp:
      return Extended(72);
    case WindowKey::kDown:
      return Extended(80);
    case WindowKey::kLeft:
      return Extended(75);
    case WindowKey::kRight:
      return Extended(77);
    case WindowKey::kHome:
      return Extended(71);
    case WindowKey::kEnd:
      return Extended(79);
    case WindowKey::kPageUp:
      return Extended(73);
    case WindowKey::kPageDown:
      return Extended(81);
    case WindowKey::kInsert:
      return Extended(82);
    case WindowKey::kDelete:
      return Extended(83);
    default:
      // F1 … F10 have the consecutive scan codes 59 … 68.
      return Extended(59 + static_cast<int>(key) - static_cast<int>(WindowKey::kF1));
  }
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
