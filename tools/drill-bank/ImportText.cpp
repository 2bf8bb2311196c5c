#include "ImportText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "Files.h"
#include "base/Cp437.h"

namespace drill::bank {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Windows-1252's characters for the bytes 0x80 … 0x9F; the five it leaves
// free stay the control characters of ISO 8859-1, which the import refuses.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsValidUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    if (NextUtf8(text, pos) == 0xFFFD && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      out += byte;
    } else {
      AppendUtf8(out, code < 0xA0 ? kWindows1252High[code - 0x80] : char32_t{code});
    }
  }
  return out;
}

// UTF-16 after its mark, little- or big-endian; a lone surrogate is U+FFFD.
std::string FromUtf16(std::string_view bytes, bool little) {
  const auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]),
               b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
  };
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t ch = unit(i);
    if (ch >= 0xD800 && ch < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (ch >= 0xD800 && ch < 0xE000) ch = 0xFFFD;
    AppendUtf8(out, ch);
  }
  return out;
}

// The stand-ins, sorted by character. An empty one drops the character. The
// non-breaking space, the bullet and the arrows are in code page 437 too, but
// as a blank that breaks no line and as the PC's symbols for control codes:
// their stand-ins read the same and keep the record to printable text.
constexpr std::pair<char32_t, std::string_view> kStandIns[] = {
    {0x00A0, " "},   {0x00A9, "(c)"},  {0x00AD, ""},   {0x00AE, "(R)"}, {0x00B4, "'"},
    {0x00BE, "3/4"}, {0x00C0, "A"},    {0x00C1, "A"},  {0x00C2, "A"},   {0x00C3, "A"},
    {0x00C8, "E"},   {0x00CA, "E"},    {0x00CB, "E"},  {0x00CC, "I"},   {0x00CD, "I"},
    {0x00CE, "I"},   {0x00CF, "I"},    {0x00D2, "O"},  {0x00D3, "O"},   {0x00D4, "O"},
    {0x00D5, "O"},   {0x00D7, "x"},    {0x00D9, "U"},  {0x00DA, "U"},   {0x00DB, "U"},
    {0x00E3, "a"},   {0x00F5, "o"},    {0x02BC, "'"},  {0x02C6, "^"},   {0x02DC, "~"},
    {0x2002, " "},   {0x2003, " "},    {0x2007, " "},  {0x2009, " "},   {0x200A, " "},
    {0x200B, ""},    {0x200C, ""},     {0x200D, ""},   {0x2010, "-"},   {0x2011, "-"},
    {0x2012, "-"},   {0x2013, "-"},    {0x2014, "-"},  {0x2015, "-"},   {0x2018, "'"},
    {0x2019, "'"},   {0x201A, "'"},    {0x201B, "'"},  {0x201C, "\""},  {0x201D, "\""},
    {0x201E, "\""},  {0x201F, "\""},   {0x2022, "-"},  {0x2023, "-"},   {0x2026, "..."},
    {0x202F, " "},   {0x2030, "o/oo"}, {0x2032, "'"},  {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x2043, "-"},    {0x2060, ""},   {0x20AC, "EUR"}, {0x2122, "(TM)"},
    {0x2190, "<-"},  {0x2192, "->"},   {0x21D2, "=>"}, {0x2212, "-"},   {0x25CF, "-"},
    {0xFEFF, ""},
};

const std::string_view* StandIn(char32_t ch) {
  const auto* found = std::lower_bound(std::begin(kStandIns), std::end(kStandIns), ch,
                                       [](const std::pair<char32_t, std::string_view>& entry,
                                          char32_t c) { return entry.first < c; });
  return found != std::end(kStandIns) && found->first == ch ? &found->second : nullptr;
}

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

}  // namespace

DecodedText AsUtf8(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return {std::string(bytes.substr(kUtf8Mark.size())), ""};
  if (bytes.starts_with("\xFF\xFE")) return {FromUtf16(bytes.substr(2), true), "UTF-16"};
  if (bytes.starts_with("\xFE\xFF")) return {FromUtf16(bytes.substr(2), false), "UTF-16"};
  if (IsValidUtf8(bytes)) return {std::string(bytes), ""};
  return {FromWindows1252(bytes), kWindows1252};
}

std::string Transliterate(std::string_view utf8, int& count) {
  // Most texts need nothing: only a character beyond ASCII can.
  if (std::all_of(utf8.begin(), utf8.end(), [](char ch) { return (ch & 0x80) == 0; }))
    return std::string(utf8);
  std::string out;
  bool replaced = false;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t at = pos;
    const char32_t ch = NextUtf8(utf8, pos);
    const std::string_view* standIn = ch >= 0x80 ? StandIn(ch) : nullptr;
    if (!standIn) {
      out.append(utf8.substr(at, pos - at));
      continue;
    }
    ++count;
    replaced = true;
    // A blank stand-in next to a blank stays one blank.
    if (*standIn == " " && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    out.append(*standIn);
  }
  if (replaced) {
    std::string tidy;
    for (const char ch : out) {
      if (ch == ' ' && (tidy.empty() || tidy.back() == ' ' || tidy.back() == '\n')) continue;
      if (ch == '\n' && !tidy.empty() && tidy.back() == ' ') tidy.pop_back();
      tidy += ch;
    }
    while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    out = std::move(tidy);
  }
  return out;
}

std::vector<Block> Blocks(std::string_view text, bool gift) {
  std::vector<Block> blocks;
  Block current;
  int number = 0;
  for (std::string_view raw : SplitTextLines(text)) {
    ++number;
    const std::string line = Trim(raw);
    if (gift && line.starts_with("//")) continue;
    if (line.empty() || (gift && line.starts_with("$CATEGORY:"))) {
      if (!current.text.empty()) blocks.push_back(current);
      current = {};
      if (!line.empty()) blocks.push_back({number, line});
      continue;
    }
    if (current.text.empty()) current.line = number;
    current.text += std::string(raw) + "\n";
  }
  if (!current.text.empty()) blocks.push_back(current);
  return blocks;
}

std::string Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(start, end - start + 1));
}

std::string OneLine(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const bool blank = IsBlank(ch);
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : ch;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

size_t Characters(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) NextUtf8(text, pos);
  return count;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace drill::bank
