// The exam's own kinds of task beside the multiple-choice question: a
// calculation whose numbers are drawn anew each time, a matching task and an
// ordering task. A task is written in the lines of its kind (the course tool
// reads them from the source, the trainer from aufgaben.dat, both through
// ParseTask), and each showing of it is a variant: the drawn values and the
// result, or the shuffled order of its statements or steps.
//
// Numbers are exact fractions of whole numbers, so that 0,1 + 0,2 is 0,3 and a
// half cent rounds away from zero every time; a date is a whole number of days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drill {

enum class TaskKind { kCalculation, kMatching, kOrdering };

// "rechnen", "zuordnung", "reihenfolge": the word that starts a task.
const char* TaskWord(TaskKind kind);
std::optional<TaskKind> TaskKindOf(std::string_view word);

// An exact number num/den (den > 0, in lowest terms), or a date as the day
// number num (den 1).
struct Exact {
  int64_t num = 0;
  int64_t den = 1;
  bool operator==(const Exact&) const = default;
};

// The rounding of the trade: to `places` places, half away from zero.
// nullopt when the number outgrows the arithmetic.
std::optional<Exact> RoundExact(Exact value, int places);
// Sums and products of exact numbers; nullopt when they outgrow the arithmetic.
std::optional<Exact> AddExact(Exact a, Exact b);
std::optional<Exact> MultiplyExact(Exact a, Exact b);
// A decimal number with a point or a comma ("-12.5", "3,25"), or nullopt.
std::optional<Exact> ParseDecimal(std::string_view text);
// The fewest places (0 … 6) that show the number exactly, or -1.
int PlacesOf(Exact value);
// With a decimal comma and the thousands grouped by points ("12.500,50").
std::string FormatExact(Exact value, int places, bool grouped = true);
// "TT.MM.JJJJ" of a day number, and the way back (nullopt for no such date).
std::string FormatDate(int64_t day);
std::optional<int64_t> DateDay(std::string_view text);
// The whole days between two dates by the 30/360 rule of the trade: every month
// has 30 days; a 31st and the last day of February count as the 30th.
int64_t Days360(int64_t from, int64_t to);

// A formula, parsed once: its nodes in postfix order.
struct FormulaNode {
  enum Op : uint8_t { kNumber, kName, kAdd, kSub, kMul, kDiv, kNeg, kRound, kDays360 };
  Op op = kNumber;
  int index = 0;  // kName: the value; kRound: the places
  Exact number;   // kNumber
};

struct TaskValue {
  std::string name;
  bool date = false;
  bool drawn = true;  // "wert"; else derived by `formula` ("rechne", "ergebnis")
  Exact from, step;   // drawn: from, from + step, ...
  int64_t count = 1;  // drawn: how many values there are to draw from
  int places = 0;     // shown with so many places
  std::vector<FormulaNode> formula;
  int line = 0;  // the line of the task's lines that names it (0-based)
};

struct TaskOption {
  int number = 0;  // matching: the option's number; ordering: the step's place
  std::string text;
  int line = 0;
};

struct Task {
  TaskKind kind = TaskKind::kCalculation;
  // Calculation: the drawn and derived values in order, the result last
  // (named "Ergebnis").
  std::vector<TaskValue> values;
  std::string unit;
  int resultLine = -1;
  // An entry this far from the result counts as right ("toleranz", for imports).
  Exact tolerance;
  // Matching: the options, and the statements with the option each belongs to.
  std::vector<TaskOption> options;
  // Matching: the statements; ordering: the steps in their right order.
  std::vector<TaskOption> statements;

  const TaskValue& Result() const { return values.back(); }
  bool DateResult() const { return Result().date; }
};

// A fault of a task's lines: the line (0-based; -1 for the task as a whole)
// and what is wrong, in German.
struct TaskFault {
  int line = -1;
  std::string message;
};

inline constexpr int kMostOptions = 5;
inline constexpr int kFewestStatements = 3;
inline constexpr int kMostStatements = 6;
inline constexpr int kOptionWidth = 70;
inline constexpr int kStatementWidth = 60;
// The characters the trainee can type into a calculation's field.
inline constexpr int kResultFieldWidth = 12;

// The task of `kind` written in `lines` (code page 437, trailing blanks
// dropped); nullopt with at least one fault when it cannot be taken. Faults of
// form only: whether every drawn variant can be computed is CheckVariants'.
std::optional<Task> ParseTask(TaskKind kind, const std::vector<std::string>& lines,
                              std::vector<TaskFault>& faults);

// One showing of a task.
struct TaskVariant {
  std::vector<Exact> values;  // calculation: one for each of the task's values
  std::vector<int> order;     // matching, ordering: the statements as shown (indices)
  std::string fault;          // why the variant could not be computed ("" when it was)
};

// Draws a variant with the random numbers of `seed`: the drawn values anew,
// then each derived one in order, rounded to its places.
TaskVariant DrawVariant(const Task& task, uint64_t seed);
// The variant of the given drawn values (the others derived), for tests and
// for checking the ends of the ranges: `picks` holds, for each drawn value in
// order, which of its values to take (clamped to its count).
TaskVariant VariantOf(const Task& task, const std::vector<int64_t>& picks);

// The value of `name` ("Ergebnis" the result) as the text shows it, or nullopt
// for a name the task does not have.
std::optional<std::string> ShownValue(const Task& task, const TaskVariant& variant,
                                      std::string_view name);
// The line with every {Name} replaced by its value; an unknown name stays as
// written.
std::string Substituted(const Task& task, const TaskVariant& variant, std::string_view line);
// The names in braces that the task has no value of.
std::vector<std::string> UnknownNames(const Task& task, std::string_view line);

// The result as the trainee types it: no grouping points ("1250,50"), a date
// as TT.MM.JJJJ.
std::string ResultEntry(const Task& task, const TaskVariant& variant);
// Whether the entry is the result: the same number (12,5 and 12,50 alike), or
// the same date.
bool ResultRight(const Task& task, const TaskVariant& variant, std::string_view entry);
// Matching, ordering: the digit right for each statement as shown.
std::vector<int> RightDigits(const Task& task, const TaskVariant& variant);

// Why some variant of the calculation cannot be computed, cannot be shown
// within its places or does not fit the field, or "" when every one tried can:
// the ends of every range and `tries` drawn variants.
std::string CheckVariants(const Task& task, int tries);

}  // namespace drill
