// The program's icon: the check list of the main menu's logo, on the accent
// colour of the screens, as a square RGBA picture of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Framebuffer.h"

namespace drill::icon {

// The part of the logo the icon shows, in screen pixels; what lies outside the
// screen counts as the logo's black.
struct Crop {
  int x = 0, y = 0, width = Framebuffer::kWidth, height = Framebuffer::kHeight;
};

// The check list at the right of the bundled logo: four boxes with their lines.
inline constexpr Crop kCheckList{446, 130, 180, 220};

// A square picture, four bytes a pixel (red, green, blue, alpha), row by row.
struct Picture {
  int size = 0;
  std::vector<uint8_t> rgba;
};

// The crop, centred in a square of its longer side with a margin and scaled to `size` by the
// share of each icon pixel that the logo's white covers: the logo's white
// becomes the screens' white, its black their accent colour.
Picture MakeIcon(const Framebuffer& logo, const Crop& crop, int size);

// Writes the picture as an 8-bit RGBA PNG; on failure false and the reason.
bool WriteIconPng(const Picture& picture, const std::string& path, std::string* error);

}  // namespace drill::icon
