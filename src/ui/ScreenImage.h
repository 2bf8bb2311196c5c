// The screen image format of the logo (logo.bld): byte 0xFD, then segment,
// offset and length as little-endian 16-bit numbers, then that many bytes of
// display memory. At segment 0xA000 the bytes are pixel rows of 80 bytes from
// the top left, 8 pixels a byte with the highest bit leftmost, written into all
// four planes: a set bit is colour 15, a clear bit colour 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Framebuffer.h"

namespace drill {

constexpr uint8_t kScreenImageMagic = 0xFD;
constexpr int kScreenImageHeader = 7;

// Copies an image into the frame. A first byte other than 0xFD fails with a
// reason; a short file loads what it holds; bytes that would land outside the
// 640×480 screen are dropped, whatever segment, offset and length claim.
bool LoadScreenImage(Framebuffer& frame, const std::string& path, std::string* error);
bool LoadScreenImageBytes(Framebuffer& frame, const std::vector<uint8_t>& bytes,
                          std::string* error);

// A whole-screen image of a two-colour picture (one byte a pixel, non-zero set),
// as the course tool writes logo.bld.
std::vector<uint8_t> EncodeScreenImage(const std::vector<uint8_t>& pixels, int width, int height);

}  // namespace drill
