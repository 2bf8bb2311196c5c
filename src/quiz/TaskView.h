// The view of a task in the quiz window, beside the question view: the task's
// text with its drawn numbers, and below it the field of a calculation (digits,
// one comma, a minus), or the options and a digit field before each statement
// of a matching task or each step of an ordering task. "OK", "Quit" and "Info"
// are the frame's, as in the question view. The keys that type are entries
// without a rectangle; a click on a digit field chooses it.
#pragma once

#include <string>
#include <vector>

#include "data/QuestionBank.h"
#include "data/Task.h"
#include "ui/MainFrame.h"
#include "ui/Ui.h"

namespace drill {

// One showing of a task: its variant and what the trainee typed.
struct TaskShowing {
  const Task* task = nullptr;  // nullptr: the current record is a question
  TaskVariant variant;
  std::string entry;        // calculation: the text of the field (code page 437)
  std::vector<int> digits;  // matching, ordering: the digit of each shown field, 0 for none
  int selected = 0;         // the field the digit keys type into
};

// A showing of `task` with the variant of `seed`, nothing typed.
TaskShowing ShowingOf(const Task& task, uint64_t seed);

// Whether what the trainee typed is right: the result, or every digit.
bool TaskAnswerRight(const TaskShowing& showing);

// The buttons of a task view, as its drawing numbered them.
struct TaskButtons {
  FrameButtons frame;
  std::vector<int> fields;        // matching, ordering: the button of each digit field
  int firstKey = 0, lastKey = 0;  // the entries of the typing keys
};

// The task view with what the trainee typed.
TaskButtons ShowTask(Ui& ui, const QuestionBank& bank, const TaskShowing& showing);
// Takes the chosen entry: a key types into the field, a field is chosen. False
// when the entry is none of the view's own (the caller's: OK, Quit, Info).
bool TypeIntoTask(Ui& ui, TaskShowing& showing, const TaskButtons& view, int chosen);

// The solution view: the right result or digits in the fields; with
// `ownEntry` the trainee's entry beside them in kOwnEntryColour. No wait.
inline constexpr int kOwnEntryColour = 4;
TaskButtons DrawTaskSolution(Ui& ui, const QuestionBank& bank, const TaskShowing& showing,
                             bool ownEntry);

// The explanation (`lines`, with the drawn numbers in them) over a task view
// just drawn. With `withOk`, in the panel "Erläuterung" over the lower part
// with its "OK" (whose number it returns); without, below the task's text
// where both fit there, else in the panel. Nothing for no lines (returns 0).
int DrawTaskExplanation(Ui& ui, const QuestionBank& bank, const std::vector<std::string>& lines,
                        bool withOk);

// The task's explanation with the drawn numbers in it.
std::vector<std::string> TaskExplanation(const TaskShowing& showing,
                                         const std::vector<std::string>& lines);

}  // namespace drill
