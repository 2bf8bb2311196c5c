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
#include "quiz/Praise.h"
#include "quiz/QuizState.h"
#include "ui/ListPicker.h"
#include "ui/ScreenEvents.h"
#include "ui/ScreenServices.h"
#include "ui/Ui.h"

namespace drill {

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

  // The quiz's state of the run: kept across quizzes and modes.
  QuizState quiz;

  // A missing logo is told once a run, not at every return to the main menu.
  bool logoMissingTold = false;
  // Whether the first main menu has looked for a course update to tell of.
  bool updateNoticeLooked = false;
};

// The run's working time so far, for the time log and the statistics. The clock
// does not wrap, so a run over midnight counts its whole length.
inline double RunSeconds(ProgramState& state) {
  return state.screen.ElapsedSeconds() - state.StartTime;
}

}  // namespace drill
