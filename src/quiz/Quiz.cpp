#include "quiz/Quiz.h"

#include "data/ProgressFiles.h"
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
  // A tab hidden mid-quiz may never come back: the answers so far are saved
  // as Quit saves them, and the quiz goes on where it stood.
  const ScreenServices::CheckpointScope checkpoint(context.ui.screen, [&context] {
    if (context.choice.SelectedCount > 0) {
      SaveProgress(context.data, context.choice.StateFileName, context.choice.LearningList);
    }
  });
  try {
    QuizStep step = QuizStep::kNextQuestion;
    while (step != QuizStep::kQuit && step != QuizStep::kEmpty) {
      step = RunQuizStep(context, step);
    }
    return step == QuizStep::kEmpty ? QuizEnd::kEmpty : QuizEnd::kQuit;
  } catch (const QuitRequest&) {
    // Nothing a trainee answered is lost by closing the window.
    if (context.choice.SelectedCount > 0) SaveOnQuit(context);
    throw;
  }
}

}  // namespace drill
