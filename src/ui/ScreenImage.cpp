#include "ui/ScreenImage.h"

#include "data/SafeFile.h"
#include "ui/Draw.h"

namespace drill {
namespace {

constexpr long kVideoSegment = 0xA000;
constexpr long kBytesPerRow = Framebuffer::kWidth / 8;
constexpr long kScreenBytes = kBytesPerRow * Framebuffer::kHeight;

int Word(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

// Byte `address` of display memory holds 8 pixels of a row, the highest bit
// leftmost; the screen's rows follow one another, so it is pixel address · 8.
void PutByte(uint8_t* pixels, long address, uint8_t value) {
  PutBits(pixels + address * 8, value, 15);
}

}  // namespace

bool LoadScreenImageBytes(Framebuffer& frame, const std::vector<uint8_t>& bytes,
                          std::string* error) {
  if (bytes.empty() || bytes[0] != kScreenImageMagic) {
    if (error) *error = bytes.empty() ? "die Datei ist leer" : "das erste Byte ist nicht 0xFD";
    return false;
  }
  if (bytes.size() < kScreenImageHeader) return true;  // a header cut short holds no pixels
  const long segment = Word(bytes, 1), offset = Word(bytes, 3), length = Word(bytes, 5);
  // Display memory starts at linear address A0000; the screen is its first 38400 bytes.
  const long start = segment * 16 + offset - kVideoSegment * 16;
  const long available = static_cast<long>(bytes.size()) - kScreenImageHeader;
  const long count = length < available ? length : available;
  uint8_t* pixels = frame.MutablePixels();
  for (long i = 0; i < count; ++i) {
    const long address = start + i;
    if (address < 0 || address >= kScreenBytes) continue;
    PutByte(pixels, address, bytes[kScreenImageHeader + i]);
  }
  return true;
}

bool LoadScreenImage(Framebuffer& frame, const std::string& path, std::string* error) {
  const FileRead read = ReadFile(path);
  if (!read.bytes) {
    if (error) *error = UnreadableLine(path, read);
    return false;
  }
  const std::vector<uint8_t> bytes(read.bytes->begin(), read.bytes->end());
  return LoadScreenImageBytes(frame, bytes, error);
}

std::vector<uint8_t> EncodeScreenImage(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> out = {kScreenImageMagic, 0x00, 0xA0, 0x00, 0x00};
  const long rows = height < Framebuffer::kHeight ? height : Framebuffer::kHeight;
  const long length = rows * kBytesPerRow;
  out.push_back(static_cast<uint8_t>(length & 0xFF));
  out.push_back(static_cast<uint8_t>(length >> 8));
  for (long y = 0; y < rows; ++y) {
    for (long column = 0; column < kBytesPerRow; ++column) {
      uint8_t value = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const long x = column * 8 + bit;
        if (x < width && pixels[y * width + x]) value |= static_cast<uint8_t>(0x80 >> bit);
      }
      out.push_back(value);
    }
  }
  return out;
}

}  // namespace drill
