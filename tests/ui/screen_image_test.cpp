// The logo image load: header, bit order, short and oversized files.
#include <gtest/gtest.h>

#include <vector>

#include "ui/ScreenImage.h"

namespace drill {
namespace {

std::vector<uint8_t> Image(int segment, int offset, int length, std::vector<uint8_t> data) {
  std::vector<uint8_t> bytes = {0xFD,
                                static_cast<uint8_t>(segment & 0xFF),
                                static_cast<uint8_t>(segment >> 8),
                                static_cast<uint8_t>(offset & 0xFF),
                                static_cast<uint8_t>(offset >> 8),
                                static_cast<uint8_t>(length & 0xFF),
                                static_cast<uint8_t>(length >> 8)};
  bytes.reserve(bytes.size() + data.size());
  for (uint8_t byte : data) bytes.push_back(byte);
  return bytes;
}

Framebuffer Grey() {
  Framebuffer frame;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame.Set(x, y, 8);
  return frame;
}

int CountNot(const Framebuffer& frame, int colour) {
  int count = 0;
  for (int i = 0; i < 640 * 480; ++i) count += frame.Pixels()[i] != colour;
  return count;
}

TEST(ScreenImageTest, SetBitsAreWhiteClearBitsColourZeroHighestBitLeftmost) {
  Framebuffer frame = Grey();
  // Second row (offset 80), bytes 0x80 and 0x01.
  ASSERT_TRUE(LoadScreenImageBytes(frame, Image(0xA000, 80, 2, {0x80, 0x01}), nullptr));
  EXPECT_EQ(frame.Get(0, 1), 15);
  for (int x = 1; x < 15; ++x) EXPECT_EQ(frame.Get(x, 1), 0) << x;
  EXPECT_EQ(frame.Get(15, 1), 15);
  EXPECT_EQ(frame.Get(16, 1), 8);  // beyond the length: untouched
  EXPECT_EQ(frame.Get(0, 0), 8);
  EXPECT_EQ(CountNot(frame, 8), 16);
}

TEST(ScreenImageTest, SegmentAndOffsetAddressTheSameMemory) {
  Framebuffer a = Grey(), b = Grey();
  ASSERT_TRUE(LoadScreenImageBytes(a, Image(0xA000, 800, 1, {0xFF}), nullptr));
  ASSERT_TRUE(LoadScreenImageBytes(b, Image(0xA032, 0, 1, {0xFF}), nullptr));  // 0x32·16 = 800
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(a.Get(x, 10), 15);
    EXPECT_EQ(b.Get(x, 10), 15);
  }
}

TEST(ScreenImageTest, WrongFirstByteFailsWithAReason) {
  Framebuffer frame = Grey();
  std::vector<uint8_t> bytes = Image(0xA000, 0, 1, {0xFF});
  bytes[0] = 0xFE;
  std::string reason;
  EXPECT_FALSE(LoadScreenImageBytes(frame, bytes, &reason));
  EXPECT_NE(reason.find("0xFD"), std::string::npos);
  EXPECT_FALSE(LoadScreenImageBytes(frame, {}, &reason));
  EXPECT_FALSE(LoadScreenImage(frame, "/nonexistent/logo.bld", &reason));
  EXPECT_EQ(CountNot(frame, 8), 0);
}

TEST(ScreenImageTest, ShortFileLoadsWhatItHolds) {
  Framebuffer frame = Grey();
  // The header claims 38400 bytes, the file holds 3.
  ASSERT_TRUE(LoadScreenImageBytes(frame, Image(0xA000, 0, 38400, {0xFF, 0x00, 0xFF}), nullptr));
  EXPECT_EQ(CountNot(frame, 8), 24);
  EXPECT_EQ(frame.Get(8, 0), 0);
  EXPECT_EQ(frame.Get(23, 0), 15);
  // A header cut short loads nothing and is no failure.
  Framebuffer untouched = Grey();
  EXPECT_TRUE(LoadScreenImageBytes(untouched, {0xFD, 0x00, 0xA0}, nullptr));
  EXPECT_EQ(CountNot(untouched, 8), 0);
}

TEST(ScreenImageTest, NothingIsWrittenOutsideTheScreen) {
  struct Case {
    int segment, offset, length;
    int changed;  // pixels that may change
  };
  // Full 64 KiB of data so that any claimed length is backed by bytes.
  const std::vector<uint8_t> data(65535, 0xFF);
  for (const Case& c : {Case{0xA000, 38400 - 2, 65535, 16},  // runs past the last row
                        Case{0x0000, 0, 65535, 0},           // conventional memory
                        Case{0xB800, 0, 65535, 0},           // the text screen
                        Case{0x9FFF, 0, 32, 16 * 8},         // starts below, ends inside
                        Case{0xFFFF, 0xFFFF, 65535, 0}}) {
    Framebuffer frame = Grey();
    ASSERT_TRUE(LoadScreenImageBytes(frame, Image(c.segment, c.offset, c.length, data), nullptr));
    EXPECT_EQ(CountNot(frame, 8), c.changed) << std::hex << c.segment << ":" << c.offset;
  }
}

TEST(ScreenImageTest, EncodedImageLoadsBackPixelForPixel) {
  std::vector<uint8_t> pixels(640 * 100, 0);
  for (int i = 0; i < 640 * 100; i += 7) pixels[i] = 1;
  const auto bytes = EncodeScreenImage(pixels, 640, 100);
  EXPECT_EQ(bytes.size(), 7u + 80 * 100);
  Framebuffer frame = Grey();
  ASSERT_TRUE(LoadScreenImageBytes(frame, bytes, nullptr));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(frame.Get(x, y), pixels[y * 640 + x] ? 15 : 0);
  EXPECT_EQ(frame.Get(0, 100), 8);
}

}  // namespace
}  // namespace drill
