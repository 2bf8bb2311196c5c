#include "quiz/Presentation.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "ui/Input.h"
#include "ui/MainFrame.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr int kExchanges = 3;
constexpr int kCompactionPasses = 10;

// The question text stands on rows 4 … 13 from column 4.
constexpr int kQuestionRow = 4;
constexpr int kQuestionColumn = 4;
// The first head line stands on row 16; one empty row separates the answers.
constexpr int kFirstHeadRow = 16;
constexpr int kAnswerGap = 1;
constexpr int kAnswerColumn = 6;
// The frame's buttons stand on rows 27 and 28: an answer stays above them.
constexpr int kLastAnswerRow = 26;
// The letter buttons stand at columns 2 … 3, over the head row and the row above it.
constexpr int kLetterLeft = 2;
constexpr int kLetterRight = 3;
// The question view shows 74 characters of a continuation line, the solution 70.
constexpr size_t kQuestionLineWidth = 74;
constexpr size_t kSolutionLineWidth = 70;
// The cross stands this far inside the hit rectangle, on the button's face.
constexpr double kCrossInset = 4;
// The ring of a trainee's own mark stands just inside the hit rectangle.
constexpr double kRingInset = 1;

Panel LetterPanel(int headRow) {
  return {kLetterLeft, static_cast<double>(headRow - 1), kLetterRight,
          static_cast<double>(headRow)};
}

bool BeginsWithText(const std::string& line) {
  return !line.empty() && line[0] != ' ';
}

struct ViewStyle {
  char firstLetter;
  size_t lineWidth;
  bool marks;  // the user's crosses, or (in the solution) the right answers
};

constexpr ViewStyle kQuestionView{'a', kQuestionLineWidth, true};
constexpr ViewStyle kSolutionView{'A', kSolutionLineWidth, false};

// The question text, its answers and their buttons.
ViewButtons DrawView(Ui& ui, const QuestionBank& bank, const ViewStyle& style,
                     AnswerLayout& layout) {
  ScreenServices& screen = ui.screen;
  ViewButtons buttons;
  buttons.frame = DrawMainFrame(ui);
  for (int i = 1; i <= QuestionRecord::kTextLines; ++i) {
    screen.Locate(kQuestionRow + i - 1, kQuestionColumn);
    screen.PrintLine(bank.QuestionLines[i]);
  }
  layout = LayOutAnswers(bank);
  buttons.answers = layout.count;
  for (int k = 1; k <= layout.count; ++k) {
    const auto& lines = bank.AnswerLines[layout.slot[k]];
    const int row = layout.headRow[k];
    screen.PrintAt(row, kAnswerColumn, std::string_view(lines[1]).substr(1));
    const std::string letter(1, static_cast<char>(style.firstLetter + k - 1));
    buttons.answer[k] = DrawButton(ui, LetterPanel(row), letter, letter);
    if (style.marks && bank.AnswerMarks[layout.slot[k]] == 1) DrawCross(ui, buttons.answer[k]);
    for (int l = 2; l <= kAnswerLines; ++l) {
      if (layout.lineRow[k][l] == 0) continue;
      screen.PrintAt(layout.lineRow[k][l], kAnswerColumn,
                     std::string_view(lines[l]).substr(0, style.lineWidth));
    }
  }
  return buttons;
}

}  // namespace

int RandomSlot(ScreenServices& screen) {
  const int slot = static_cast<int>(screen.Random() * static_cast<float>(kAnswerSlots)) + 1;
  return std::min(slot, kAnswerSlots);
}

void PrepareAnswers(QuestionBank& bank, ScreenServices& screen) {
  auto& slots = bank.AnswerLines;
  for (int i = 0; i < kExchanges; ++i) {
    const int r1 = RandomSlot(screen);
    const int r2 = RandomSlot(screen);
    std::swap(slots[r1], slots[r2]);
  }
  const std::string blanks(QuestionRecord::kLineWidth, ' ');
  for (int pass = 0; pass < kCompactionPasses; ++pass) {
    for (int k = 1; k < kAnswerSlots; ++k) {
      if (BeginsWithText(slots[k][1])) continue;
      for (int l = 1; l <= kAnswerLines; ++l) {
        slots[k][l] = std::move(slots[k + 1][l]);
        slots[k + 1][l] = blanks;
      }
    }
  }
}

