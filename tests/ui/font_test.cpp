// The glyph table: German letters and the characters of the screens' texts come
// from the font, block elements are exact rectangles, glyphs tell codes apart.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>

#include "base/Cp437.h"
#include "ui/Font.h"

namespace drill {
namespace {

unsigned char Code(const char* utf8) {
  return static_cast<unsigned char>(Cp437(utf8).at(0));
}

bool IsBlank(const Glyph& glyph) {
  return glyph == Glyph{};
}

int PixelCount(const Glyph& glyph) {
  int count = 0;
  for (uint8_t row : glyph) count += std::popcount(row);
  return count;
}

TEST(FontTest, GermanLettersAndSectionSignComeFromTheFont) {
  for (const auto& [letter, base] : std::map<std::string, char>{{"ä", 'a'},
                                                                {"ö", 'o'},
                                                                {"ü", 'u'},
                                                                {"Ä", 'A'},
                                                                {"Ö", 'O'},
                                                                {"Ü", 'U'},
                                                                {"ß", 'B'},
                                                                {"§", 'S'}}) {
    const unsigned char code = Code(letter.c_str());
    EXPECT_EQ(SourceOf(code), GlyphSource::kFont) << letter;
    EXPECT_FALSE(IsBlank(GlyphOf(code))) << letter;
    EXPECT_NE(GlyphOf(code), GlyphOf(static_cast<unsigned char>(base))) << letter;
  }
}

TEST(FontTest, EveryCharacterOfTheScreenTextsIsTheFontsOwn) {
  for (const char* text :
       {"Keine Fragen ausgewählt!", "Lösung", "Hauptmenü", "zurück", "rücksetzen",
        "Index ist erstellt worden.", "Wollen Sie den Lernstand löschen?",
        "geht dann davon aus, daß Sie noch", "(Diese Aktion Sie nur Ausführen, wenn",
        "Gewählte Fragen: ", "Sie haben die Frage nicht richtig beantworten können!",
        "ßabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZäöüÄÖÜ"
        "0123456789!$%&/()= :.;#+-",
        "\"',<>?@[\\]^_`{|}~*"}) {
    bool ok = false;
    const std::string cp437 = Cp437(text, &ok);
    ASSERT_TRUE(ok) << text;
    for (unsigned char code : cp437) {
      if (code == ' ') {
        EXPECT_TRUE(IsBlank(GlyphOf(code)));
      } else {
        EXPECT_EQ(SourceOf(code), GlyphSource::kFont) << text << ": code " << int{code};
        EXPECT_FALSE(IsBlank(GlyphOf(code))) << text << ": code " << int{code};
      }
    }
  }
}

TEST(FontTest, OnlyTheThreeBlanksAreEmpty) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(IsBlank(GlyphOf(static_cast<unsigned char>(code))), blank) << code;
    EXPECT_EQ(SourceOf(static_cast<unsigned char>(code)) == GlyphSource::kBlank, blank) << code;
  }
}

struct BlockCase {
  unsigned char code;
  int firstRow, lastRow;
  uint8_t bits;
};

TEST(FontTest, BlockElementsAreExactRectangles) {
  for (const auto& [code, firstRow, lastRow, bits] : {BlockCase{219, 0, 15, 0xFF},
                                                      {220, 8, 15, 0xFF},
                                                      {221, 0, 15, 0xF0},
                                                      {222, 0, 15, 0x0F},
                                                      {223, 0, 7, 0xFF}}) {
    for (int y = 0; y < 16; ++y) {
      const int expected = y >= firstRow && y <= lastRow ? bits : 0;
      EXPECT_EQ(GlyphOf(code)[y], expected) << "code " << int{code} << " row " << y;
    }
  }
}

TEST(FontTest, ShadesAreRegularDotsGrowingDarker) {
  int previous = 0;
  for (int code : {176, 177, 178}) {
    const Glyph& glyph = GlyphOf(static_cast<unsigned char>(code));
    for (int y = 0; y + 2 < 16; ++y) EXPECT_EQ(glyph[y], glyph[y + 2]) << code << " " << y;
    EXPECT_GT(PixelCount(glyph), previous) << code;
    previous = PixelCount(glyph);
  }
  EXPECT_LT(previous, PixelCount(GlyphOf(219)));
}

// Reading the screen back relies on it: apart from the font's stand-ins, no two
// codes look alike.
TEST(FontTest, GlyphsTellCodesApart) {
  std::map<Glyph, int> owner;
  for (int code = 1; code < 255; ++code) {
    const auto source = SourceOf(static_cast<unsigned char>(code));
    if (source == GlyphSource::kStandIn || source == GlyphSource::kBlank) continue;
    const auto [it, added] = owner.emplace(GlyphOf(static_cast<unsigned char>(code)), code);
    EXPECT_TRUE(added) << "codes " << it->second << " and " << code << " look alike";
  }
}

}  // namespace
}  // namespace drill
