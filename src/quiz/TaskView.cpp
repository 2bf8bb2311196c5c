#include "quiz/TaskView.h"

#include <algorithm>

#include "base/Cp437.h"
#include "data/Explanations.h"
#include "ui/Panel.h"

namespace drill {
namespace {

// The text stands on rows 4 … 13 from column 4, as a question's.
constexpr int kTextRow = 4, kTextColumn = 4;
constexpr size_t kTextWidth = QuestionRecord::kLineWidth;
// A calculation's field on row 17, its unit after it, the trainee's own entry below.
constexpr int kFieldRow = 17, kLabelColumn = 6, kFieldColumn = 18, kUnitColumn = 33;
constexpr Panel kFieldPanel{16, 16, 31, 17};
constexpr int kOwnRow = 19;
// The rows from 16 to 26 hold the options and the statements or steps.
constexpr int kFirstRow = 16, kLastRow = 26;
constexpr int kDigitColumn = 3, kBarColumn = 4, kLineColumn = 6, kOptionTextColumn = 9;
constexpr int kOwnDigitColumn = 5;
constexpr char kNumberKeys[] = "0123456789,-\b";
constexpr char kDateKeys[] = "0123456789.\b";
constexpr char kDigitKeys[] = "123456\b";
// The explanation's panel covers the fields and the frame's buttons; below the
// text it stands in colour 1.
constexpr Panel kExplanationPanel{2, 15, 78, 29};
constexpr Panel kExplanationOk{3, 27, 13, 28};
constexpr int kExplanationRow = 18, kExplanationColumn = 6, kBesideColour = 1;
constexpr char kExplanationCaption[] = "Erläuterung";

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// The row of the shown field i.
int FieldRow(const Task& task, int i) {
  if (task.kind == TaskKind::kOrdering) return kFirstRow + 2 * i;
  const int options = static_cast<int>(task.options.size());
  const int statements = static_cast<int>(task.statements.size());
  const int gap = options + statements < kLastRow - kFirstRow + 1 ? 1 : 0;
  return kFirstRow + options + gap + i;
}

Panel FieldPanel(int row) {
  return {kDigitColumn - 1, static_cast<double>(row - 1), kBarColumn, static_cast<double>(row)};
}

void DrawText(Ui& ui, const QuestionBank& bank, const TaskShowing& showing) {
  for (int i = 1; i <= QuestionRecord::kTextLines; ++i) {
    const std::string line =
        Substituted(*showing.task, showing.variant, TrimRight(bank.QuestionLines[i]));
    ui.screen.PrintAt(kTextRow + i - 1, kTextColumn,
                      Padded(line.substr(0, kTextWidth), kTextWidth));
  }
}

void DrawEntry(Ui& ui, const TaskShowing& showing) {
  ui.screen.PrintAt(kFieldRow, kFieldColumn, Padded(showing.entry + "|", kResultFieldWidth + 1));
}

void DrawDigit(Ui& ui, const TaskShowing& showing, int i) {
  const int row = FieldRow(*showing.task, i);
  const int digit = showing.digits[i];
  ui.screen.PrintAt(row, kDigitColumn,
                    digit == 0 ? "_" : std::string(1, static_cast<char>('0' + digit)));
  ui.screen.PrintAt(row, kBarColumn, i == showing.selected ? "|" : " ");
}

// The options of a matching task, each with its number.
void DrawOptions(Ui& ui, const Task& task) {
  for (size_t o = 0; o < task.options.size(); ++o) {
    const int row = kFirstRow + static_cast<int>(o);
    ui.screen.PrintAt(row, kLineColumn, std::to_string(task.options[o].number) + ":");
    ui.screen.PrintAt(row, kOptionTextColumn, task.options[o].text);
  }
}

// The view without what is typed: text, field or options and statements.
TaskButtons DrawBody(Ui& ui, const QuestionBank& bank, const TaskShowing& showing) {
  TaskButtons buttons;
  buttons.frame = DrawMainFrame(ui);
  DrawText(ui, bank, showing);
  const Task& task = *showing.task;
  ScreenServices& s = ui.screen;
  if (task.kind == TaskKind::kCalculation) {
    s.PrintAt(kFieldRow, kLabelColumn, "Ergebnis:");
    DrawPanel(ui, kFieldPanel, "", kSunken);
    s.PrintAt(kFieldRow, kUnitColumn, task.DateResult() ? "(TT.MM.JJJJ)" : task.unit);
    return buttons;
  }
  if (task.kind == TaskKind::kMatching) DrawOptions(ui, task);
  for (size_t i = 0; i < showing.variant.order.size(); ++i) {
    const int row = FieldRow(task, static_cast<int>(i));
    buttons.fields.push_back(DrawButton(ui, FieldPanel(row), "", ""));
    s.PrintAt(row, kLineColumn, task.statements[showing.variant.order[i]].text);
  }
  return buttons;
}

void AddKeys(Ui& ui, TaskButtons& buttons, const Task& task) {
  const char* keys = task.kind != TaskKind::kCalculation ? kDigitKeys
                     : task.DateResult()                 ? kDateKeys
                                                         : kNumberKeys;
  for (const char* key = keys; *key != 0; ++key) {
    const int entry = KeyOnlyButton(ui, std::string(1, *key));
    if (buttons.firstKey == 0) buttons.firstKey = entry;
    buttons.lastKey = entry;
  }
}

// A character typed into a calculation's field, where it may stand.
void TypeCharacter(TaskShowing& showing, char key) {
  std::string& entry = showing.entry;
  if (key == '\b') {
    if (!entry.empty()) entry.pop_back();
    return;
  }
  if (entry.size() >= static_cast<size_t>(kResultFieldWidth)) return;
  if (key == '-' && !entry.empty()) return;
  if (key == ',' && entry.find(',') != std::string::npos) return;
  entry += key;
}

void TypeDigit(Ui& ui, TaskShowing& showing, char key) {
  const int before = showing.selected;
  const int last = static_cast<int>(showing.digits.size()) - 1;
  if (key == '\b') {
    if (showing.digits[before] == 0 && before > 0) --showing.selected;
    showing.digits[showing.selected] = 0;
  } else {
    showing.digits[before] = key - '0';
    showing.selected = std::min(before + 1, last);
  }
  DrawDigit(ui, showing, before);
  DrawDigit(ui, showing, showing.selected);
}

}  // namespace

TaskShowing ShowingOf(const Task& task, uint64_t seed) {
  TaskShowing showing;
  showing.task = &task;
  showing.variant = DrawVariant(task, seed);
  showing.digits.assign(showing.variant.order.size(), 0);
  return showing;
}

bool TaskAnswerRight(const TaskShowing& showing) {
  if (showing.task == nullptr) return false;
  if (showing.task->kind == TaskKind::kCalculation) {
    return ResultRight(*showing.task, showing.variant, showing.entry);
  }
  return !showing.digits.empty() && showing.digits == RightDigits(*showing.task, showing.variant);
}

TaskButtons ShowTask(Ui& ui, const QuestionBank& bank, const TaskShowing& showing) {
  TaskButtons buttons = DrawBody(ui, bank, showing);
  if (showing.task->kind == TaskKind::kCalculation) {
    DrawEntry(ui, showing);
  } else {
    for (size_t i = 0; i < showing.digits.size(); ++i) DrawDigit(ui, showing, static_cast<int>(i));
  }
  AddKeys(ui, buttons, *showing.task);
  return buttons;
}

bool TypeIntoTask(Ui& ui, TaskShowing& showing, const TaskButtons& view, int chosen) {
  if (chosen == 0) return false;
  const auto field = std::find(view.fields.begin(), view.fields.end(), chosen);
  if (field != view.fields.end()) {
    const int before = showing.selected;
    showing.selected = static_cast<int>(field - view.fields.begin());
    DrawDigit(ui, showing, before);
    DrawDigit(ui, showing, showing.selected);
    return true;
  }
  if (chosen < view.firstKey || chosen > view.lastKey) return false;
  const char key = ui.buttons.entries[chosen].hotkey[0];
  if (showing.task->kind == TaskKind::kCalculation) {
    TypeCharacter(showing, key);
    DrawEntry(ui, showing);
  } else {
    TypeDigit(ui, showing, key);
  }
  return true;
}

TaskButtons DrawTaskSolution(Ui& ui, const QuestionBank& bank, const TaskShowing& showing,
                             bool ownEntry) {
  TaskButtons buttons = DrawBody(ui, bank, showing);
  const Task& task = *showing.task;
  ScreenServices& s = ui.screen;
  const int colour = s.TextColour();
  if (task.kind == TaskKind::kCalculation) {
    s.PrintAt(kFieldRow, kFieldColumn, ResultEntry(task, showing.variant));
    if (ownEntry) {
      s.SetTextColour(kOwnEntryColour);
      s.PrintAt(kOwnRow, kLabelColumn, "Ihre Eingabe: " + showing.entry);
    }
  } else {
    const std::vector<int> right = RightDigits(task, showing.variant);
    for (size_t i = 0; i < right.size(); ++i) {
      const int row = FieldRow(task, static_cast<int>(i));
      s.PrintAt(row, kDigitColumn, std::string(1, static_cast<char>('0' + right[i])));
      if (!ownEntry || showing.digits[i] == right[i]) continue;
      s.SetTextColour(kOwnEntryColour);
      s.PrintAt(row, kOwnDigitColumn,
                showing.digits[i] == 0
                    ? "_"
                    : std::string(1, static_cast<char>('0' + showing.digits[i])));
      s.SetTextColour(colour);
    }
  }
  s.SetTextColour(colour);
  return buttons;
}

int DrawTaskExplanation(Ui& ui, const QuestionBank& bank, const std::vector<std::string>& lines,
                        bool withOk) {
  if (lines.empty()) return 0;
  ScreenServices& s = ui.screen;
  const int shown = std::min(static_cast<int>(lines.size()), ExplanationRecord::kLines);
  int used = 0;
  for (int i = 1; i <= QuestionRecord::kTextLines; ++i) {
    if (bank.QuestionLines[i].find_first_not_of(' ') != std::string::npos) used = i;
  }
  if (!withOk && used + 1 + shown <= QuestionRecord::kTextLines) {
    const int colour = s.TextColour();
    s.SetTextColour(kBesideColour);
    for (int i = 0; i < shown; ++i) {
      s.PrintAt(kTextRow + used + 1 + i, kTextColumn,
                lines[i].substr(0, ExplanationRecord::kWidth));
    }
    s.SetTextColour(colour);
    return 0;
  }
  if (withOk) ClearButtons(ui);
  DrawPanel(ui, kExplanationPanel, Cp437(kExplanationCaption), kRaised);
  const int ok = withOk ? DrawButton(ui, kExplanationOk, "OK", "o") : 0;
  for (int i = 0; i < shown; ++i) {
    s.PrintAt(kExplanationRow + i, kExplanationColumn,
              lines[i].substr(0, ExplanationRecord::kWidth));
  }
  return ok;
}

std::vector<std::string> TaskExplanation(const TaskShowing& showing,
                                         const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    out.push_back(showing.task ? Substituted(*showing.task, showing.variant, line) : line);
  }
  return out;
}

}  // namespace drill
