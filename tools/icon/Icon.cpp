#include "Icon.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ui/Png.h"

namespace drill::icon {
namespace {

// The colours of the screens: the logo's white stays white, its black becomes
// the accent blue of the title bars.
constexpr int kStrokeColour = 15;
constexpr int kGroundColour = 1;
// The icon is a tile with rounded corners, their radius this share of the size,
// and the crop keeps a margin of this share of its longer side all round.
constexpr int kCornerDivisor = 8;
constexpr int kMarginDivisor = 10;

// Whether logo pixel (x, y) of the crop's square is white; the square's margin
// around the crop is black.
bool White(const Framebuffer& logo, const Crop& crop, int side, int x, int y) {
  const int left = (side - crop.width) / 2, top = (side - crop.height) / 2;
  x -= left;
  y -= top;
  if (x < 0 || y < 0 || x >= crop.width || y >= crop.height) return false;
  const int sx = crop.x + x, sy = crop.y + y;
  if (sx < 0 || sy < 0 || sx >= Framebuffer::kWidth || sy >= Framebuffer::kHeight) return false;
  return logo.Get(sx, sy) == kStrokeColour;
}

// How much of icon pixel (ix, iy) the logo's white covers, 0 … 255, by the area
// of each logo pixel under it: the same rule shrinks and enlarges.
int Coverage(const Framebuffer& logo, const Crop& crop, int side, int size, int ix, int iy) {
  // In units of 1 / (side · size): icon pixel i spans [i·side, (i+1)·side).
  const long x0 = long{ix} * side, x1 = x0 + side, y0 = long{iy} * side, y1 = y0 + side;
  long covered = 0;
  for (long ly = y0 / size; ly * size < y1; ++ly) {
    const long h = std::min(y1, (ly + 1) * size) - std::max(y0, ly * size);
    for (long lx = x0 / size; lx * size < x1; ++lx) {
      if (!White(logo, crop, side, static_cast<int>(lx), static_cast<int>(ly))) continue;
      covered += h * (std::min(x1, (lx + 1) * size) - std::max(x0, lx * size));
    }
  }
  return static_cast<int>(covered * 255 / (long{side} * side));
}

// Whether the pixel lies inside the tile's rounded outline.
bool InsideTile(int x, int y, int size) {
  const int radius = std::max(1, size / kCornerDivisor);
  const int cx = std::clamp(x, radius, size - 1 - radius);
  const int cy = std::clamp(y, radius, size - 1 - radius);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

uint8_t Mix(uint8_t ground, uint8_t stroke, int coverage) {
  return static_cast<uint8_t>((ground * (255 - coverage) + stroke * coverage + 127) / 255);
}

}  // namespace

Picture MakeIcon(const Framebuffer& logo, const Crop& crop, int size) {
  const int longer = std::max(crop.width, crop.height);
  const int side = longer + 2 * (longer / kMarginDivisor);
  const uint32_t ground = ToRgb(logo.Palette()[kGroundColour]);
  const uint32_t stroke = ToRgb(logo.Palette()[kStrokeColour]);
  Picture picture{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint8_t* pixel = &picture.rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (!InsideTile(x, y, size)) continue;  // transparent
      const int coverage = Coverage(logo, crop, side, size, x, y);
      for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        pixel[c] = Mix(static_cast<uint8_t>(ground >> shift), static_cast<uint8_t>(stroke >> shift),
                       coverage);
      }
      pixel[3] = 255;
    }
  }
  return picture;
}

bool WriteIconPng(const Picture& picture, const std::string& path, std::string* error) {
  if (WriteRgbaPng(picture.rgba.data(), picture.size, picture.size, path, error)) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace drill::icon
