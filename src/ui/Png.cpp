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

// Nothing here may need a destructor: the long jump out of libpng skips them.
bool Encode(FILE* file, const Framebuffer& frame, const uint8_t* packed, PngFailure* failure) {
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
  png_set_IHDR(png, info, Framebuffer::kWidth, Framebuffer::kHeight, kBitDepth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = ToRgb(frame.Palette()[i]);
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                  static_cast<png_byte>(rgb)};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < Framebuffer::kHeight; ++y) png_write_row(png, packed + y * kRowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  if (error) *error = "cannot write " + path + ": " + reason;
  return false;
}

}  // namespace

bool WritePng(const Framebuffer& frame, const std::string& path, std::string* error) {
  const std::vector<uint8_t> packed = PackedRows(frame);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Fail(error, path, std::strerror(errno));
  PngFailure failure;
  errno = 0;
  const bool encoded = Encode(file, frame, packed.data(), &failure);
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

}  // namespace drill
