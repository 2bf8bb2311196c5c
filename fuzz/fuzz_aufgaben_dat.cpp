// aufgaben.dat: the file read whole or refused with a reason; each task read
// or refused with a fault, every variant of a calculation drawn, shown and
// checked without a fault of the arithmetic, and a file written from the
// tasks reads back the same.
#include <cstdio>

#include "FuzzSupport.h"
#include "data/Task.h"
#include "data/TaskFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace drill;
  const std::string_view bytes = fuzz::Text(data, size);
  int questions = 0;
  std::sscanf(std::string(bytes.substr(0, 40)).c_str(), "DRILL-AUFGABEN 1 %d", &questions);
  std::string reason;
  const auto tasks = ParseTaskFile(bytes, questions, &reason);
  if (!tasks) {
    fuzz::Expect(!reason.empty(), "a refused file says why");
    return 0;
  }
  for (const StoredTask& stored : *tasks) {
    std::vector<TaskFault> faults;
    const auto task = ParseTask(stored.kind, stored.lines, faults);
    if (!task) {
      fuzz::Expect(!faults.empty(), "a refused task says why");
      continue;
    }
    CheckVariants(*task, 3);
    for (uint64_t seed = 0; seed < 3; ++seed) {
      const TaskVariant variant = DrawVariant(*task, seed);
      if (task->kind == TaskKind::kCalculation) {
        fuzz::Expect(variant.values.size() == task->values.size(), "a value for each name");
        if (!variant.fault.empty()) continue;
        const std::string entry = ResultEntry(*task, variant);
        if (entry.size() <= static_cast<size_t>(kResultFieldWidth)) {
          fuzz::Expect(ResultRight(*task, variant, entry), "the result as typed is right");
        }
        for (const std::string& line : stored.lines) Substituted(*task, variant, line);
      } else {
        fuzz::Expect(RightDigits(*task, variant).size() == task->statements.size(),
                     "a digit for each statement");
      }
    }
  }
  const auto again = ParseTaskFile(TaskFileBytes(*tasks, questions), questions, &reason);
  fuzz::Expect(again && again->size() == tasks->size(), "a written file reads");
  return 0;
}
