#include "quiz/AnswerCheck.h"

#include <string>

#include "base/Cp437.h"
#include "quiz/ExplanationPanel.h"
#include "quiz/Presentation.h"
#include "quiz/RunCounters.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

// The messages of a check stand in one raised panel, their lines on rows 9 and 11.
constexpr Panel kMessagePanel{10, 7, 70, 14};
constexpr int kFirstMessageRow = 9;
constexpr int kSecondMessageRow = 11;
constexpr int kMessageColumn = 12;
constexpr int kMissColour = 4;
constexpr int kRightAtLastColour = 9;
constexpr int kTextColour = 8;
// A message stands this long unless a key or a click ends it earlier.
constexpr double kMessageSeconds = 2;

constexpr char kFirstMissLine1[] = "Sie haben die Frage nicht richtig beantworten können!";
constexpr char kFirstMissLine2[] = "         Versuchen Sie es doch bitte nochmal...";
constexpr char kWhatNowLine1[] = "        Sie haben noch keine richtige Antwort gefunden!";
constexpr char kWhatNowLine2[] = "        Was nun?";
constexpr char kRightAtLastLine[] = "    Sie haben die Frage nun richtig beantwortet! ";
constexpr char kEightBlanks[] = "        ";

// The dialog's buttons, drawn after its ClearButtons.
enum class WhatNowChoice { kNone, kAgain, kNext, kSolution };
constexpr NamedButton<WhatNowChoice> kWhatNowButtons[] = {
    {WhatNowChoice::kAgain, {12, 12, 22, 13}, "nochmal", "n"},
    {WhatNowChoice::kNext, {25, 12, 35, 13}, "weiter", "w"},
    {WhatNowChoice::kSolution, {38, 12, 48, 13}, "Lösung", "l"},
};

// The praise panel reaches this far right of its text: columns 10 … L + 15.
constexpr int kPraisePanelExtra = 15;

// The smiley, in pixels, over the blank start of the praise text.
constexpr double kFaceX = 120, kFaceY = 160, kFaceRadius = 20;
constexpr double kEyeY = 155, kLeftEyeX = 111, kRightEyeX = 129, kEyeRadius = 3;
constexpr int kEyeColour = 13;
constexpr double kNoseTop = 157, kNoseBottom = 165;
// The mouth is the lower part of a circle around a point above the face's centre.
constexpr double kMouthY = 150, kMouthRadius = 20, kMouthStart = 4.2, kMouthEnd = 5.3;

void Message(Ui& ui, int colour, const char* line1, const char* line2) {
  ScreenServices& screen = ui.screen;
  DrawPanel(ui, kMessagePanel, "", kRaised);
  screen.SetTextColour(colour);
  screen.PrintAt(kFirstMessageRow, kMessageColumn, Cp437(line1));
  screen.PrintAt(kSecondMessageRow, kMessageColumn, Cp437(line2));
  screen.SetTextColour(kTextColour);
}

QuizStep Praise(QuizContext& c) {
  ScreenServices& screen = c.ui.screen;
  const int k = static_cast<int>(screen.Random() * static_cast<float>(kPraiseCount)) + 1;
  const std::string& text = c.PraiseTexts[k];
  const double right = static_cast<double>(text.size()) + kPraisePanelExtra;
  DrawPanel(c.ui, {kMessagePanel.c1, kMessagePanel.r1, right, kMessagePanel.r2}, "", kRaised);
  screen.SetTextColour(c.PraiseColours[k]);
  screen.PrintAt(kFirstMessageRow, kMessageColumn, text);
  screen.PrintAt(kSecondMessageRow, kMessageColumn, kEightBlanks);
  // After the texts, so that their blanks do not cover it.
  DrawSmiley(c.ui);
  screen.SetTextColour(kTextColour);
  CountRight(c);
  PauseForInput(c.ui, kMessageSeconds);
  return QuizStep::kNextQuestion;
}

