// The praise after a right first answer: ten texts, each in its own colour.
#pragma once

#include <array>
#include <string>

#include "base/Cp437.h"

namespace drill {

inline constexpr int kPraiseCount = 10;

// The praise after a right first answer, entries 1 … 10 (0 unused).
struct PraiseTable {
  std::array<std::string, kPraiseCount + 1> texts;  // code page 437
  std::array<int, kPraiseCount + 1> colours{};
};

inline PraiseTable MakePraiseTable() {
  struct Praise {
    const char* text;
    int colour;
  };
  // The 14 leading blanks are part of each text.
  static constexpr Praise kPraise[kPraiseCount] = {
      {"              Jabbadabbadu... Richtig!", 1},
      {"              So ist's fein...", 9},
      {"              Weiter so!", 3},
      {"              Hurra! Hurra! Hurra!", 5},
      {"              Sie haben die Frage richtig beantwortet!", 9},
      {"              Das war richtig!", 3},
      {"              Korrekt! Toll! Super!", 13},
      {"              Oberaffengail.... Das war richtig!", 2},
      {"              You are the best...", 13},
      {"              Wundervoll du kleiner Schlingel...", 1},
  };
  PraiseTable table;
  for (int i = 1; i <= kPraiseCount; ++i) {
    table.texts[i] = Cp437(kPraise[i - 1].text);
    table.colours[i] = kPraise[i - 1].colour;
  }
  return table;
}

}  // namespace drill
