// A run's program state on the scripted device over a temporary data folder, for
// tests of the learning data that draw or report on the screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ProgramState.h"
#include "platform/ScriptDevice.h"
#include "support/Files.h"
#include "base/Cp437.h"
#include "ui/ScreenText.h"

namespace drill {

// Number lines as the files hold them, written out here on their own: 3 is
// " 3 \r\n", −2 is "-2 \r\n".
inline std::string NumberLines(const std::vector<int>& values) {
  std::string bytes;
  for (int v : values) bytes += (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " \r\n";
  return bytes;
}

// The values of a file of `rows` rows of `width` numbers, zero but for `set`
// (row, then the row's numbers).
inline std::vector<int> TableValues(int rows, int width,
                                    const std::vector<std::pair<int, std::vector<int>>>& set) {
  std::vector<int> values(static_cast<size_t>(rows * width), 0);
  for (const auto& [row, numbers] : set) {
    for (size_t i = 0; i < numbers.size(); ++i) values[row * width + i] = numbers[i];
  }
  return values;
}

struct DataFixture {
  DataFixture() : state(device, dir.Prefix()) {
    state.screen.OpenGraphics();
    state.screen.SetPalette(0, 0x323232);
    state.screen.SetTextColour(8);
  }

  std::string Path(std::string_view name) const { return dir.File(name).string(); }
  void Write(std::string_view name, std::string_view bytes) const {
    test::WriteFileBytes(dir.File(name), bytes);
  }
  std::optional<std::string> Read(std::string_view name) const {
    return test::ReadFileBytes(dir.File(name));
  }

  // Row r (1–30) as UTF-8, trailing blanks dropped.
  std::string Row(int r) const {
    std::string text = Utf8(ReadRowText(state.screen.Frame(), r));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Columns c1 … c2 of row r as UTF-8.
  std::string Cells(int r, int c1, int c2) const {
    return Utf8(ReadRowText(state.screen.Frame(), r).substr(c1 - 1, c2 - c1 + 1));
  }
  int Pixel(int x, int y) const { return state.screen.Frame().Get(x, y); }

  test::TempDir dir;
  ScriptDevice device;
  ProgramState state;
};

}  // namespace drill
