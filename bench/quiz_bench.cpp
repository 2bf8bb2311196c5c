// Speed of the quiz's work between two answers: drawing a full question, and
// choosing the next question from the longest list.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/Explanations.h"
#include "data/LearningData.h"
#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "platform/ScriptDevice.h"
#include "quiz/Exam.h"
#include "quiz/ExplanationPanel.h"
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

// Goal: opening the panel "Erläuterung" ≤ 1 ms. The first opening of a run
// reads erlaeut.asc of 1200 questions, each of 8 full lines, and draws the
// panel over the question area; a later one only looks the question up and draws.
void BM_OpenExplanation(benchmark::State& state) {
  const bool first = state.range(0) == 1;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("drill-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<ExplainedQuestion> records;
  for (int n = 1; n <= QuestionBank::kMaxQuestions; ++n) {
    records.push_back({std::to_string(1000000000 + n), Explanation(8, std::string(70, 'E'))});
  }
  std::ofstream(dir / kExplanationFileName, std::ios::binary) << ExplanationFileBytes(records);
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  screen.SetTextColour(8);
  Ui ui(screen);
  LearningData data(dir.string() + "/");
  data.bank.QuestionCount = QuestionBank::kMaxQuestions;
  data.bank.CurrentIndexCode = records.back().code;
  for (auto _ : state) {
    if (first) data.explanations = {};
    const Explanation& lines = QuestionExplanation(data, QuestionBank::kMaxQuestions);
    DrawExplanationBeside(ui, data.bank, lines, true);
    benchmark::DoNotOptimize(screen.Frame().Pixels());
  }
  if (data.explanations.bytes.empty()) state.SkipWithError("no explanations read");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenExplanation)->Arg(1)->Arg(0)->ArgName("first")->Unit(benchmark::kMicrosecond);

// Goal: drawing an exam of 60 from 1200 questions ≤ 1 ms.
void BM_DrawExam(benchmark::State& state) {
  ScriptDevice device;
  ScreenServices screen(device);
  LearningList list{};
  for (int p = 1; p <= kMaxListLength; ++p) list[p].QuestionNumber = static_cast<int16_t>(p);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawExamQuestions(list, kMaxListLength, 60, screen));
  }
}
BENCHMARK(BM_DrawExam)->Unit(benchmark::kMicrosecond);

// Goal: waiting in an exam question with its countdown ≤ 1 wake-up a second.
// The scripted device counts the frames presented while ten minutes pass on
// its clock with no input: each is a wake-up of the wait.
void BM_ExamQuestionIdle(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("drill-exam-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  double wakeups = 0;
  for (auto _ : state) {
    ScriptDevice device;
    ScreenServices screen(device);
    screen.OpenGraphics();
    Ui ui(screen);
    LearningData data(dir.string() + "/");
    data.bank.QuestionCount = 0;  // a blank question: the wait is what counts
    QuizChoice exam;
    exam.Mode = QuizMode::kExam;
    for (int p = 1; p <= 10; ++p) exam.LearningList[p].QuestionNumber = static_cast<int16_t>(p);
    exam.SelectedCount = 10;
    int before = 0;
    device.Key("1").Key("s").Wait(0.5).Call(
        [&](const Framebuffer&) { before = device.PresentCount(); });
    device.Wait(600).Call(
        [&](const Framebuffer&) { wakeups = (device.PresentCount() - before) / 600.0; });
    try {
      RunExam(ui, data, exam);
    } catch (const QuitRequest&) {
    }
  }
  state.counters["wakeups_per_s"] = wakeups;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ExamQuestionIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace drill
