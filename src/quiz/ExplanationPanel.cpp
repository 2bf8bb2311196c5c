#include "quiz/ExplanationPanel.h"

#include <algorithm>

#include "base/Cp437.h"
#include "ui/Input.h"

namespace drill {
namespace {

constexpr char kCaption[] = "Erläuterung";

// The question's text stands on rows 4 … 13 from column 4.
constexpr int kQuestionRow = 4, kQuestionRows = QuestionRecord::kTextLines, kQuestionColumn = 4;
constexpr int kBesideColour = 1;

void PrintLines(Ui& ui, const Explanation& lines, int firstRow, int column) {
  for (size_t i = 0; i < lines.size() && i < ExplanationRecord::kLines; ++i) {
    ui.screen.PrintAt(firstRow + static_cast<int>(i), column,
                      std::string_view(lines[i]).substr(0, ExplanationRecord::kWidth));
  }
}

// The number of the question's last line that holds more than blanks.
int UsedQuestionLines(const QuestionBank& bank) {
  int used = 0;
  for (int i = 1; i <= kQuestionRows; ++i) {
    if (bank.QuestionLines[i].find_first_not_of(' ') != std::string::npos) used = i;
  }
  return used;
}

}  // namespace

int DrawExplanation(Ui& ui, const Explanation& lines) {
  ClearButtons(ui);
  DrawPanel(ui, kExplanationPanel, Cp437(kCaption), kRaised);
  const int ok = DrawButton(ui, kExplanationOkPanel, "OK", "o");
  PrintLines(ui, lines, kExplanationFirstRow, kExplanationColumn);
  return ok;
}

ViewButtons DrawExplainedSolution(Ui& ui, const QuestionBank& bank, const Explanation& lines,
                                  bool ownMarks) {
  const ViewButtons buttons = DrawSolution(ui, bank);
  if (ownMarks) DrawOwnMarks(ui, bank, buttons, kOwnMarkColour);
  if (lines.empty()) return buttons;
  const int shown = std::min(static_cast<int>(lines.size()), ExplanationRecord::kLines);
  const int first = UsedQuestionLines(bank) + 2;
  if (first - 1 + shown <= kQuestionRows) {
    ScreenServices& s = ui.screen;
    const int colour = s.TextColour();
    s.SetTextColour(kBesideColour);
    PrintLines(ui, lines, kQuestionRow + first - 1, kQuestionColumn);
    s.SetTextColour(colour);
  } else {
    DrawPanel(ui, kExplanationPanel, Cp437(kCaption), kRaised);
    PrintLines(ui, lines, kExplanationFirstRow, kExplanationColumn);
  }
  return buttons;
}

void ExplainSolution(QuizContext& c) {
  Ui& ui = c.ui;
  const Explanation& lines = QuestionExplanation(c.data, c.quiz.CurrentQuestion);
  if (lines.empty()) return;
  const int ok = DrawExplanation(ui, lines);
  while (WaitForChoice(ui) != ok) {
  }
}

}  // namespace drill
