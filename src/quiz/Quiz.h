// The quiz: question after question on the learning list that the menus
// prepared, until the trainee leaves it by Quit or no question is left.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/LearningData.h"
#include "quiz/Praise.h"
#include "quiz/Presentation.h"
#include "quiz/QuizChoice.h"
#include "quiz/QuizState.h"
#include "quiz/TaskView.h"
#include "ui/Ui.h"

namespace drill {

// What the quiz works on: the screen, the learning data, the quiz's own state
// of the run, the praise texts and colours (entries 1 … 10), and the choice the
// quiz menu handed over, whose list the quiz counts its answers in.
struct QuizContext {
  Ui& ui;
  LearningData& data;
  QuizState& quiz;
  const std::array<std::string, kPraiseCount + 1>& PraiseTexts;
  const std::array<int, kPraiseCount + 1>& PraiseColours;
  QuizChoice choice{};
  // The buttons of the question view on the screen.
  ViewButtons view{};
  // The current record's task as shown (its task nullptr for a question), and
  // the buttons of its view.
  TaskShowing task{};
  TaskButtons taskView{};
  // The tasks found unavailable this quiz (by question number): never chosen again.
  std::vector<bool> unavailable{};
};

// Draws the current question or task as it stands, with the marks or what was typed.
void ShowCurrent(QuizContext& context);

// How the quiz was left.
enum class QuizEnd {
  kQuit,   // by Quit, after the progress was saved
  kEmpty,  // no question could be chosen; nothing was saved
};

// What a step of the quiz hands over to: the steps follow one another in one
// loop, never inside each other, so any number of questions leaves the stack
// as it was.
enum class QuizStep {
  kNextQuestion,  // choose, load and show the next question
  kAnswer,        // the answer loop on the question shown
  kWhatNow,       // the dialog after a second miss
  kQuit,          // left by Quit
  kEmpty,         // left without a question
};

// Runs the quiz from its first question; the quiz window is drawn. A quit
// request (the window closed, the script used up) inside it saves as Quit does,
// when there is a list to save, and is thrown on.
QuizEnd RunQuiz(QuizContext& context);

// One step and the step it hands over to; kQuit and kEmpty are not steps.
QuizStep RunQuizStep(QuizContext& context, QuizStep step);

}  // namespace drill
