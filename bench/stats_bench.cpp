// Speed of the statistics: the lesson tally on the largest catalogue and bank,
// and the drawing of the overview.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/ProgressFiles.h"
#include "platform/ScriptDevice.h"
#include "stats/LessonTally.h"
#include "stats/Statistics.h"
#include "ui/ScreenServices.h"
#include "ui/Ui.h"

namespace drill {
namespace {

// A code of ten digits that differs from its neighbours in the last places.
std::string Code(int n) {
  std::string digits = std::to_string(1000000000 + n * 7919);
  return digits.substr(0, 10);
}

// Goal: ≤ 20 ms for 1200 answered questions against 301 lessons of 10 keys
// each, without the progress bar.
void BM_LessonTallyLargest(benchmark::State& state) {
  constexpr int kQuestions = 1200, kLessons = 301, kKeysPerLesson = 10;
  std::vector<std::string> codes(kQuestions + 1);
  AnswerStats stats{};
  for (int q = 1; q <= kQuestions; ++q) {
    codes[q] = Code(q);
    stats[q] = {static_cast<int16_t>(q % 50 + 1), static_cast<int16_t>(q % 7)};
  }
  // Keys of several widths, so that most questions fall under some lesson.
  std::vector<std::string> keys(kLessons);
  for (int k = 0; k < kLessons; ++k) {
    for (int i = 0; i < kKeysPerLesson; ++i) {
      const std::string code = codes[(k * kKeysPerLesson + i) % kQuestions + 1];
      std::string key = code.substr(0, static_cast<size_t>(4 + (k + i) % 7));
      key.resize(10, 'x');
      keys[k] += key + "/";
    }
  }
  int64_t counted = 0;
  for (auto _ : state) {
    LessonTally tally(keys);
    for (int q = 1; q <= kQuestions; ++q) tally.Count(codes[q], stats[q]);
    counted = 0;
    for (const LessonCounts& lesson : tally.Lessons()) counted += lesson.right + lesson.wrong;
    benchmark::DoNotOptimize(counted);
  }
  state.counters["answers counted"] = static_cast<double>(counted);
}
BENCHMARK(BM_LessonTallyLargest)->Unit(benchmark::kMillisecond);

// Goal: ≤ 2 ms for the whole overview: panels, frames, grids, bars and texts.
void BM_DrawOverview(benchmark::State& state) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.SetTextColour(8);
  Ui ui(screen);
  AnswerStats stats{};
  for (int q = 1; q <= 800; ++q)
    stats[q] = {static_cast<int16_t>(q % 9), static_cast<int16_t>(q % 4)};
  const OverviewFigures figures = ComputeOverview(stats, 1200, {3600.5f, 1800}, 95.25);
  for (auto _ : state) {
    DrawOverview(ui, figures);
    benchmark::DoNotOptimize(screen.Frame().Pixels());
  }
}
BENCHMARK(BM_DrawOverview)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drill
