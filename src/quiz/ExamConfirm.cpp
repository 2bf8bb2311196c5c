// The panel before the exam: the number of questions and the time it gives.
#include <algorithm>
#include <iterator>
#include <string>

#include "base/Cp437.h"
#include "quiz/ExamScreens.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr Panel kScreenBack{1, 0, 80, 30};
constexpr Panel kConfirmPanel{10, 6, 70, 22};
constexpr int kConfirmColumn = 13;
constexpr int kConfirmTitleRow = 8, kSizeHelpRow = 10, kChosenRow = 15, kShortRow = 16;
constexpr size_t kLineWidth = 56;
constexpr Panel kStartButton{12, 19, 24, 20};
constexpr Panel kCancelButton{56, 19, 68, 20};
// The size buttons 10 … 60 side by side, their hotkeys the first digit.
constexpr double kSizeLeft = 12, kSizeRow = 12, kSizeWidth = 5, kSizeStep = 7;
// The frame round the chosen size, this far outside its button's face.
constexpr double kChosenInset = 6;
constexpr int kChosenColour = 1;

constexpr Panel SizePanel(int i) {
  const double c1 = kSizeLeft + kSizeStep * i;
  return {c1, kSizeRow, c1 + kSizeWidth, kSizeRow + 1};
}

// The panel's buttons by name: a size by its number of questions.
constexpr int kStart = -1, kCancel = -2, kNoChoice = 0;
constexpr NamedButton<int> kConfirmButtons[] = {
    {10, SizePanel(0), "10", "1"},
    {20, SizePanel(1), "20", "2"},
    {30, SizePanel(2), "30", "3"},
    {40, SizePanel(3), "40", "4"},
    {60, SizePanel(4), "60", "6"},
    {kStart, kStartButton, "Starten", "s"},
    {kCancel, kCancelButton, "Abbruch", "a"},
};

int SizeIndex(int size) {
  const auto* at = std::find(std::begin(kExamSizes), std::end(kExamSizes), size);
  return static_cast<int>(at - std::begin(kExamSizes));
}

void FrameSize(Ui& ui, int size, int colour) {
  const Panel p = SizePanel(SizeIndex(size));
  ui.screen.Box(p.c1 * 8 - kChosenInset - 4, p.r1 * 16 - kChosenInset - 4,
                p.c2 * 8 + kChosenInset + 4, p.r2 * 16 + kChosenInset + 4, colour);
}

void DrawChosenSize(Ui& ui, int size, int available) {
  const int asked = std::min(size, available);
  const int minutes = asked * kExamSecondsPerQuestion / 60;
  ScreenServices& s = ui.screen;
  s.PrintAt(kChosenRow, kConfirmColumn,
            PaddedText(Cp437("Fragen: " + std::to_string(asked) + ", Zeit: " +
                             std::to_string(minutes) + " Minuten (2 Minuten je Frage)"),
                       kLineWidth));
  const std::string shortLine =
      available < size ? "Die Auswahl enthält nur " + std::to_string(available) + " Fragen." : "";
  s.PrintAt(kShortRow, kConfirmColumn, PaddedText(Cp437(shortLine), kLineWidth));
}

struct ConfirmButtons {
  ButtonNames<int> named;
  int enter = 0;  // Enter counts as "o": here it starts the exam, with no rectangle to click
};

ConfirmButtons DrawConfirm(Ui& ui) {
  ClearButtons(ui);
  DrawPanel(ui, kScreenBack, "", kRaised);
  DrawPanel(ui, kConfirmPanel, "", kRaised);
  ScreenServices& s = ui.screen;
  s.PrintAt(kConfirmTitleRow, kConfirmColumn, Cp437("Prüfungssimulation"));
  s.PrintAt(kSizeHelpRow, kConfirmColumn,
            Cp437("Anzahl der Fragen (Pfeiltasten oder 1, 2, 3, 4, 6):"));
  ConfirmButtons buttons;
  buttons.named.Draw(ui, kConfirmButtons);
  buttons.enter = KeyOnlyButton(ui, "o");
  return buttons;
}

}  // namespace

int NextExamSize(int size, int step) {
  const int last = static_cast<int>(std::size(kExamSizes)) - 1;
  return kExamSizes[std::clamp(SizeIndex(size) + step, 0, last)];
}

ExamChoice ConfirmExam(Ui& ui, int available) {
  ExamChoice choice;
  const ConfirmButtons buttons = DrawConfirm(ui);
  const int cancel = buttons.named.NumberOf(kCancel);
  FrameSize(ui, choice.size, kChosenColour);
  DrawChosenSize(ui, choice.size, available);
  for (;;) {
    // The sizes stand in a row: Left and Right step along it as Down and Up do.
    const int number = WaitForChoice(ui, {.sideways = true}, cancel);
    if (ui.screen.ShuttingDown()) return {};
    const int chosen = number == buttons.enter ? kStart : buttons.named.Which(number, kNoChoice);
    int size = choice.size;
    if (chosen == kStart) {
      choice.start = true;
      return choice;
    }
    if (chosen == kCancel) return {};
    if (chosen > 0) size = chosen;
    if (chosen == kNoChoice && ui.input.ArrowUp) size = NextExamSize(size, 1);
    if (chosen == kNoChoice && ui.input.ArrowDown) size = NextExamSize(size, -1);
    if (size == choice.size) continue;
    FrameSize(ui, choice.size, 0);
    choice.size = size;
    FrameSize(ui, choice.size, kChosenColour);
    DrawChosenSize(ui, choice.size, available);
  }
}

}  // namespace drill
