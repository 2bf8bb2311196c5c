// The start's look at the bundled course: what it costs when nothing is to be
// done (goal: at most 1 ms beyond the start without editions), and a migration
// of the largest course, 1200 questions with progress in every file (goal: at
// most 300 ms on the desktop).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Course.h"
#include "app/DataFolder.h"
#include "data/CourseMigration.h"
#include "data/ProgressFiles.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "drill-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// 1200 questions in 30 lessons of 40; the revision words every tenth anew,
// moves every twentieth into the next lesson and puts a new one in place of
// every hundredth.
bank::Course LargestCourse(const std::string& edition) {
  bank::Course c;
  c.identity = {{"Größter Kurs", edition, "", {}}, true, {}};
  for (int n = 0; n < 1200; ++n) {
    const int lesson = n / 40 + 10, own = n % 40;
    bank::SourceQuestion q;
    q.code = std::to_string(lesson) + "0101" + std::to_string(1000 + own);
    q.text = {"Frage " + std::to_string(n) + " der Lektion " + std::to_string(lesson)};
    q.answers = {{true, {"Ja"}, {}, {}}, {false, {"Nein"}, {}, {}}};
    if (edition == "2") {
      if (n % 10 == 0) q.answers[0].lines[0] = "Ja, neu gefasst";
      if (n % 20 == 5) q.code = std::to_string(lesson + 1) + "0101" + std::to_string(2000 + own);
      if (n % 100 == 7) {
        q.code = std::to_string(lesson) + "0101" + std::to_string(3000 + own);
        q.text = {"Neue Frage " + std::to_string(n)};
      }
    }
    c.questions.push_back(q);
  }
  for (int lesson = 10; lesson < 41; ++lesson) {
    const std::string key = std::to_string(lesson) + "xxxxxxxx";
    c.lessons.push_back({"Lektion " + std::to_string(lesson), key, {}, false, {}});
    c.topics.push_back({"Thema " + std::to_string(lesson), key, {}, false, {}});
  }
  c.complexes = {{"Alles", c.lessons.front().key, {}, false, {}}};
  return c;
}

// Every question counted in stat.dat, every state file a list of all 1200.
void WriteFullProgress(const fs::path& dir) {
  AnswerStats stats{};
  LearningList list{};
  for (int n = 1; n <= 1200; ++n) {
    stats[n] = {int16_t(n % 9), int16_t(n % 4)};
    list[n] = {int16_t(n % 5), int16_t(n % 3), int16_t(1201 - n)};
  }
  WriteWholeFile((dir / kStatFileName).string(), AnswerStatsBytes(stats));
  for (const char* name : {kLessonStateFile, kTopicStateFile, kComplexStateFile}) {
    WriteWholeFile((dir / name).string(), StateFileBytes(list));
  }
}

struct Courses {
  Courses() {
    std::string error;
    bank::BuildDataFolder(LargestCourse("1"), old, &error);
    bank::BuildDataFolder(LargestCourse("2"), now, &error);
    WriteFullProgress(old);
  }
  BenchFolder scratch;
  fs::path old = scratch.Path() / "alt", now = scratch.Path() / "neu";
};

// The migration alone, the folder put back to the old edition between runs.
// Argument 1 flushes every file to the disk as the start does; 0 leaves the
// flushes out and measures the work itself.
void BM_MigrateLargestCourse(benchmark::State& run) {
  Courses courses;
  const fs::path data = courses.scratch.Path() / "daten";
  FileSystem files;
  files.flush = run.range(0) != 0;
  for (auto _ : run) {
    run.PauseTiming();
    fs::remove_all(data);
    fs::copy(courses.old, data);
    run.ResumeTiming();
    const MigrateResult result = MigrateDataFolder(data, courses.now, files, {{"2"}});
    if (!result.error.empty()) run.SkipWithError(result.error.c_str());
  }
}
BENCHMARK(BM_MigrateLargestCourse)
    ->ArgName("flushed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The data folder's part of a start on the user's own folder of the bundled
// course: argument 1 with kurs.txt in both (the look at the editions, which
// finds nothing to do), argument 0 as a start without editions (no kurs.txt
// in the bundled course, so only the files the folder lacks are looked for).
void BM_StartWithNothingToDo(benchmark::State& run) {
  Courses courses;
  BenchFolder home;
  DataFolderSettings settings;
  settings.home = home.Path().string();
  settings.currentFolder = home.Path();
  const fs::path bundled = courses.scratch.Path() / "mitgeliefert";
  fs::copy(courses.now, bundled);
  if (run.range(0) == 0) fs::remove(bundled / "kurs.txt");
  settings.bundledCourses = {bundled};
  ResolveDataFolder(settings);  // the first start's copy
  for (auto _ : run) benchmark::DoNotOptimize(ResolveDataFolder(settings));
}
BENCHMARK(BM_StartWithNothingToDo)
    ->ArgName("editions")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drill
