// Speed of a task between two showings: drawing and computing a variant, and
// opening its view.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/QuestionBank.h"
#include "data/Task.h"
#include "platform/ScriptDevice.h"
#include "quiz/TaskView.h"
#include "ui/ScreenServices.h"
#include "ui/Ui.h"

namespace drill {
namespace {

Task Parsed(TaskKind kind, const std::vector<std::string>& lines) {
  std::vector<TaskFault> faults;
  return *ParseTask(kind, lines, faults);
}

// Interest for days between two dates, with a derived value and runden().
Task Interest() {
  return Parsed(
      TaskKind::kCalculation,
      {"wert Kapital 1000 .. 50000 schritt 500", "wert Zinssatz 2 .. 9 schritt 0,5",
       "wert Von datum 01.01.2027 .. 31.03.2027", "wert Bis datum 01.06.2027 .. 31.12.2027",
       "rechne Tage = tage360(Von; Bis)",
       "ergebnis runden(Kapital * Zinssatz * Tage / (100 * 360); 2)", "stellen 2", "einheit Euro"});
}

// Goal: ≤ 10 µs for a variant of four drawn values, a derived one and the result.
void BM_DrawVariant(benchmark::State& state) {
  const Task task = Interest();
  uint64_t seed = 1;
  for (auto _ : state) {
    TaskVariant variant = DrawVariant(task, seed++);
    benchmark::DoNotOptimize(variant.values.back());
  }
}
BENCHMARK(BM_DrawVariant)->Unit(benchmark::kMicrosecond);

// Goal: ≤ 1 ms to open the view of ten text lines with the numbers in them,
// and of six statements with their fields.
void BM_ShowTask(benchmark::State& state) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.SetTextColour(8);
  Ui ui(screen);
  QuestionBank bank;
  for (int i = 1; i <= QuestionRecord::kTextLines; ++i) {
    bank.QuestionLines[i] =
        "Kapital {Kapital} Euro zu {Zinssatz} % vom {Von} bis {Bis}" + std::string(17, ' ');
  }
  const Task interest = Interest();
  const Task matching = Parsed(
      TaskKind::kMatching,
      {"1 " + std::string(68, 'o'), "2 " + std::string(68, 'p'), "3 " + std::string(68, 'q'),
       "4 " + std::string(68, 'r'), "5 " + std::string(68, 's'), "> 1 " + std::string(60, 'a'),
       "> 2 " + std::string(60, 'b'), "> 3 " + std::string(60, 'c'), "> 4 " + std::string(60, 'd'),
       "> 5 " + std::string(60, 'e'), "> 1 " + std::string(60, 'f')});
  const Task& task = state.range(0) == 0 ? interest : matching;
  for (auto _ : state) {
    const TaskShowing showing = ShowingOf(task, 7);
    ShowTask(ui, bank, showing);
    benchmark::DoNotOptimize(screen.Frame().Pixels());
  }
}
BENCHMARK(BM_ShowTask)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drill