QuizStep RightAtLast(QuizContext& c) {
  Message(c.ui, kRightAtLastColour, kRightAtLastLine, kEightBlanks);
  CountWrong(c);
  PauseForInput(c.ui, kMessageSeconds);
  return QuizStep::kNextQuestion;
}

QuizStep FirstMiss(QuizContext& c) {
  c.quiz.TriedOnce = true;
  Message(c.ui, kMissColour, kFirstMissLine1, kFirstMissLine2);
  PauseForInput(c.ui, kMessageSeconds);
  ShowCurrent(c);
  return QuizStep::kAnswer;
}

QuizStep Check(QuizContext& c) {
  const bool right = c.task.task ? TaskAnswerRight(c.task) : AnswerIsRight(c.data.bank);
  switch (CheckOutcome(right, c.quiz.TriedOnce)) {
    case Outcome::kPraise:
      return Praise(c);
    case Outcome::kRightAtLast:
      return RightAtLast(c);
    case Outcome::kFirstMiss:
      return FirstMiss(c);
    case Outcome::kWhatNow:
      return QuizStep::kWhatNow;
  }
  return QuizStep::kAnswer;
}

// The answer loop on a task shown: the keys type, "OK" checks.
QuizStep TaskAnswerLoop(QuizContext& c) {
  Ui& ui = c.ui;
  for (;;) {
    const int chosen = WaitForChoice(ui);
    if (chosen == c.taskView.frame.ok) return Check(c);
    if (chosen == c.taskView.frame.quit) {
      SaveOnQuit(c);
      return QuizStep::kQuit;
    }
    if (chosen == c.taskView.frame.info) {
      ShowRunCounters(ui, c.choice, c.quiz);
      ShowCurrent(c);
    } else {
      TypeIntoTask(ui, c.task, c.taskView, chosen);
    }
  }
}

// "Lösung" on a task: the right result or digits until a key or a click, then
// its explanation with the drawn numbers.
void SolveTask(QuizContext& c) {
  DrawTaskSolution(c.ui, c.data.bank, c.task, false);
  WaitForChoice(c.ui);
  const auto lines = TaskExplanation(c.task, QuestionExplanation(c.data, c.quiz.CurrentQuestion));
  if (lines.empty()) return;
  const int ok = DrawTaskExplanation(c.ui, c.data.bank, lines, true);
  while (WaitForChoice(c.ui) != ok) {
  }
}

// Every position of the current question; each question stands once in the list.
template <typename Count>
int AtCurrentPositions(QuizContext& c, Count count) {
  int positions = 0;
  for (QuestionState& row : c.choice.LearningList) {
    if (row.QuestionNumber != c.quiz.CurrentQuestion) continue;
    count(row);
    positions += 1;
  }
  return positions;
}

}  // namespace

bool AnswerIsRight(const QuestionBank& bank) {
  int right = 0, hit = 0, marked = 0;
  for (int k = 1; k <= kAnswerSlots; ++k) {
    const bool isRight = IsRightAnswer(bank, k);
    const bool isMarked = bank.AnswerMarks[k] == 1;
    right += isRight;
    hit += isRight && isMarked;
    marked += isMarked;
  }
  return right >= 1 && hit == right && marked == right;
}

Outcome CheckOutcome(bool right, bool triedOnce) {
  if (right) return triedOnce ? Outcome::kRightAtLast : Outcome::kPraise;
  return triedOnce ? Outcome::kWhatNow : Outcome::kFirstMiss;
}

void ShowCurrent(QuizContext& c) {
  if (c.task.task) {
    c.taskView = ShowTask(c.ui, c.data.bank, c.task);
  } else {
    c.view = ShowQuestion(c.ui, c.data.bank);
  }
}

