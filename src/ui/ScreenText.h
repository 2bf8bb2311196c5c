// Reading the text grid back from the pixels, so that tests and tools can check
// what the user sees. A cell is matched against the font by the shape of its
// non-zero pixels, whatever their colours: text of any colour on colour 0, or a
// filled box, reads as the character whose glyph has that shape.
#pragma once

#include <string>
#include <vector>

#include "base/Framebuffer.h"

namespace drill {

// What a cell that matches no glyph reads as. Code 0 never stands for a drawn
// glyph (its glyph is the blank, which reads as ' '), so it cannot be mistaken
// for text, and test output shows it as "\0".
inline constexpr char kUnknownCell = '\0';

// The character in the cell at row 1–30, column 1–80; ' ' outside the grid.
// When several codes share a glyph, printable ASCII wins, then the character
// the font drew the glyph for, then its stand-ins; 0 and 255 never (they are
// blanks).
char ReadCell(const Framebuffer& frame, int row, int column);

// The 80 cells of a row (1–30) as code-page-437 text; "" for a row outside.
std::string ReadRowText(const Framebuffer& frame, int row);
// The same without trailing blanks.
std::string ReadTrimmedRowText(const Framebuffer& frame, int row);
// All 30 rows, row 1 first.
std::vector<std::string> ReadScreenText(const Framebuffer& frame);

}  // namespace drill
