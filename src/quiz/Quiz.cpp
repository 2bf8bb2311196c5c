#include "quiz/Quiz.h"

#include "quiz/AnswerCheck.h"
#include "quiz/Selection.h"

namespace drill {

QuizStep RunQuizStep(QuizContext& context, QuizStep step) {
  switch (step) {
    case QuizStep::kNextQuestion:
      return NextQuestion(context);
    case QuizStep::kAnswer:
      return AnswerLoop(context);
    case QuizStep::kWhatNow:
      return WhatNow(context);
    case QuizStep::kQuit:
    case QuizStep::kEmpty:
      break;
  }
  return step;
}

QuizEnd RunQuiz(QuizContext& context) {
  try {
    QuizStep step = QuizStep::kNextQuestion;
    // A run that is ending takes no more answers: whatever the wait saw last
    // must not count as one.
    while (step != QuizStep::kQuit && step != QuizStep::kEmpty &&
           !context.ui.screen.ShuttingDown()) {
      step = RunQuizStep(context, step);
    }
    if (step == QuizStep::kEmpty) return QuizEnd::kEmpty;
    if (step != QuizStep::kQuit && context.data.SelectedCount > 0) SaveOnQuit(context);
    return QuizEnd::kQuit;
  } catch (const QuitRequest&) {
    // Nothing a trainee answered is lost by closing the window.
    if (context.data.SelectedCount > 0) SaveOnQuit(context);
    throw;
  }
}

}  // namespace drill
