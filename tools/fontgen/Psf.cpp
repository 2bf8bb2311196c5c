#include "Psf.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace drill::fontgen {
namespace {

constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02 | 0x04;  // either bit means a table follows
constexpr char32_t kSequenceStart = 0xFFFE, kGlyphEnd = 0xFFFF;

// gzread passes plain files through unchanged, so one reader serves both.
std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path, std::string& error) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  int code = Z_OK;
  const char* message = got < 0 ? gzerror(file, &code) : nullptr;
  const std::string reason = message ? message : "";
  gzclose(file);
  if (got < 0) {
    error = "cannot read " + path + ": " + reason;
    return std::nullopt;
  }
  return bytes;
}

// The table holds, for each glyph in order, little-endian 16-bit characters up
// to 0xFFFF; after a 0xFFFE come combining sequences, which a single code page
// character never needs.
bool ReadTable(const std::vector<uint8_t>& bytes, size_t pos, PsfFont& font) {
  font.characters.assign(font.glyphs.size(), {});
  size_t glyph = 0;
  bool inSequence = false;
  for (; glyph < font.glyphs.size() && pos + 1 < bytes.size(); pos += 2) {
    const char32_t ch = bytes[pos] | (bytes[pos + 1] << 8);
    if (ch == kGlyphEnd) {
      ++glyph;
      inSequence = false;
    } else if (ch == kSequenceStart) {
      inSequence = true;
    } else if (!inSequence) {
      font.characters[glyph].push_back(ch);
    }
  }
  return glyph == font.glyphs.size();
}

}  // namespace

std::optional<PsfFont> ReadPsf1(const std::string& path, std::string& error) {
  const auto bytes = ReadWhole(path, error);
  if (!bytes) return std::nullopt;
  const auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return std::nullopt;
  };
  if (bytes->size() < 4 || (*bytes)[0] != kMagic0 || (*bytes)[1] != kMagic1)
    return fail("not a PSF1 font");
  const uint8_t mode = (*bytes)[2], height = (*bytes)[3];
  if (height != 16) return fail("glyphs are " + std::to_string(height) + " rows high, not 16");
  if (!(mode & kModeHasTable)) return fail("the font has no Unicode table");
  const size_t count = (mode & kMode512) ? 512 : 256;
  const size_t tableStart = 4 + count * height;
  if (bytes->size() < tableStart) return fail("the file ends inside the glyphs");

  PsfFont font;
  font.glyphs.resize(count);
  for (size_t i = 0; i < count; ++i)
    std::memcpy(font.glyphs[i].data(), bytes->data() + 4 + i * height, height);
  if (!ReadTable(*bytes, tableStart, font)) return fail("the Unicode table is cut short");
  return font;
}

}  // namespace drill::fontgen
