// The review of an exam: each question answered wrong in the solution view,
// the trainee's own marks beside the crossed answers and the explanation at
// once; then the questions the exam never reached, counted wrong.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Cp437.h"
#include "data/Explanations.h"
#include "data/QuestionBank.h"
#include "quiz/ExamScreens.h"
#include "quiz/ExplanationPanel.h"
#include "quiz/Presentation.h"
#include "quiz/Selection.h"
#include "quiz/TaskView.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr int kTextColour = 8;
constexpr int kStatusRow = 1, kStatusColumn = 3, kAnswerColumn = 26;

enum class Step { kNone, kOn, kBack, kEnd };
// In the places of the frame's buttons, which would only move on here.
constexpr NamedButton<Step> kOn{Step::kOn, {2, 27, 12, 28}, "weiter", "w"};
constexpr NamedButton<Step> kBack{Step::kBack, {14, 27, 24, 28}, "zurück", "z"};
constexpr NamedButton<Step> kEnd{Step::kEnd, {68, 27, 78, 28}, "Ende", "e"};

// One question of the review as the exam showed it; one not reached is
// shuffled once when the review begins, so that it looks the same each time.
struct ReviewItem {
  int question = 0;
  QuestionBank shown;
  bool reached = true;
  TaskShowing task;
};

std::vector<ReviewItem> ReviewItems(Ui& ui, LearningData& data, const ExamRun& run) {
  std::vector<ReviewItem> items;
  for (const ExamMistake& m : run.mistakes) items.push_back({m.question, m.shown, true, m.task});
  for (size_t i = run.answers.size(); i < run.questions.size(); ++i) {
    QuestionBank& bank = data.bank;
    LoadQuestion(bank, run.questions[i]);
    TaskShowing task;
    if (const Task* t = CurrentTask(data, run.questions[i])) {
      task = ShowingOf(*t, TaskSeed(ui.screen));
    } else {
      PrepareAnswers(bank, ui.screen);
    }
    bank.AnswerMarks = {};
    items.push_back({run.questions[i], bank, false, task});
  }
  return items;
}

// The letters the trainee marked, "B, C", or "keine".
std::string OwnLetters(const QuestionBank& bank) {
  const AnswerLayout layout = LayOutAnswers(bank);
  std::string letters;
  for (int k = 1; k <= layout.count; ++k) {
    if (bank.AnswerMarks[layout.slot[k]] != 1) continue;
    if (!letters.empty()) letters += ", ";
    letters += static_cast<char>('A' + k - 1);
  }
  return letters.empty() ? "keine" : letters;
}

// What the trainee typed into a task: the entry, or the digits ("2 1 _ 3").
std::string OwnEntry(const TaskShowing& task) {
  if (task.task->kind == TaskKind::kCalculation) return task.entry.empty() ? "keine" : task.entry;
  std::string digits;
  for (const int d : task.digits) {
    if (!digits.empty()) digits += ' ';
    digits += d == 0 ? '_' : static_cast<char>('0' + d);
  }
  return digits;
}

// A task's solution with its explanation: below its text when both fit
// there, else in the panel over the lower part.
FrameButtons DrawTaskReview(Ui& ui, const QuestionBank& bank, const ReviewItem& item,
                            const Explanation& explanation) {
  const FrameButtons frame = DrawTaskSolution(ui, bank, item.task, item.reached).frame;
  DrawTaskExplanation(ui, bank, TaskExplanation(item.task, explanation), false);
  return frame;
}

// The free row above the question: where the review stands, and what the
// trainee answered (in the colour of their letters) or why nothing.
void DrawReviewRow(Ui& ui, const ReviewItem& item, size_t k, size_t n, const ExamRun& run) {
  ScreenServices& s = ui.screen;
  s.SetTextColour(kTextColour);
  s.PrintAt(kStatusRow, kStatusColumn, "Fehler " + std::to_string(k) + " von " + std::to_string(n));
  std::string note;
  if (item.reached && item.task.task) {
    note = "Ihre Antwort: " + OwnEntry(item.task);
  } else if (item.reached) {
    note = "Ihre Antwort: " + OwnLetters(item.shown);
  } else {
    note = Cp437(run.timeUp ? "nicht beantwortet: Zeit abgelaufen"
                            : "nicht beantwortet: Prüfung beendet");
  }
  s.SetTextColour(kOwnMarkColour);
  s.PrintAt(kStatusRow, kAnswerColumn, note);
  s.SetTextColour(kTextColour);
}

struct ReviewButtons {
  ButtonNames<Step> named;
  int enter = 0;  // "o" and Enter go on, as the "OK" in this place did
};

ReviewButtons DrawItem(Ui& ui, LearningData& data, const ReviewItem& item, size_t index,
                       size_t count, const ExamRun& run) {
  data.bank = item.shown;
  const Explanation& lines = QuestionExplanation(data, item.question);
  const FrameButtons frame = item.task.task
                                 ? DrawTaskReview(ui, data.bank, item, lines)
                                 : DrawExplainedSolution(ui, data.bank, lines, item.reached).frame;
  for (int frameButton : {frame.ok, frame.quit, frame.info}) {
    HideButton(ui, frameButton);
  }
  DrawReviewRow(ui, item, index + 1, count, run);
  ReviewButtons buttons;
  buttons.named.Draw(ui, kOn);
  if (index > 0) buttons.named.Draw(ui, kBack);
  buttons.named.Draw(ui, kEnd);
  buttons.enter = KeyOnlyButton(ui, "o");
  return buttons;
}

}  // namespace

bool HasReview(const ExamRun& run) {
  return !run.mistakes.empty() || run.answers.size() < run.questions.size();
}

void ReviewExam(Ui& ui, LearningData& data, const ExamRun& run) {
  const std::vector<ReviewItem> items = ReviewItems(ui, data, run);
  size_t index = 0;
  while (index < items.size()) {
    const ReviewButtons buttons = DrawItem(ui, data, items[index], index, items.size(), run);
    Step step = Step::kNone;
    while (step == Step::kNone) {
      const int chosen = WaitForChoice(ui, buttons.named.NumberOf(Step::kEnd));
      if (ui.screen.ShuttingDown()) return;
      step = chosen == buttons.enter ? Step::kOn : buttons.named.Which(chosen, Step::kNone);
    }
    if (step == Step::kEnd) return;
    if (step == Step::kBack) {
      index -= 1;
    } else {
      index += 1;
    }
  }
}

}  // namespace drill
