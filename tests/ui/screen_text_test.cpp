// Reading screen text back from the pixels: printed text in any colour, filled
// boxes, mixed colours and cells that match nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptDevice.h"
#include "base/Cp437.h"
#include "ui/Draw.h"
#include "ui/Font.h"
#include "ui/ScreenServices.h"
#include "ui/ScreenText.h"

namespace drill {
namespace {

class ScreenTextTest : public ::testing::Test {
 protected:
  ScreenTextTest() { screen_.OpenGraphics(); }
  Framebuffer& Frame() { return screen_.Frame(); }

  ScriptDevice device_;
  ScreenServices screen_{device_};
};

struct PrintCase {
  int row, column, colour;
  const char* utf8;
};

TEST_F(ScreenTextTest, PrintedTextReadsBackInAnyColour) {
  std::vector<std::string> expected(30, std::string(80, ' '));
  for (const auto& [row, column, colour, utf8] : {PrintCase{1, 1, 15, "Hauptmenü"},
                                                  {3, 5, 8, "Keine Fragen ausgewählt!"},
                                                  {3, 40, 1, "Lösung"},
                                                  {12, 30, 4, "ÄÖÜ äöü ß § (Diese Aktion)"},
                                                  {20, 1, 7, "0123456789!$%&/()= :.;#+-"},
                                                  {30, 75, 14, "zurück"}}) {
    screen_.SetTextColour(colour);
    screen_.PrintAt(row, column, Cp437(utf8));
    expected[row - 1].replace(column - 1, Cp437(utf8).size(), Cp437(utf8));
  }
  EXPECT_EQ(ReadScreenText(Frame()), expected);
}

TEST_F(ScreenTextTest, EveryCodeReadsAsItselfOrTheCharacterItStandsIn) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    screen_.PrintAt(1 + code / 80, 1 + code % 80, std::string(1, static_cast<char>(byte)));
    const auto read = static_cast<unsigned char>(ReadCell(Frame(), 1 + code / 80, 1 + code % 80));
    switch (SourceOf(byte)) {
      case GlyphSource::kBlank:
        EXPECT_EQ(read, ' ') << code;
        break;
      case GlyphSource::kStandIn:
        EXPECT_EQ(GlyphOf(read), GlyphOf(byte)) << code;
        EXPECT_EQ(SourceOf(read), GlyphSource::kFont) << code;
        break;
      default:
        EXPECT_EQ(read, byte) << code;
    }
  }
}

struct BoxCase {
  int x1, y1, x2, y2;  // inside the cell at row 3, column 11
  unsigned char expected;
};

TEST_F(ScreenTextTest, FilledBoxesReadAsBlockElements) {
  for (const auto& [x1, y1, x2, y2, expected] : {BoxCase{0, 0, 7, 15, 219},
                                                 {0, 8, 7, 15, 220},
                                                 {0, 0, 3, 15, 221},
                                                 {4, 0, 7, 15, 222},
                                                 {0, 0, 7, 7, 223}}) {
    FillBox(Frame(), 80, 32, 87, 47, 0);
    FillBox(Frame(), 80 + x1, 32 + y1, 80 + x2, 32 + y2, 8);
    EXPECT_EQ(static_cast<unsigned char>(ReadCell(Frame(), 3, 11)), expected);
  }
  // A box over several cells reads as a run of full blocks.
  FillBox(Frame(), 160, 64, 191, 95, 8);
  EXPECT_EQ(ReadRowText(Frame(), 5).substr(20, 4), "\xDB\xDB\xDB\xDB");
  EXPECT_EQ(ReadRowText(Frame(), 6).substr(19, 6), " \xDB\xDB\xDB\xDB ");
}

TEST_F(ScreenTextTest, CellOfMixedColoursReadsByItsShape) {
  screen_.SetTextColour(3);
  screen_.PrintAt(7, 10, Cp437("Ä"));
  for (int y = 96; y < 112; ++y)
    for (int x = 72; x < 76; ++x)
      if (Frame().Get(x, y) != 0) Frame().Set(x, y, 12);
  EXPECT_EQ(ReadCell(Frame(), 7, 10), Cp437("Ä")[0]);
}

TEST_F(ScreenTextTest, CellMatchingNoGlyphReadsAsTheMarker) {
  screen_.PrintAt(2, 1, "ab");
  Frame().Set(0, 16, 15);  // a stray dot in the corner of the 'a'
  EXPECT_EQ(ReadTrimmedRowText(Frame(), 2), std::string(1, kUnknownCell) + "b");
}

TEST_F(ScreenTextTest, TrimmedRowsAndRowsOutsideTheGrid) {
  screen_.PrintAt(4, 3, Cp437("Lösung"));
  EXPECT_EQ(ReadTrimmedRowText(Frame(), 4), "  " + Cp437("Lösung"));
  EXPECT_EQ(ReadTrimmedRowText(Frame(), 5), "");
  EXPECT_EQ(ReadRowText(Frame(), 0), "");
  EXPECT_EQ(ReadRowText(Frame(), 31), "");
  EXPECT_EQ(ReadCell(Frame(), 4, 81), ' ');
}

}  // namespace
}  // namespace drill
