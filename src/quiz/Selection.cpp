#include "quiz/Selection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Cp437.h"
#include "quiz/Presentation.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

// The notice of a finished pass stands five seconds in a grooved panel.
constexpr Panel kNoticePanel{20, 10, 60, 14};
constexpr int kNoticeColumn = 22;
constexpr int kNoticeRow1 = 12;
constexpr int kNoticeRow2 = 13;
constexpr char kNoticeLine1[] = "      Sie haben nun alle Fragen";
constexpr char kNoticeLine2[] = "         einmal bearbeitet!";
constexpr double kNoticeSeconds = 5;

// Recent questions are held back from the fresh search only from this many on.
constexpr int kFreshHoldBack = 4;
// Above every count the list can hold, so that the least search always finds a
// position once a new cycle has begun.
constexpr int kAboveAnyCount = 32768;

void PassNotice(Ui& ui) {
  DrawPanel(ui, kNoticePanel, "", kRaised);
  GrooveFrame(ui, kNoticePanel.c1, kNoticePanel.r1, kNoticePanel.c2, kNoticePanel.r2);
  ui.screen.PrintAt(kNoticeRow1, kNoticeColumn, kNoticeLine1);
  ui.screen.PrintAt(kNoticeRow2, kNoticeColumn, kNoticeLine2);
  PauseForInput(ui, kNoticeSeconds);
}

bool IsRecent(const RecentList& recent, int length, int question) {
  return std::find(recent.begin() + 1, recent.begin() + 1 + length, question) !=
         recent.begin() + 1 + length;
}

// Whether the question is one that cannot be shown this run (a task without its file).
bool Skipped(const std::vector<bool>& skip, int question) {
  return question >= 0 && static_cast<size_t>(question) < skip.size() && skip[question];
}

int FreshPosition(const LearningList& list, int count, const RecentList& recent, int length,
                  const std::vector<bool>& skip) {
  for (int p = 1; p <= count; ++p) {
    if (Skipped(skip, list[p].QuestionNumber)) continue;
    if (length >= kFreshHoldBack && IsRecent(recent, length, list[p].QuestionNumber)) continue;
    if (list[p].RightCount == 0) return p;
  }
  return 0;
}

// The fewest right first answers among the positions not recent and not resting;
// ties go to the lowest position.
int LeastPosition(const LearningList& list, int count, const RecentList& recent, int length,
                  const std::vector<bool>& skip) {
  int chosen = 0;
  int candidate = kAboveAnyCount;
  for (int p = 1; p <= count; ++p) {
    const int right = list[p].RightCount;
    if (right < 0 || IsRecent(recent, length, list[p].QuestionNumber)) continue;
    if (Skipped(skip, list[p].QuestionNumber)) continue;
    if (right < candidate) {
      chosen = p;
      candidate = right;
    }
  }
  return chosen;
}

void BeginNewCycle(LearningList& list, int count) {
  for (int p = 1; p <= count; ++p) {
    list[p].RightCount = static_cast<int16_t>(std::abs(static_cast<int>(list[p].RightCount)));
  }
}

void PutInFront(RecentList& recent, int length, int question) {
  for (int g = length; g >= 2; --g) recent[g] = recent[g - 1];
  recent[1] = question;
}

}  // namespace

int RecentLength(int selectedCount) {
  return std::clamp(selectedCount - 2, 0, kRecentEntries);
}

int AdaptivePosition(const LearningList& list, int selectedCount, const RecentList& recent,
                     const std::vector<bool>& skip) {
  const int count = std::clamp(selectedCount, 0, kMaxListLength);
  const int length = RecentLength(count);
  const int fresh = FreshPosition(list, count, recent, length, skip);
  return fresh != 0 ? fresh : LeastPosition(list, count, recent, length, skip);
}

void AdaptivePick(LearningList& list, int selectedCount, QuizState& quiz,
                  const std::vector<bool>& skip) {
  const int count = std::clamp(selectedCount, 0, kMaxListLength);
  if (count == 0) {
    quiz.CurrentQuestion = 0;
    return;
  }
  int p = AdaptivePosition(list, count, quiz.RecentQuestions, skip);
  if (p == 0) {
    // Every position that may be chosen rests: a new cycle begins, and then a
    // position not recent is always found (at most count − 2 are recent).
    BeginNewCycle(list, count);
    p = AdaptivePosition(list, count, quiz.RecentQuestions, skip);
  }
  // Only a list that names a question twice can have every position recent;
  // the least answered one is asked then, never no question.
  if (p == 0) p = LeastPosition(list, count, quiz.RecentQuestions, 0, {});
  quiz.CurrentQuestion = list[p].QuestionNumber;
  PutInFront(quiz.RecentQuestions, RecentLength(count), quiz.CurrentQuestion);
}

void SequentialPick(Ui& ui, const LearningList& list, QuizState& quiz) {
  quiz.LessonPosition += 1;
  if (quiz.LessonPosition > kMaxListLength || list[quiz.LessonPosition].QuestionNumber == 0) {
    quiz.LessonPosition = 1;
    PassNotice(ui);
  }
  quiz.CurrentQuestion = list[quiz.LessonPosition].QuestionNumber;
}

namespace {

// So many picks find a record that can be asked, or there is none on the
// list: every position once, and the recent ones again.
int MostPicks(const QuizChoice& choice) {
  return std::clamp(choice.SelectedCount, 0, kMaxListLength) + kRecentEntries + 1;
}

}  // namespace

uint64_t TaskSeed(ScreenServices& screen) {
  constexpr float kSpan = 1 << 24;
  const auto high = static_cast<uint64_t>(screen.Random() * kSpan);
  return high << 24 | static_cast<uint64_t>(screen.Random() * kSpan);
}

QuizStep NextQuestion(QuizContext& c) {
  LearningData& data = c.data;
  // A task whose file is missing or of another bank is skipped; the data's
  // events have said why once.
  for (int pick = 0; pick < MostPicks(c.choice); ++pick) {
    if (c.choice.Mode == QuizMode::kLessons) {
      SequentialPick(c.ui, c.choice.LearningList, c.quiz);
    } else {
      AdaptivePick(c.choice.LearningList, c.choice.SelectedCount, c.quiz, c.unavailable);
    }
    if (c.quiz.CurrentQuestion == 0) return QuizStep::kEmpty;
    LoadQuestion(data.bank, c.quiz.CurrentQuestion);
    c.quiz.TriedOnce = false;
    c.task = {};
    if (!RecordIsTask(data.bank)) {
      PrepareAnswers(data.bank, c.ui.screen);
      c.view = ShowQuestion(c.ui, data.bank);
      return QuizStep::kAnswer;
    }
    if (const Task* task = CurrentTask(data, c.quiz.CurrentQuestion)) {
      c.task = ShowingOf(*task, TaskSeed(c.ui.screen));
      c.taskView = ShowTask(c.ui, data.bank, c.task);
      return QuizStep::kAnswer;
    }
    c.unavailable.resize(QuestionBank::kMaxQuestions + 1);
    c.unavailable[c.quiz.CurrentQuestion] = true;
  }
  c.quiz.CurrentQuestion = 0;
  return QuizStep::kEmpty;
}

}  // namespace drill
