// Saving a frame as a PNG picture, to look at what a test or a script drew.
#pragma once

#include <cstdint>
#include <string>

#include "base/Framebuffer.h"

namespace drill {

// Writes the frame as a 640×480 PNG with a 16-entry palette taken from the
// frame's palette. On failure returns false and, when `error` is given, the
// reason; a file opened before the failure may be left incomplete.
bool WritePng(const Framebuffer& frame, const std::string& path, std::string* error = nullptr);

// Writes `width` × `height` pixels of four bytes (red, green, blue, alpha), row
// by row, as an 8-bit RGBA PNG; on failure the same as WritePng.
bool WriteRgbaPng(const uint8_t* rgba, int width, int height, const std::string& path,
                  std::string* error = nullptr);

}  // namespace drill
