#include "OwnGlyphs.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace drill::fontgen {
namespace {

constexpr char32_t kFullBlock = 0x2588, kLowerHalf = 0x2584, kLeftHalf = 0x258C,
                   kRightHalf = 0x2590, kUpperHalf = 0x2580;
constexpr char32_t kLightShade = 0x2591, kMediumShade = 0x2592, kDarkShade = 0x2593;

Glyph Rows(int first, int last, uint8_t bits) {
  Glyph glyph{};
  for (int y = first; y <= last; ++y) glyph[y] = bits;
  return glyph;
}

// Two alternating row patterns, so the dots form a regular grid.
Glyph Dots(uint8_t even, uint8_t odd) {
  Glyph glyph{};
  for (int y = 0; y < 16; ++y) glyph[y] = y % 2 ? odd : even;
  return glyph;
}

Glyph Inverted(Glyph glyph) {
  for (auto& row : glyph) row = static_cast<uint8_t>(~row);
  return glyph;
}

// A symbol drawn as rows of eight '.' or '#', starting at row `top`. The shapes
// follow the font's bold strokes and its centre line between rows 7 and 8.
struct Drawing {
  char32_t ch;
  int top;
  std::string_view rows;
};

constexpr Drawing kDrawings[] = {
    {0x2665, 4,  // heart
     ".##..##."
     "########"
     "########"
     "########"
     ".######."
     "..####.."
     "...##..."},
    {0x2663, 3,  // club
     "...##..."
     "..####.."
     "..####.."
     "##.##.##"
     "########"
     "##.##.##"
     "...##..."
     "..####.."},
    {0x2660, 3,  // spade
     "...##..."
     "..####.."
     ".######."
     "########"
     "########"
     ".######."
     "...##..."
     "..####.."},
    {0x25CB, 5,  // white circle
     "..####.."
     ".##..##."
     ".#....#."
     ".#....#."
     ".##..##."
     "..####.."},
    {0x2642, 2,  // male sign
     "....####"
     "......##"
     ".....#.#"
     "....#..#"
     ".####..."
     "##..##.."
     "##..##.."
     "##..##.."
     ".####..."},
    {0x2640, 2,  // female sign
     "..####.."
     ".##..##."
     ".##..##."
     ".##..##."
     "..####.."
     "...##..."
     ".######."
     "...##..."
     "...##..."},
    {0x266A, 2,  // eighth note
     "...###.."
     "...####."
     "...##.##"
     "...##..#"
     "...##..."
     "...##..."
     "...##..."
     ".####..."
     "#####..."
     ".###...."},
    {0x266B, 2,  // beamed eighth notes
     "..######"
     "..######"
     "..##..##"
     "..##..##"
     "..##..##"
     "..##..##"
     "..##..##"
     "####.###"
     "####.###"
     ".##...#."},
    {0x25BA, 3,  // black right-pointing pointer
     ".#......"
     ".##....."
     ".###...."
     ".####..."
     ".#####.."
     ".####..."
     ".###...."
     ".##....."
     ".#......"},
    {0x25C4, 3,  // black left-pointing pointer
     "......#."
     ".....##."
     "....###."
     "...####."
     "..#####."
     "...####."
     "....###."
     ".....##."
     "......#."},
    {0x25B2, 3,  // black up-pointing triangle
     "...##..."
     "...##..."
     "..####.."
     "..####.."
     ".######."
     ".######."
     "########"
     "########"},
    {0x25BC, 3,  // black down-pointing triangle
     "########"
     "########"
     ".######."
     ".######."
     "..####.."
     "..####.."
     "...##..."
     "...##..."},
    {0x25AC, 8,  // black rectangle
     ".######."
     ".######."
     ".######."
     ".######."},
};

Glyph Draw(const Drawing& drawing) {
  // A mistyped drawing must stop the build rather than spill out of its cell.
  if (drawing.rows.size() % 8 != 0 || drawing.top + drawing.rows.size() / 8 > 16)
    throw std::logic_error("a drawing does not fit its cell: character " +
                           std::to_string(static_cast<unsigned>(drawing.ch)));
  Glyph glyph{};
  for (size_t i = 0; i < drawing.rows.size(); ++i) {
    if (drawing.rows[i] == '#') glyph[drawing.top + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return glyph;
}

const Drawing* FindDrawing(char32_t ch) {
  for (const auto& drawing : kDrawings)
    if (drawing.ch == ch) return &drawing;
  return nullptr;
}

// The inverse bullets are a cell with a round hole; the disc matches the circle.
constexpr Drawing kDisc = {0, 5,
                           "..####.."
                           ".######."
                           ".######."
                           ".######."
                           ".######."
                           "..####.."};

}  // namespace

bool MustBeOwn(char32_t ch) {
  return ch == kFullBlock || ch == kLowerHalf || ch == kLeftHalf || ch == kRightHalf ||
         ch == kUpperHalf;
}

std::optional<Glyph> OwnGlyph(char32_t ch) {
  switch (ch) {
    case kFullBlock:
      return Rows(0, 15, 0xFF);
    case kLowerHalf:
      return Rows(8, 15, 0xFF);
    case kLeftHalf:
      return Rows(0, 15, 0xF0);
    case kRightHalf:
      return Rows(0, 15, 0x0F);
    case kUpperHalf:
      return Rows(0, 7, 0xFF);
    case kLightShade:
      return Dots(0x88, 0x22);
    case kMediumShade:
      return Dots(0xAA, 0x55);
    case kDarkShade:
      return Inverted(Dots(0x88, 0x22));
    case 0x25D8:
      return Inverted(Draw(kDisc));  // inverse bullet
    case 0x25D9:
      return Inverted(Draw(*FindDrawing(0x25CB)));  // inverse white circle
    default:
      break;
  }
  if (const Drawing* drawing = FindDrawing(ch)) return Draw(*drawing);
  return std::nullopt;
}

Glyph ReplacementBox() {
  Glyph glyph = Rows(3, 11, 0x82);
  glyph[2] = glyph[12] = 0xFE;
  return glyph;
}

}  // namespace drill::fontgen
