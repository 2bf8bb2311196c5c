// The 8×16 code-page-437 font: 16 rows a glyph, highest bit leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace drill {

using Glyph = std::array<uint8_t, 16>;

// Where a code's glyph comes from.
enum class GlyphSource : uint8_t {
  kBlank,    // codes 0, 32 and 255 show nothing
  kFont,     // the font's own glyph for the character
  kStandIn,  // the font shows the character with a related one's glyph (═ as ─)
  kOwn,      // drawn by our own code: the font lacks it, or it must tile exactly
};

struct FontTable {
  std::array<Glyph, 256> glyphs;
  std::array<GlyphSource, 256> sources;
};

// Built at build time by tools/fontgen from the Terminus console font.
extern const FontTable kFontTable;

// The glyph of a code-page-437 character.
const Glyph& GlyphOf(unsigned char code);
GlyphSource SourceOf(unsigned char code);

}  // namespace drill
