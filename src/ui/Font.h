// The 8×16 code-page-437 font: 16 rows a glyph, highest bit leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace drill {

using Glyph = std::array<uint8_t, 16>;

// The glyph of a code-page-437 character. Built at build time from the Terminus
// console font; the few characters that font lacks are drawn by our own code.
const Glyph& GlyphOf(unsigned char code);

}  // namespace drill
