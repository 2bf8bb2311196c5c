#include "ui/Font.h"

namespace drill {

// Placeholder until the generated Terminus table is wired in: a box for every glyph.
const Glyph& GlyphOf(unsigned char code) {
  static const Glyph kBox = {0,    0,    0xFE, 0x82, 0x82, 0x82, 0x82, 0x82,
                             0x82, 0x82, 0x82, 0x82, 0xFE, 0,    0,    0};
  static const Glyph kBlank{};
  return code == ' ' || code == 0 ? kBlank : kBox;
}

}  // namespace drill
