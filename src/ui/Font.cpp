#include "ui/Font.h"

namespace drill {

// The table itself is generated into the build directory; see tools/fontgen.
const Glyph& GlyphOf(unsigned char code) {
  return kFontTable.glyphs[code];
}

GlyphSource SourceOf(unsigned char code) {
  return kFontTable.sources[code];
}

}  // namespace drill
