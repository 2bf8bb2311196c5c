// Speed of the quiz's work between two answers: drawing a full question, and
// choosing the next question from the longest list.
#include <benchmark/benchmark.h>

#include <string>

#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "platform/ScriptDevice.h"
#include "quiz/Presentation.h"
#include "quiz/QuizState.h"
#include "quiz/Selection.h"
#include "ui/ScreenServices.h"
#include "ui/Ui.h"

namespace drill {
namespace {

// Goal: ≤ 1 ms for ten question lines and five answers of five lines, two marked.
void BM_ShowQuestion(benchmark::State& state) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.SetTextColour(8);
  Ui ui(screen);
  QuestionBank bank;
  for (int i = 1; i <= QuestionRecord::kTextLines; ++i)
    bank.QuestionLines[i] = std::string(75, 'F');
  for (int k = 1; k <= kAnswerSlots; ++k) {
    bank.AnswerLines[k][1] = (k == 1 ? "+" : "-") + std::string(75, 'A');
    for (int l = 2; l <= kAnswerLines; ++l) bank.AnswerLines[k][l] = std::string(75, 'z');
  }
  bank.AnswerMarks = {0, 1, 0, 1, 0, 0};
  for (auto _ : state) {
    ShowQuestion(ui, bank);
    benchmark::DoNotOptimize(screen.Frame().Pixels());
  }
}
BENCHMARK(BM_ShowQuestion)->Unit(benchmark::kMicrosecond);

// Goal: ≤ 50 µs on a list of 1200 whose questions have all been answered right
// once: no fresh question, so the least search runs over the whole list.
void BM_AdaptivePick(benchmark::State& state) {
  LearningList list{};
  for (int p = 1; p <= kMaxListLength; ++p) {
    list[p].QuestionNumber = static_cast<int16_t>(p);
    list[p].RightCount = static_cast<int16_t>(1 + p % 7);
  }
  QuizState quiz;
  for (auto _ : state) {
    AdaptivePick(list, kMaxListLength, quiz);
    benchmark::DoNotOptimize(quiz.CurrentQuestion);
  }
}
BENCHMARK(BM_AdaptivePick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drill