QuizStep AnswerLoop(QuizContext& c) {
  Ui& ui = c.ui;
  if (c.task.task) return TaskAnswerLoop(c);
  for (;;) {
    const int chosen = WaitForChoice(ui);
    if (chosen == c.view.frame.ok) return Check(c);
    if (chosen == c.view.frame.quit) {
      SaveOnQuit(c);
      return QuizStep::kQuit;
    }
    if (chosen == c.view.frame.info) {
      ShowRunCounters(ui, c.choice, c.quiz);
      c.view = ShowQuestion(ui, c.data.bank);
    } else if (const int k = c.view.AnswerOf(chosen); k != 0) {
      // A letter left over from a question with more answers is no answer
      // here and does nothing, as it always has.
      ToggleMark(ui, c.data.bank, c.view, k);
    }
  }
}

QuizStep WhatNow(QuizContext& c) {
  Ui& ui = c.ui;
  Message(ui, kMissColour, kWhatNowLine1, kWhatNowLine2);
  CountWrong(c);
  ClearButtons(ui);
  ButtonNames<WhatNowChoice> buttons;
  buttons.Draw(ui, kWhatNowButtons);
  for (;;) {
    switch (buttons.Which(WaitForChoice(ui), WhatNowChoice::kNone)) {
      case WhatNowChoice::kAgain:
        ShowCurrent(c);
        return QuizStep::kAnswer;
      case WhatNowChoice::kNext:
        return QuizStep::kNextQuestion;
      case WhatNowChoice::kSolution:
        if (c.task.task) {
          SolveTask(c);
        } else {
          ShowExplainedSolution(c);
        }
        return QuizStep::kNextQuestion;
      case WhatNowChoice::kNone:
        break;
    }
  }
}

void ToggleMark(Ui& ui, QuestionBank& bank, const ViewButtons& view, int k) {
  const int button = view.answer[k];
  const int slot = LayOutAnswers(bank).slot[k];
  if (slot == 0) return;
  if (bank.AnswerMarks[slot] == 1) {
    // The raised panel's larger face covers the cross; the entry stays.
    const ButtonEntry& e = ui.buttons.entries[button];
    const Panel cells{(e.x1 + 8) / 8, (e.y1 + 8) / 16, (e.x2 - 8) / 8, (e.y2 - 8) / 16};
    const std::string letter(1, static_cast<char>('a' + k - 1));
    DrawPanel(ui, cells, letter, kRaised, letter);
    bank.AnswerMarks[slot] = 0;
  } else {
    DrawCross(ui, button);
    bank.AnswerMarks[slot] = 1;
  }
  WaitMouseRelease(ui);
}

void DrawSmiley(Ui& ui) {
  ScreenServices& s = ui.screen;
  const int c = ui.colours.ShadowColour;
  s.Circle(kFaceX, kFaceY, kFaceRadius, c);
  s.Circle(kLeftEyeX, kEyeY, kEyeRadius, c);
  s.Circle(kRightEyeX, kEyeY, kEyeRadius, c);
  s.Paint(kLeftEyeX, kEyeY, kEyeColour, c);
  s.Paint(kRightEyeX, kEyeY, kEyeColour, c);
  s.Line(kFaceX, kNoseTop, kFaceX, kNoseBottom, c);
  s.Arc(kFaceX, kMouthY, kMouthRadius, kMouthStart, kMouthEnd, c);
}

int CountRight(QuizContext& c) {
  const int positions = AtCurrentPositions(c, CountRightAnswer);
  c.quiz.RightThisRun += positions;
  return positions;
}

int CountWrong(QuizContext& c) {
  const int positions = AtCurrentPositions(c, CountWrongAnswer);
  c.quiz.WrongThisRun += positions;
  return positions;
}

void SaveOnQuit(QuizContext& c) {
  c.quiz.RightThisRun = 0;
  c.quiz.WrongThisRun = 0;
  SaveProgress(c.data, c.choice.StateFileName, c.choice.LearningList);
}

}  // namespace drill
