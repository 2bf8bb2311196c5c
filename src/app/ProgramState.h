// The state of one run of the trainer: every table the screens share lives here,
// created at start-up and kept until the program ends. Nothing of a run lives
// outside it, so a test can run many programs in one process.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "base/Cp437.h"
#include "data/LearningData.h"
#include "platform/Device.h"
#include "ui/ListPicker.h"
#include "ui/ScreenEvents.h"
#include "ui/ScreenServices.h"
#include "ui/Ui.h"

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

struct ProgramState {
  // Fills the constant tables; the data path is known before any file is opened.
  explicit ProgramState(Device& device, std::string dataPath = "")
      : screen(device), data(std::move(dataPath), &events) {
    PraiseTable praise = MakePraiseTable();
    PraiseTexts = std::move(praise.texts);
    PraiseColours = praise.colours;
  }
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  ScreenServices screen;
  // The button table, the input state and the colour settings (ShadowColour,
  // LightColour, AccentColour) of the panel and quiz drawings.
  Ui ui{screen};
  // What the learning data must show, shown with the panels.
  ScreenEvents events{ui};
  LearningData data;
  // SelectionChanged, CursorIndex and TopIndex of the list picker.
  PickerState picker;

  // The clock reading (ElapsedSeconds, which does not wrap at midnight) at the
  // start of a normal run; RunSeconds measures from it.
  double StartTime = 0;

  // Entries 1 … 10 (0 unused); the texts are code page 437.
  std::array<std::string, kPraiseCount + 1> PraiseTexts;
  std::array<int, kPraiseCount + 1> PraiseColours{};

  bool runEnded = false;
  // A missing logo is told once a run, not at every return to the main menu.
  bool logoMissingTold = false;
};

// The run's working time so far, for the time log and the statistics. The clock
// does not wrap, so a run over midnight counts its whole length.
inline double RunSeconds(ProgramState& state) {
  return state.screen.ElapsedSeconds() - state.StartTime;
}

}  // namespace drill
