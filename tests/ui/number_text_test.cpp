// The number text of the screen and of the numeric data files.
#include <gtest/gtest.h>

#include "platform/ScriptDevice.h"
#include "base/NumberText.h"
#include "ui/ScreenServices.h"

namespace drill {
namespace {

struct NumberCase {
  float value;
  const char* text;
};

TEST(NumberTextTest, SignPlaceSevenDigitsNoLeadingZeroNoTrailingZeros) {
  for (auto [value, text] : {NumberCase{0.0f, " 0"},
                             {3.0f, " 3"},
                             {-3.0f, "-3"},
                             {.5f, " .5"},
                             {66.66f, " 66.66"},
                             {45.5f, " 45.5"},
                             {1234567.0f, " 1234567"},
                             {12345678.0f, " 1.234568E+07"},
                             {1e-8f, " 1E-08"},
                             {-0.25f, "-.25"},
                             {-0.0f, " 0"},
                             {1200.0f, " 1200"},
                             {32767.0f, " 32767"}}) {
    EXPECT_EQ(NumberText(value), text) << value;
  }
}

TEST(NumberTextTest, PrintingAddsOneBlank) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.Locate(3, 10);
  screen.PrintNumber(45.5f);
  // " 45.5" and a blank: six cells, the cursor after them.
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 16);
}

}  // namespace
}  // namespace drill
