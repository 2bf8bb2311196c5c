// The glyphs we draw ourselves: block elements that must tile exactly, shades,
// and the PC symbols the console font lacks.
#pragma once

#include <optional>

#include "ui/Font.h"

namespace drill::fontgen {

// Our drawing of a character, if we have one.
std::optional<Glyph> OwnGlyph(char32_t ch);

// Block elements are always ours: a filled box next to them must join seamlessly.
bool MustBeOwn(char32_t ch);

// The visible box for a character nobody can draw.
Glyph ReplacementBox();

}  // namespace drill::fontgen
