// Panels and buttons to the pixel, and the button table.
#include <gtest/gtest.h>

#include "support/ScreenFixture.h"
#include "ui/MainFrame.h"
#include "ui/Panel.h"

namespace drill {
namespace {

class PanelTest : public ::testing::Test, public ScreenFixture {
 protected:
  // Fills the screen with colour 4 so that every drawn pixel stands out.
  void SetUp() override { screen.FillBox(0, 0, 639, 479, 4); }
};

TEST_F(PanelTest, FrameOkButtonFaceCaptionUnderlineAndHitRectangle) {
  DrawPanel(ui, {2, 27, 12, 28}, "OK", kButton, "o");
  // Face x 12 … 100, y 428 … 452; the edges lie one pixel outside it.
  EXPECT_EQ(Pixel(13, 429), 0);
  EXPECT_EQ(Pixel(99, 451), 0);
  EXPECT_EQ(Pixel(11, 427), 15);   // top-left corner of the light edges
  EXPECT_EQ(Pixel(101, 453), 8);   // bottom-right corner of the shadow
  EXPECT_EQ(Pixel(100, 427), 15);  // the top line ends at + 4 …
  EXPECT_EQ(Pixel(101, 427), 4);   // … and the right line starts one pixel lower
  EXPECT_EQ(Pixel(101, 428), 8);
  EXPECT_EQ(Pixel(11, 452), 15);  // the left line ends at + 4 …
  EXPECT_EQ(Pixel(11, 453), 8);   // … above the bottom line
  EXPECT_EQ(Pixel(10, 426), 4);   // nothing outside
  EXPECT_EQ(Cells(28, 7, 8), "OK");
  for (int x = 48; x <= 56; ++x) EXPECT_EQ(Pixel(x, 448), 1) << x;
  EXPECT_NE(Pixel(47, 448), 1);
  EXPECT_NE(Pixel(57, 448), 1);
  const ButtonEntry& entry = ui.buttons.entries[1];
  EXPECT_EQ(entry.x1, 8);
  EXPECT_EQ(entry.y1, 424);
  EXPECT_EQ(entry.x2, 104);
  EXPECT_EQ(entry.y2, 456);
  EXPECT_EQ(entry.hotkey, "o");
  EXPECT_EQ(ui.buttons.NextButton, 2);
}

TEST_F(PanelTest, OkGlyphOnlyOnACaptionOfExactlyOk) {
  DrawPanel(ui, {2, 27, 12, 28}, "OK", kButton, "o");
  // X = 96, Y = 432: the tip at (77, 439), drawn white by the upper stroke
  // after the grey lower one; the stem at x = 96 is drawn dark last.
  EXPECT_EQ(Pixel(77, 439), 15);
  EXPECT_EQ(Pixel(81, 442), 7);
  EXPECT_EQ(Pixel(86, 445), 7);
  EXPECT_EQ(Pixel(86, 443), 8);
  EXPECT_EQ(Pixel(93, 433), 15);
  EXPECT_EQ(Pixel(96, 433), 8);
  EXPECT_EQ(Pixel(90, 442), 8);
  EXPECT_EQ(Pixel(88, 436), 15);
  DrawPanel(ui, {2, 27, 12, 28}, "ok", kButton, "o");
  for (auto [x, y] : {std::pair{77, 439}, {81, 442}, {86, 445}, {93, 433}, {96, 438}}) {
    EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(PanelTest, CaptionsCentreWithTheSpareColumnOnTheRight) {
  DrawPanel(ui, {11, 24, 21, 25}, Cp437("Hauptmenü"), kButton, "h");
  EXPECT_EQ(Cells(25, 12, 20), "Hauptmenü");
  EXPECT_EQ(Pixel(84, 390), 0);  // column 11 holds only the face and the edge
  for (int x = 88; x <= 96; ++x) EXPECT_EQ(Pixel(x, 400), 1) << x;
  DrawPanel(ui, {14, 27, 24, 28}, "Quit", kButton, "q");
  EXPECT_EQ(Cells(28, 18, 21), "Quit");
}

TEST_F(PanelTest, AnEmptyCaptionStillGetsItsUnderline) {
  DrawPanel(ui, {10, 5, 17, 6}, "", kButton, "");
  // c1 + floor((c2 − c1) / 2) + 1 = column 14: x 104 … 112 under row 6.
  for (int x = 104; x <= 112; ++x) EXPECT_EQ(Pixel(x, 96), 1) << x;
  EXPECT_EQ(Pixel(103, 96), 0);
  EXPECT_EQ(ui.buttons.entries[1].hotkey, "");
}

TEST_F(PanelTest, RaisedAndSunkenEdgesSwapTheirColours) {
  struct Case {
    int style;
    int top, left, right, bottom;
  };
  for (auto c : {Case{kRaised, 15, 15, 8, 8}, Case{kSunken, 8, 8, 15, 15}}) {
    screen.FillBox(0, 0, 639, 479, 4);
    DrawPanel(ui, {20, 8, 60, 15}, "", c.style);
    // Grid lines x 160 … 480, y 128 … 240; the face reaches 6 pixels out.
    EXPECT_EQ(Pixel(154, 122), 0) << c.style;
    EXPECT_EQ(Pixel(153, 121), 4) << c.style;
    EXPECT_EQ(Pixel(300, 123), c.top) << c.style;
    EXPECT_EQ(Pixel(155, 200), c.left) << c.style;
    EXPECT_EQ(Pixel(485, 200), c.right) << c.style;
    EXPECT_EQ(Pixel(300, 245), c.bottom) << c.style;
    EXPECT_EQ(ui.buttons.NextButton, 1);  // panels are no buttons
  }
}

TEST_F(PanelTest, GrooveFrameIsLightOutsideAndDarkInsideAtTopAndLeft) {
  DrawPanel(ui, {20, 8, 60, 15}, "", kRaised);
  GrooveFrame(ui, 21, 9, 59, 14);  // x 168 … 472, y 144 … 224
  EXPECT_EQ(Pixel(300, 144), 15);
  EXPECT_EQ(Pixel(168, 200), 15);
  EXPECT_EQ(Pixel(472, 200), 8);
  EXPECT_EQ(Pixel(300, 224), 8);
  EXPECT_EQ(Pixel(300, 147), 8);
  EXPECT_EQ(Pixel(171, 200), 8);
  EXPECT_EQ(Pixel(469, 200), 15);
  EXPECT_EQ(Pixel(300, 221), 15);
  EXPECT_EQ(Pixel(300, 146), 0);
}

TEST_F(PanelTest, ClearButtonsKeepsHotkeysAndTheHundredthButtonEmptiesTheTable) {
  for (int i = 1; i <= 99; ++i) DrawPanel(ui, {1, 1, 3, 2}, "x", kButton, "x");
  EXPECT_EQ(ui.buttons.NextButton, 100);
  ui.input.ChosenButton = 7;
  DrawPanel(ui, {1, 1, 3, 2}, "z", kButton, "z");
  EXPECT_EQ(ui.buttons.NextButton, 1);
  EXPECT_EQ(ui.input.ChosenButton, 0);
  EXPECT_EQ(ui.buttons.entries[100].hotkey, "z");  // only its hotkey is kept
  EXPECT_EQ(ui.buttons.entries[100].x2, 0);
  EXPECT_EQ(ui.buttons.entries[5].x2, 0);
  EXPECT_EQ(ui.buttons.entries[5].hotkey, "x");
}

TEST_F(PanelTest, MainFrameDrawsThreeButtons) {
  DrawMainFrame(ui);
  EXPECT_EQ(ui.buttons.NextButton, 4);
  EXPECT_EQ(Cells(28, 7, 8), "OK");
  EXPECT_EQ(Cells(28, 18, 21), "Quit");
  EXPECT_EQ(Cells(28, 72, 75), "Info");
  EXPECT_EQ(Pixel(3, 3), 15);     // raised background edge
  EXPECT_EQ(Pixel(11, 27), 8);    // sunken question area, top-left edge
  EXPECT_EQ(Pixel(300, 200), 0);  // face
  EXPECT_EQ(ui.buttons.entries[2].x2, 200);
}

}  // namespace
}  // namespace drill
