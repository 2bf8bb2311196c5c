// The text of an imported file as the course takes it: read as UTF-8 whatever
// the teacher's system saved, and the typography of a word processor given
// its stand-ins from code page 437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drill::bank {

// The file's bytes as UTF-8, and the encoding it was read in when that was
// not UTF-8 itself: a UTF-8 byte-order mark is skipped, UTF-16 is read by its
// mark, and bytes that are no valid UTF-8 are read as Windows-1252, in which
// "ANSI" exports of German systems come.
struct DecodedText {
  std::string utf8;
  std::string readAs;  // "Windows-1252", "UTF-16" or empty for UTF-8
};
DecodedText AsUtf8(std::string_view bytes);

// The name of the encoding the summary gives for a file that was no UTF-8.
inline constexpr const char* kWindows1252 = "Windows-1252";

// The text with each character of a word processor's typography that code
// page 437 lacks, or has only as a control code's symbol, replaced by its
// stand-in: ’ ‘ ‚ as ', „ “ ” as ", – — as -, … as
// ..., € as EUR, the non-breaking and the thin space as a blank, • as -, and
// so on; an invisible one (the soft hyphen, the zero-width space) is dropped.
// `count` grows by the characters replaced. Runs of blanks stay one blank.
std::string Transliterate(std::string_view utf8, int& count);

// A block of lines up to a blank line, with the line it starts on. In GIFT
// (`gift`), "//" comments are skipped and a "$CATEGORY:" line is a block alone.
struct Block {
  int line = 0;
  std::string text;
};
std::vector<Block> Blocks(std::string_view text, bool gift);

std::string Trim(std::string_view text);
// Runs of blanks, tabs and line ends become one blank; none at the ends.
std::string OneLine(std::string_view text);
// The characters of UTF-8 text (an umlaut is one).
size_t Characters(std::string_view text);
std::string Upper(std::string text);

}  // namespace drill::bank
