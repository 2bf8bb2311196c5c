// Reading a PSF1 console font: 256 or 512 glyphs of 8×16 and the table of the
// Unicode characters each glyph shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Font.h"

namespace drill::fontgen {

struct PsfFont {
  std::vector<Glyph> glyphs;
  // By glyph: the characters it shows. The first is the one it was drawn for;
  // the rest borrow it (the font's stand-ins for characters it lacks).
  std::vector<std::vector<char32_t>> characters;
};

// Reads a PSF1 file, gzip-compressed or not. Fails unless the glyphs are 16
// rows high and the file carries a Unicode table.
std::optional<PsfFont> ReadPsf1(const std::string& path, std::string& error);

}  // namespace drill::fontgen
