// Every save of several files killed before each of its steps, as a power cut
// or a killed process would stop it: the next start, which finishes a journal
// before it reads anything, sees every file old or every file new, never a mix.
// The reset, leaving the quiz and the end of a run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "data/Catalogue.h"
#include "data/ExamLog.h"
#include "data/Journal.h"
#include "data/LearningData.h"
#include "data/ProgressFiles.h"
#include "data/SaveReport.h"
#include "stats/Settings.h"
#include "support/Files.h"

namespace drill {
namespace {

using Files = std::map<std::string, std::string>;

// The data files of the folder; a temporary is never read, so it is left out.
Files DataFiles(const test::TempDir& dir) {
  Files files = test::FolderBytes(dir.Path());
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".tmp"); });
  return files;
}

// A trainee's folder with progress in every file a save touches.
void WriteProgress(const test::TempDir& dir) {
  AnswerStats stats{};
  stats[1] = {4, 2};
  stats[2] = {1, 7};
  LearningList list{};
  list[1] = {3, 1, 1};
  list[2] = {0, 2, 2};
  test::WriteFileBytes(dir.File("stat.dat"), AnswerStatsBytes(stats));
  for (const char* name : {"stand.lek", "stand.the", "stand.kpx"}) {
    test::WriteFileBytes(dir.File(name), StateFileBytes(list));
  }
  test::WriteFileBytes(dir.File("lektion.dat"),
                       "Kauf *\r\nAAxxxxxxxx\r\n+\r\nMiete\r\nABxxxxxxxx\r\n+\r\n");
  test::WriteFileBytes(dir.File("themen.dat"), "Vertrag\r\nAA01xxxxxx\r\n+\r\n");
  test::WriteFileBytes(dir.File("komplex.dat"), "Recht\r\nAxxxxxxxxx\r\n+\r\n");
  test::WriteFileBytes(dir.File("timer.log"), " 12 \r\n 3600 \r\n");
  // Two earlier exams: a save writes the log with the counts.
  test::WriteFileBytes(dir.File("pruefung.log"),
                       "01.06.2026;10:00:00;10;7;70;3;befriedigend;600\r\n"
                       "02.06.2026;09:00:00;20;2;10;6;ungen\x81gend;61;abgebrochen\r\n");
}

using Save = std::function<void(LearningData&)>;

// The folder as the save leaves it when nothing stops it.
Files SavedWhole(const Save& save, int& steps) {
  test::TempDir dir;
  WriteProgress(dir);
  LearningData data(dir.Prefix());
  data.files.fault = [&steps](const std::string&, FileStep) { return ++steps, 0; };
  save(data);
  return DataFiles(dir);
}

void ExpectOldOrNewAfterAKillAtEveryStep(const Save& save) {
  int steps = 0;
  const Files saved = SavedWhole(save, steps);
  test::TempDir reference;
  WriteProgress(reference);
  const Files old = DataFiles(reference);
  ASSERT_NE(saved, old);
  int whole = 0;
  for (int at = 0; at < steps; ++at) {
    SCOPED_TRACE("killed before step " + std::to_string(at));
    test::TempDir dir;
    WriteProgress(dir);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LearningData data(dir.Prefix());
      int seen = 0;
      data.files.fault = [at, &seen](const std::string&, FileStep) {
        if (seen++ == at) ::raise(SIGKILL);
        return 0;
      };
      save(data);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The next start, which also removes the temporaries the kill left.
    ASSERT_TRUE(FinishChange(dir.Prefix() + kJournalFile));
    LearningData start(dir.Prefix());
    RemoveLeftovers(start);
    const Files after = DataFiles(dir);
    EXPECT_TRUE(after == old || after == saved);
    EXPECT_EQ(test::FolderBytes(dir.Path()), after);
    whole += after == saved;
  }
  // The kills fell on both sides of the moment the change is made.
  EXPECT_GT(whole, 0);
  EXPECT_LT(whole, steps);
}

TEST(KilledSaveTest, TheResetIsWholeOrNotAtAll) {
  ExpectOldOrNewAfterAKillAtEveryStep([](LearningData& data) { ResetLearningState(data); });
}

TEST(KilledSaveTest, LeavingTheQuizSavesTheListAndItsCountsTogether) {
  ExpectOldOrNewAfterAKillAtEveryStep([](LearningData& data) {
    LearningList list{};
    list[1] = {-5, 3, 2};
    SaveProgress(data, kComplexStateFile, list);
  });
}

TEST(KilledSaveTest, TheEndOfARunLogsTheTimeWithTheStars) {
  ExpectOldOrNewAfterAKillAtEveryStep([](LearningData& data) { SaveRunEnd(data, 42); });
}

TEST(KilledSaveTest, TheExamCountsItsAnswersWithItsLogLine) {
  ExpectOldOrNewAfterAKillAtEveryStep([](LearningData& data) {
    const ExamRecord record{"01.06.2026", "10:20:00", 10, 1, 10, 6, 1200, false};
    SaveExam(data, {{1, true}, {2, false}}, record);
  });
}

}  // namespace
}  // namespace drill
