#include "app/Restart.h"

#include "app/MainMenu.h"
#include "app/Startup.h"
#include "ui/MainFrame.h"

namespace drill {
namespace {

// One question of the quiz. The quiz is still to come: until then a prepared
// mode comes straight back to the restart loop.
QuizStep NextQuestion(ProgramState& /*state*/) {
  return QuizStep::kLeave;
}

void RunQuiz(ProgramState& state) {
  QuizStep step = QuizStep::kNextQuestion;
  while (step == QuizStep::kNextQuestion) step = NextQuestion(state);
}

}  // namespace

void Restart(ProgramState& state) {
  for (;;) {
    SetUpScreen(state);
    if (MainMenu(state) == MenuResult::kQuit) return;
    DrawMainFrame(state.ui);
    RunQuiz(state);
  }
}

void EndRun(ProgramState& state) {
  if (state.runEnded) return;
  state.runEnded = true;
  MarkChosenLessons(state.data);
  AppendRunTime(state.data, static_cast<float>(RunSeconds(state)));
  state.screen.TextMode();
}

}  // namespace drill
