#include "ui/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace drill {
namespace {

constexpr int kBitDepth = 4;  // 16 colours: two pixels a byte
constexpr int kRowBytes = Framebuffer::kWidth / 2;

// libpng reports errors by a long jump; the message waits here for the caller.
struct PngFailure {
  char message[200] = "";
  int systemError = 0;  // errno when libpng gave up, which names a failed write
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->systemError = errno;
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

std::vector<uint8_t> PackedRows(const Framebuffer& frame) {
  std::vector<uint8_t> packed(kRowBytes * Framebuffer::kHeight);
  const uint8_t* pixels = frame.Pixels();
  for (size_t i = 0; i < packed.size(); ++i)
    packed[i] = static_cast<uint8_t>((pixels[2 * i] << 4) | pixels[2 * i + 1]);
  return packed;
}

// What is written: rows of `rowBytes` bytes in the given libpng colour type,
// with a palette for the palette type.
struct Image {
  int width = 0, height = 0, bitDepth = 8, colourType = PNG_COLOR_TYPE_RGBA;
  const png_color* palette = nullptr;
  int paletteSize = 0;
  const uint8_t* rows = nullptr;
  size_t rowBytes = 0;
};

// Nothing here may need a destructor: the long jump out of libpng skips them.
bool Encode(FILE* file, const Image& image, PngFailure* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure->message, sizeof failure->message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), image.bitDepth, image.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.palette != nullptr) png_set_PLTE(png, info, image.palette, image.paletteSize);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.rows + y * image.rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  if (error) *error = "cannot write " + path + ": " + reason;
  return false;
}

bool WriteImage(const Image& image, const std::string& path, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Fail(error, path, std::strerror(errno));
  PngFailure failure;
  errno = 0;
  const bool encoded = Encode(file, image, &failure);
  // The last bytes reach the disk only now, so a full disk shows here.
  const bool flushed = std::fflush(file) == 0;
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!encoded) {
    std::string reason = failure.message;
    if (failure.systemError) reason += std::string(" (") + std::strerror(failure.systemError) + ")";
    return Fail(error, path, reason);
  }
  if (!flushed || !closed) return Fail(error, path, std::strerror(flushed ? errno : flushError));
  return true;
}

}  // namespace

bool WritePng(const Framebuffer& frame, const std::string& path, std::string* error) {
  const std::vector<uint8_t> packed = PackedRows(frame);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = ToRgb(frame.Palette()[i]);
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  Image image;
  image.width = Framebuffer::kWidth;
  image.height = Framebuffer::kHeight;
  image.bitDepth = kBitDepth;
  image.colourType = PNG_COLOR_TYPE_PALETTE;
  image.palette = palette;
  image.paletteSize = 16;
  image.rows = packed.data();
  image.rowBytes = kRowBytes;
  return WriteImage(image, path, error);
}

bool WriteRgbaPng(const uint8_t* rgba, int width, int height, const std::string& path,
                  std::string* error) {
  Image image;
  image.width = width;
  image.height = height;
  image.rows = rgba;
  image.rowBytes = static_cast<size_t>(width) * 4;
  return WriteImage(image, path, error);
}

}  // namespace drill
