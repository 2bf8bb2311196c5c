// A screen on the scripted device, for tests that draw and wait.
#pragma once

#include <string>

#include "platform/ScriptDevice.h"
#include "base/Cp437.h"
#include "ui/ScreenServices.h"
#include "ui/ScreenText.h"
#include "ui/Ui.h"

namespace drill {

struct ScreenFixture {
  ScreenFixture() : screen(device), ui(screen) {
    screen.OpenGraphics();
    screen.SetPalette(0, 0x323232);
    screen.SetTextColour(8);
  }

  // Row r (1–30) as UTF-8, trailing blanks dropped.
  std::string Row(int r) const { return Utf8(ReadTrimmedRowText(screen.Frame(), r)); }
  // Columns c1 … c2 of row r as UTF-8.
  std::string Cells(int r, int c1, int c2) const {
    return Utf8(ReadRowText(screen.Frame(), r).substr(c1 - 1, c2 - c1 + 1));
  }
  int Pixel(int x, int y) const { return screen.Frame().Get(x, y); }

  ScriptDevice device;
  ScreenServices screen;
  Ui ui;
};

}  // namespace drill
