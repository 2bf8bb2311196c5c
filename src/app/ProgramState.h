// The state of one run of the trainer: every table the screens share lives here,
// created at start-up and kept until the program ends.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "data/Catalogue.h"
#include "data/LearningList.h"
#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "data/SafeFile.h"
#include "platform/Device.h"
#include "base/Cp437.h"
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
  explicit ProgramState(Device& device, std::string dataPath = "") : screen(device) {
    bank.DataPath = std::move(dataPath);
    PraiseTable praise = MakePraiseTable();
    PraiseTexts = std::move(praise.texts);
    PraiseColours = praise.colours;
  }

  ScreenServices screen;
  // The bank also holds DataPath, the prefix of every data file name.
  QuestionBank bank;

  // The clock reading (ElapsedSeconds, which does not wrap at midnight) at the
  // start of a normal run; RunSeconds measures from it.
  double StartTime = 0;

  // The button table, the input state and the colour settings (ShadowColour,
  // LightColour, AccentColour) of the panel and quiz drawings.
  Ui ui{screen};

  // Entries 1 … 10 (0 unused); the texts are code page 437.
  std::array<std::string, kPraiseCount + 1> PraiseTexts;
  std::array<int, kPraiseCount + 1> PraiseColours{};

  // The learning data: the list the quiz works through, the counts of stat.dat,
  // the catalogue being worked on and what was chosen from it. The types are
  // named in full, as the members bear the names of their types.
  drill::LearningList LearningList{};
  drill::AnswerStats AnswerStats{};
  drill::CatalogueTable CatalogueTable{};
  // The bytes of the table's file beyond its 301 entries, written back behind them.
  std::string CatalogueOverflow;
  std::string SelectedKeys;  // the chosen Keys, each followed by "/"
  LessonPositions SelectedPositions{};
  // The state file and list length of the quiz mode chosen last.
  std::string StateFileName;
  int SelectedCount = 0;
  // Every data file is written through this; tests make writes fail here.
  FileSystem files;
};

// The run's working time so far, for the time log and the statistics. The clock
// does not wrap, so a run over midnight counts its whole length.
inline double RunSeconds(ProgramState& state) {
  return state.screen.ElapsedSeconds() - state.StartTime;
}

}  // namespace drill
