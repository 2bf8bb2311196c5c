// The question view and the solution view of the current question: the answer
// slots shuffled once per question, the question text, the answers with a
// letter button in front of each, and a cross on every marked answer.
#pragma once

#include <array>

#include "data/QuestionBank.h"
#include "ui/MainFrame.h"
#include "ui/Ui.h"

namespace drill {

inline constexpr int kAnswerSlots = QuestionRecord::kAnswerSlots;
inline constexpr int kAnswerLines = QuestionRecord::kAnswerLines;

// A slot number 1 … 5, each equally likely.
int RandomSlot(ScreenServices& screen);

// Three exchanges of random slots, then ten passes that move the empty slots
// behind the shown ones. Once after each load, never on a redraw.
void PrepareAnswers(QuestionBank& bank, ScreenServices& screen);

// Where the answers of the current question stand. The shown slots stand
// first after PrepareAnswers, so the k-th answer is slot k. An answer that
// would reach the rows of the frame's buttons is not drawn, and neither is
// any after it.
struct AnswerLayout {
  int count = 0;                                // answers 1 … count are drawn
  std::array<int, kAnswerSlots + 1> slot{};     // the slot of the k-th answer
  std::array<int, kAnswerSlots + 1> headRow{};  // the row of its head line
  // The row of its continuation line l, 0 when that line is not shown.
  std::array<std::array<int, kAnswerLines + 1>, kAnswerSlots + 1> lineRow{};
};
AnswerLayout LayOutAnswers(const QuestionBank& bank);

// The marker of a right answer.
inline constexpr char kRightMarker = '+';
bool IsRightAnswer(const QuestionBank& bank, int slot);

// A slot is shown when its marker is not a blank, a line when it begins with no blank.
bool SlotShown(const QuestionBank& bank, int slot);
bool LineShown(const QuestionBank& bank, int slot, int line);

// The buttons of a view, as its drawing numbered them: the frame's, and the
// letter button of each answer drawn.
struct ViewButtons {
  FrameButtons frame;
  int answers = 0;                             // answers 1 … answers have a button
  std::array<int, kAnswerSlots + 1> answer{};  // the button of the k-th answer
  // The answer k whose letter button has the number `button`, or 0.
  int AnswerOf(int button) const;
};

// The question view: the frame, the question, the answers with their letter
// buttons and a cross on every marked one.
ViewButtons ShowQuestion(Ui& ui, const QuestionBank& bank);
// The solution view, with a cross on every right answer; returns after one input.
void ShowSolution(Ui& ui, const QuestionBank& bank);
// The solution view drawn, without the wait.
ViewButtons DrawSolution(Ui& ui, const QuestionBank& bank);
// The trainee's own marks in a view drawn by DrawSolution: the letter of each
// marked answer in `colour` with a ring of it round the button, a right
// answer's cross drawn again over the letter.
void DrawOwnMarks(Ui& ui, const QuestionBank& bank, const ViewButtons& view, int colour);
// The cross over button n, corner to corner of its face.
void DrawCross(Ui& ui, int button);

}  // namespace drill
