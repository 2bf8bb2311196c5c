#include "quiz/ExplanationPanel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/Cp437.h"
#include "ui/Input.h"

namespace drill {
namespace {

constexpr char kCaption[] = "Erläuterung";

// The question's text begins on row 4. The panel's face ends with row 14: the
// last pixels of row 15 hold the edge of the first answer's letter button.
constexpr int kQuestionRow = 4;
constexpr int kLastRow = 14;
// As wide as the question area.
constexpr double kLeft = 2, kRight = 78;
// The face reaches half a row above the caption's row, so that the edges of
// the "OK" beside the caption stand on it.
constexpr double kAboveCaption = 1.5;
constexpr int kOkLeft = 67, kOkRight = 77;
// The lines begin where the answers' texts do.
constexpr int kLineColumn = 6;
// Below the question's text: a row for the panel's edge, the caption's row and
// a blank row before the lines; what is left of rows 4 … 14 holds the lines.
constexpr int kRowsBeforeCaption = 1;
constexpr int kRowsBeforeLines = 2;
static_assert(kLastRow - kQuestionRow + 1 - kRowsBeforeCaption - kRowsBeforeLines ==
                  kExplanationLinesBeside,
              "the rule of the course's explanations is the panel's room");

void PrintLines(Ui& ui, const Explanation& lines, int firstRow, int column) {
  for (size_t i = 0; i < lines.size() && i < ExplanationRecord::kLines; ++i) {
    ui.screen.PrintAt(firstRow + static_cast<int>(i), column,
                      std::string_view(lines[i]).substr(0, ExplanationRecord::kWidth));
  }
}

}  // namespace

ExplanationPlace PlaceExplanation(int questionLines, int explanationLines) {
  ExplanationPlace place;
  place.beside = ExplanationFitsBeside(questionLines, explanationLines);
  place.captionRow =
      place.beside ? kQuestionRow + questionLines + kRowsBeforeCaption : kQuestionRow;
  place.firstLineRow = place.captionRow + kRowsBeforeLines;
  place.panel = {kLeft, place.captionRow - kAboveCaption, kRight, kLastRow};
  place.ok = {kOkLeft, static_cast<double>(place.captionRow - 1), kOkRight,
              static_cast<double>(place.captionRow)};
  return place;
}

int QuestionTextLines(const QuestionBank& bank) {
  int used = 0;
  for (int i = 1; i <= QuestionRecord::kTextLines; ++i) {
    if (bank.QuestionLines[i].find_first_not_of(' ') != std::string::npos) used = i;
  }
  return used;
}

int DrawExplanationBeside(Ui& ui, const QuestionBank& bank, const Explanation& lines, bool withOk) {
  if (lines.empty()) return 0;
  const int count = std::min(static_cast<int>(lines.size()), ExplanationRecord::kLines);
  const ExplanationPlace place = PlaceExplanation(QuestionTextLines(bank), count);
  // The caption is printed on its own row: the panel's top is no row of the grid.
  DrawPanel(ui, place.panel, "", kRaised);
  const std::string caption = Cp437(kCaption);
  ui.screen.PrintAt(place.captionRow,
                    static_cast<int>(place.panel.c1) + CaptionOffset(place.panel, caption) + 1,
                    caption);
  PrintLines(ui, lines, place.firstLineRow, kLineColumn);
  return withOk ? DrawButton(ui, place.ok, "OK", "o") : 0;
}

void ShowExplainedSolution(QuizContext& c) {
  const Explanation& lines = QuestionExplanation(c.data, c.quiz.CurrentQuestion);
  DrawSolution(c.ui, c.data.bank);
  DrawExplanationBeside(c.ui, c.data.bank, lines, true);
  WaitForChoice(c.ui);
}

ViewButtons DrawExplainedSolution(Ui& ui, const QuestionBank& bank, const Explanation& lines,
                                  bool ownMarks) {
  const ViewButtons buttons = DrawSolution(ui, bank);
  if (ownMarks) DrawOwnMarks(ui, bank, buttons, kOwnMarkColour);
  DrawExplanationBeside(ui, bank, lines, false);
  return buttons;
}

}  // namespace drill
