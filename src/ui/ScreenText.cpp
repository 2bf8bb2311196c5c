#include "ui/ScreenText.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "ui/Font.h"
#include "ui/ScreenServices.h"

namespace drill {
namespace {

constexpr int kCellWidth = 8, kCellHeight = 16;

struct GlyphHash {
  size_t operator()(const Glyph& glyph) const {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(glyph.data()), glyph.size()));
  }
};

using GlyphIndex = std::unordered_map<Glyph, char, GlyphHash>;

// Lower is preferred when codes share a glyph.
int Preference(int code) {
  if (code >= 32 && code <= 126) return 0;
  switch (SourceOf(static_cast<unsigned char>(code))) {
    case GlyphSource::kFont:
    case GlyphSource::kOwn:
      return 1;
    case GlyphSource::kStandIn:
      return 2;
    case GlyphSource::kBlank:
      break;
  }
  return 3;
}

const GlyphIndex& Index() {
  static const GlyphIndex index = [] {
    std::array<int, 256> codes;
    for (int code = 0; code < 256; ++code) codes[code] = code;
    std::stable_sort(codes.begin(), codes.end(),
                     [](int a, int b) { return Preference(a) < Preference(b); });
    GlyphIndex built;
    for (int code : codes)
      built.try_emplace(GlyphOf(static_cast<unsigned char>(code)), static_cast<char>(code));
    return built;
  }();
  return index;
}

// The cell's non-zero pixels as a glyph, rows 0–15, highest bit leftmost.
Glyph CellShape(const Framebuffer& frame, int row, int column) {
  Glyph shape{};
  const uint8_t* pixels =
      frame.Pixels() + (row - 1) * kCellHeight * Framebuffer::kWidth + (column - 1) * kCellWidth;
  for (int y = 0; y < kCellHeight; ++y, pixels += Framebuffer::kWidth) {
    unsigned bits = 0;
    for (int x = 0; x < kCellWidth; ++x) bits = (bits << 1) | (pixels[x] != 0);
    shape[y] = static_cast<uint8_t>(bits);
  }
  return shape;
}

}  // namespace

char ReadCell(const Framebuffer& frame, int row, int column) {
  if (row < 1 || row > ScreenServices::kRows || column < 1 || column > ScreenServices::kColumns)
    return ' ';
  const GlyphIndex& index = Index();
  const auto it = index.find(CellShape(frame, row, column));
  return it == index.end() ? kUnknownCell : it->second;
}

std::string ReadRowText(const Framebuffer& frame, int row) {
  if (row < 1 || row > ScreenServices::kRows) return "";
  std::string text(ScreenServices::kColumns, ' ');
  for (int column = 1; column <= ScreenServices::kColumns; ++column)
    text[column - 1] = ReadCell(frame, row, column);
  return text;
}

std::string ReadTrimmedRowText(const Framebuffer& frame, int row) {
  std::string text = ReadRowText(frame, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ReadScreenText(const Framebuffer& frame) {
  std::vector<std::string> rows;
  rows.reserve(ScreenServices::kRows);
  for (int row = 1; row <= ScreenServices::kRows; ++row) rows.push_back(ReadRowText(frame, row));
  return rows;
}

}  // namespace drill
