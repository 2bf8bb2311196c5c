// Frames saved as PNG: size and colours survive a read back through libpng, and
// a file that cannot be written fails with a reason.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Framebuffer.h"
#include "ui/Png.h"

namespace drill {
namespace {

struct Pixel {
  int x, y, colour;
};

TEST(PngTest, WrittenFrameReadsBackWithItsPaletteColours) {
  Framebuffer frame;
  frame.SetPaletteEntry(0, {0x32, 0x32, 0x32});
  frame.SetPaletteEntry(9, {10, 20, 30});
  const std::vector<Pixel> pixels = {{1, 0, 15}, {2, 0, 4}, {320, 240, 9}, {639, 479, 14}};
  for (const auto& [x, y, colour] : pixels) frame.Set(x, y, colour);
  const std::string path = ::testing::TempDir() + "drill_png_test_frame.png";
  std::string error;
  ASSERT_TRUE(WritePng(frame, path, &error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);

  const auto at = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 640 + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  };
  for (const auto& [x, y, colour] : pixels)
    EXPECT_EQ(at(x, y), ToRgb(frame.Palette()[colour])) << x << "," << y;
  EXPECT_EQ(at(0, 0), 0xCBCBCBu);  // colour 0 as set above
  EXPECT_EQ(at(1, 0), 0xFFFFFFu);  // standard white
  EXPECT_EQ(at(320, 240), 0x285179u);
  std::remove(path.c_str());
}

TEST(PngTest, UnwritablePathFailsWithAReason) {
  for (const std::string& path : {std::string("/nonexistent-drill-dir/frame.png"),
                                  ::testing::TempDir(), std::string("/dev/full")}) {
    std::string error;
    EXPECT_FALSE(WritePng(Framebuffer{}, path, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_GT(error.size(), path.size() + 16) << error;
  }
}

}  // namespace
}  // namespace drill