bool IsRightAnswer(const QuestionBank& bank, int slot) {
  const std::string& head = bank.AnswerLines[slot][1];
  return !head.empty() && head[0] == kRightMarker;
}

bool SlotShown(const QuestionBank& bank, int slot) {
  return BeginsWithText(bank.AnswerLines[slot][1]);
}

bool LineShown(const QuestionBank& bank, int slot, int line) {
  return BeginsWithText(bank.AnswerLines[slot][line]);
}

AnswerLayout LayOutAnswers(const QuestionBank& bank) {
  AnswerLayout layout;
  int row = kFirstHeadRow;
  for (int k = 1; k <= kAnswerSlots; ++k) {
    if (!SlotShown(bank, k)) continue;
    int lines = 0;
    std::array<int, kAnswerLines + 1> lineRow{};
    for (int l = 2; l <= kAnswerLines; ++l) {
      if (LineShown(bank, k, l)) lineRow[l] = row + 1 + lines++;
    }
    if (row + lines > kLastAnswerRow) break;
    layout.count += 1;
    layout.slot[layout.count] = k;
    layout.headRow[layout.count] = row;
    layout.lineRow[layout.count] = lineRow;
    row += 1 + lines + kAnswerGap;
  }
  return layout;
}

int ViewButtons::AnswerOf(int button) const {
  for (int k = 1; k <= answers; ++k) {
    if (answer[k] == button) return k;
  }
  return 0;
}

ViewButtons ShowQuestion(Ui& ui, const QuestionBank& bank) {
  AnswerLayout layout;
  return DrawView(ui, bank, kQuestionView, layout);
}

void ShowSolution(Ui& ui, const QuestionBank& bank) {
  DrawSolution(ui, bank);
  WaitForChoice(ui);
}

ViewButtons DrawSolution(Ui& ui, const QuestionBank& bank) {
  AnswerLayout layout;
  const ViewButtons buttons = DrawView(ui, bank, kSolutionView, layout);
  for (int k = 1; k <= layout.count; ++k) {
    if (IsRightAnswer(bank, layout.slot[k])) DrawCross(ui, buttons.answer[k]);
  }
  return buttons;
}

void DrawOwnMarks(Ui& ui, const QuestionBank& bank, const ViewButtons& view, int colour) {
  ScreenServices& screen = ui.screen;
  const AnswerLayout layout = LayOutAnswers(bank);
  const int textColour = screen.TextColour();
  for (int k = 1; k <= layout.count && k <= view.answers; ++k) {
    const int slot = layout.slot[k];
    if (bank.AnswerMarks[slot] != 1) continue;
    screen.SetTextColour(colour);
    screen.PrintAt(layout.headRow[k], kLetterRight,
                   std::string(1, static_cast<char>(kSolutionView.firstLetter + k - 1)));
    screen.SetTextColour(textColour);
    if (IsRightAnswer(bank, slot)) DrawCross(ui, view.answer[k]);
    // A ring in the same colour round the button, outside its edges.
    const ButtonEntry& e = ui.buttons.entries[view.answer[k]];
    screen.Box(e.x1 + kRingInset, e.y1 + kRingInset, e.x2 - kRingInset, e.y2 - kRingInset, colour);
  }
}

void DrawCross(Ui& ui, int button) {
  const ButtonEntry& e = ui.buttons.entries[button];
  const double d = kCrossInset;
  ui.screen.Line(e.x1 + d, e.y1 + d, e.x2 - d, e.y2 - d);
  ui.screen.Line(e.x2 - d, e.y1 + d, e.x1 + d, e.y2 - d);
}

}  // namespace drill
