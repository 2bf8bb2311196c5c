// The exam (Prüfungssimulation): a fixed number of questions drawn at random
// from the chosen complexes, a time limit of two minutes a question, one try
// for each question without praise or solution, and at the end the points and
// the mark on the chambers' 100-point scale, the last exams from pruefung.log
// and a walk through the mistakes. Its answers count in stat.dat like any other.
#pragma once

#include <vector>

#include "data/ExamLog.h"
#include "data/LearningData.h"
#include "quiz/QuizChoice.h"
#include "quiz/TaskView.h"
#include "ui/Ui.h"

namespace drill {

inline constexpr int kExamSizes[] = {10, 20, 30, 40, 60};
inline constexpr int kDefaultExamSize = 30;
inline constexpr int kExamSecondsPerQuestion = 120;

// The questions that can be asked: a task whose file is missing or of another
// bank is left out (the data's events say why once).
std::vector<int> AskableQuestions(LearningData& data, const std::vector<int>& questions);

// `size` question numbers of positions 1 … selectedCount of the list, drawn at
// random without repetition (all of them, in random order, when there are fewer).
std::vector<int> DrawExamQuestions(const LearningList& list, int selectedCount, int size,
                                   ScreenServices& screen);

// The next size up or down the list of sizes, staying at its ends.
int NextExamSize(int size, int step);

// What the confirmation panel decided.
struct ExamChoice {
  bool start = false;
  int size = kDefaultExamSize;
};
// The panel before the exam: the number of questions (the arrows or the hotkeys
// 1, 2, 3, 4, 6), the time it gives, "Starten" (s, Enter) and "Abbruch" (a).
ExamChoice ConfirmExam(Ui& ui, int available);

// The exam on the learning list that the quiz menu prepared in `exam`, from the
// confirmation to the return to the main menu. A quit request inside it saves
// the answers given, logs the exam as ended early and is thrown on.
void RunExam(Ui& ui, LearningData& data, const QuizChoice& exam);

// A question answered wrong, as it was shown, for the review.
struct ExamMistake {
  int question = 0;
  QuestionBank shown;
  TaskShowing task;  // a task as shown and typed; its task nullptr for a question
};

// The state of an exam under way, for the question screens and the tests.
struct ExamRun {
  std::vector<int> questions;       // the question numbers, in the order asked
  std::vector<ExamAnswer> answers;  // one for each question answered
  std::vector<ExamMistake> mistakes;
  double started = 0;   // ElapsedSeconds
  double deadline = 0;  // ElapsedSeconds
  bool endedEarly = false;
  bool timeUp = false;
};

// The record of a finished or ended exam: unanswered questions count wrong.
ExamRecord RecordOf(const ExamRun& run, ScreenServices& screen);

}  // namespace drill
