// The desktop window's picture on an output of any size, for the browser
// tests to hold the page's canvas against: reads a 640×480 picture as R, G, B
// bytes on stdin and writes the output's pixels as R, G, B bytes, fitted and
// scaled by platform/Scaling exactly as the window draws them, the frame in
// the palette's colour 0 (RRGGBB).
//   drill_scale_reference WIDTH HEIGHT COLOUR0 < picture.rgb > output.rgb
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "platform/Scaling.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: drill_scale_reference WIDTH HEIGHT COLOUR0 < picture.rgb > output.rgb\n";
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  constexpr int kPixels = drill::kPictureWidth * drill::kPictureHeight;
  std::vector<uint8_t> rgb(kPixels * 3);
  if (width <= 0 || height <= 0 || std::fread(rgb.data(), 1, rgb.size(), stdin) != rgb.size()) {
    std::cerr << "drill_scale_reference: a size and 640×480 R, G, B bytes are needed\n";
    return 2;
  }
  // The picture's colours back as palette indices, in the order they come.
  std::vector<uint32_t> colours;
  std::vector<uint8_t> picture(kPixels);
  for (int i = 0; i < kPixels; ++i) {
    const uint32_t colour = rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    size_t index = 0;
    while (index < colours.size() && colours[index] != colour) ++index;
    if (index == colours.size()) colours.push_back(colour);
    if (index > 255) return 1;
    picture[i] = static_cast<uint8_t>(index);
  }
  const auto frame = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
  const drill::Viewport view = drill::FitPicture(width, height);
  std::vector<uint32_t> output(static_cast<size_t>(width) * height, frame);
  drill::ScaleInto(picture.data(), colours.data(), view,
                   drill::OutputArea({0, 0, drill::kPictureWidth, drill::kPictureHeight}, view),
                   output.data(), width);
  std::vector<uint8_t> out(output.size() * 3);
  for (size_t i = 0; i < output.size(); ++i) {
    out[i * 3] = static_cast<uint8_t>(output[i] >> 16);
    out[i * 3 + 1] = static_cast<uint8_t>(output[i] >> 8);
    out[i * 3 + 2] = static_cast<uint8_t>(output[i]);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
