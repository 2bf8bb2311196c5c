// Saves that fail or find a save not finished: what the trainee sees, what
// stderr says, and the files, which end whole however the failure falls.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "data/Catalogue.h"
#include "data/ExamLog.h"
#include "data/Journal.h"
#include "data/ProgressFiles.h"
#include "data/SaveReport.h"
#include "stats/Settings.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

const ExamRecord kExam{"01.06.2026", "10:20:00", 10, 7, 70, 3, 20, false};

// A trainee's folder with progress in every file a save touches.
struct SaveFixture : DataFixture {
  SaveFixture() {
    Write("stat.dat", AnswerStatsBytes(AnswerStats{}));
    Write("lektion.dat", "Kauf\r\nAAxxxxxxxx\r\n+\r\n");
    Write("themen.dat", "Vertrag\r\nAA01xxxxxx\r\n+\r\n");
    Write("komplex.dat", "Recht\r\nAxxxxxxxxx\r\n-\r\n");
    Write("timer.log", " 12 \r\n");
    Write("pruefung.log", ExamLogLine(kExam));
    state.data.LearningList[1] = {2, 1, 1};
    device.Wait(10);
  }
  // Fails the step of every file whose name ends in `name` with `error`, the
  // first `times` times (−1: always).
  void Fail(std::string name, FileStep step, int error, int times = -1) {
    state.data.files.fault = [=, seen = 0](const std::string& path, FileStep at) mutable {
      if (!path.ends_with(name) || at != step || (times >= 0 && seen >= times)) return 0;
      ++seen;
      return error;
    };
  }
  void Heal() { state.data.files.fault = {}; }
  int ErrorsWith(std::string_view text) const {
    int count = 0;
    for (const std::string& line : device.Errors()) count += line.find(text) != std::string::npos;
    return count;
  }
};

// A read-only folder refuses the journal first: the panel names the trainee's
// own file, whole, and only stderr names the journal.
TEST(FailedSaveTest, AFolderThatRefusesTheJournalNamesTheTraineesFile) {
  struct Case {
    const char* what;
    std::function<bool(LearningData&)> save;
    const char* file;
    std::vector<std::string> panel;  // rows 10, 11, 12 from column 22
  };
  const Case cases[] = {
      {"the quiz's Quit",
       [](LearningData& data) { return SaveProgress(data, "stand.lek", data.LearningList); },
       "stand.lek",
       {"Fehler beim Speichern von stand.lek!", "", "Die alte Fassung bleibt erhalten."}},
      {"the reset",
       [](LearningData& data) { return ResetLearningState(data); },
       "stat.dat",
       {"Fehler beim Speichern von stat.dat!", "", "Die alte Fassung bleibt erhalten."}},
      // A name too long for the line goes on the line below, never cut.
      {"the exam log alone",
       [](LearningData& data) {
         return SaveDataChange(data, {{{data.PathOf(kExamLogFile), "x"}}, {}});
       },
       "pruefung.log",
       {"Fehler beim Speichern von", "pruefung.log!", "Die alte Fassung bleibt erhalten."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFixture f;
    f.Fail("", FileStep::kOpen, EACCES);
    const auto before = test::FolderBytes(f.dir.Path());
    EXPECT_FALSE(c.save(f.state.data));
    EXPECT_EQ(test::FolderBytes(f.dir.Path()), before);
    for (int row = 0; row < 3; ++row) {
      std::string cells = f.Cells(10 + row, 22, 59);
      cells.erase(cells.find_last_not_of(' ') + 1);
      EXPECT_EQ(cells, c.panel[static_cast<size_t>(row)]) << "row " << 10 + row;
    }
    ASSERT_EQ(f.device.Errors().size(), 1u);
    EXPECT_EQ(f.device.Errors()[0],
              "Die Datei " + f.Path(c.file) + " konnte nicht gespeichert werden (" +
                  f.Path(kJournalFile) + ": Permission denied); die alte Fassung bleibt erhalten.");
  }
}

// A save whose renames fail part way keeps its journal; every later save of
// the run finishes it first and, while it cannot, writes nothing and says
// once why. The next start finishes it.
TEST(FailedSaveTest, NoSaveWritesOverAJournalThatIsNotFinished) {
  SaveFixture f;
  f.Fail("stand.the", FileStep::kRename, EIO);
  EXPECT_FALSE(SaveProgress(f.state.data, "stand.the", f.state.data.LearningList));
  EXPECT_EQ(f.Cells(10, 22, 57), "Fehler beim Speichern von stand.the!");
  EXPECT_EQ(f.Cells(12, 22, 53), "Der nächste Start holt sie nach.");
  EXPECT_EQ(f.ErrorsWith("die Speicherung ist nicht abgeschlossen"), 1);
  const auto kept = test::FolderBytes(f.dir.Path());
  // "Beenden" after the failed Quit, and a catalogue saved between.
  SaveRunEnd(f.state.data, 42);
  EXPECT_FALSE(SaveDataFile(f.state.data, f.Path("themen.dat"), "neu"));
  EXPECT_EQ(f.Cells(10, 22, 58), "Fehler beim Speichern von themen.dat!");
  EXPECT_EQ(test::FolderBytes(f.dir.Path()), kept);
  EXPECT_EQ(f.ErrorsWith("Eine frühere Speicherung in"), 1);
  EXPECT_EQ(f.ErrorsWith("weil eine frühere Speicherung nicht abgeschlossen ist"), 2);

  f.Heal();
  ASSERT_TRUE(FinishChange(f.Path(kJournalFile)));
  EXPECT_EQ(f.Read("stand.the"), StateFileBytes(f.state.data.LearningList));
  EXPECT_EQ(f.Read("timer.log"), " 12 \r\n");
}

// The reset removes both logs or neither: a removal refused once is tried
// again at once; refused for good, the journal stays, and the run's end
// finishes the reset before it logs its time.
TEST(FailedSaveTest, TheResetRemovesBothLogsOrTheNextSaveFinishesIt) {
  {
    SaveFixture f;
    f.Fail("timer.log", FileStep::kRemove, EIO, 1);
    EXPECT_TRUE(ResetLearningState(f.state.data));
    EXPECT_FALSE(f.Read("timer.log").has_value());
    EXPECT_FALSE(f.Read("pruefung.log").has_value());
    EXPECT_FALSE(f.Read(kJournalFile).has_value());
  }
  SaveFixture f;
  f.Fail("timer.log", FileStep::kRemove, EIO);
  EXPECT_FALSE(ResetLearningState(f.state.data));
  EXPECT_EQ(f.Cells(10, 22, 57), "Fehler beim Speichern von timer.log!");
  EXPECT_EQ(f.Cells(12, 22, 53), "Der nächste Start holt sie nach.");
  EXPECT_EQ(f.ErrorsWith(f.Path("timer.log") + " konnte nicht gelöscht werden"), 1);
  f.Heal();
  SaveRunEnd(f.state.data, 42);
  EXPECT_EQ(f.Read("timer.log"), RunTimeLine(42));
  EXPECT_FALSE(f.Read("pruefung.log").has_value());
  EXPECT_EQ(f.Read("stat.dat"), AnswerStatsBytes(AnswerStats{}));
  EXPECT_FALSE(f.Read(kJournalFile).has_value());
}

// A journal that cannot be removed after the whole change: the save is made,
// told on stderr only, and the run's time is logged once.
TEST(FailedSaveTest, AJournalThatCannotBeRemovedIsToldAndTheSaveStands) {
  SaveFixture f;
  f.Fail(kJournalFile, FileStep::kRemove, EIO);
  EXPECT_TRUE(SaveProgress(f.state.data, "stand.kpx", f.state.data.LearningList));
  SaveRunEnd(f.state.data, 42);
  EXPECT_EQ(f.Read("timer.log"), " 12 \r\n" + RunTimeLine(42));
  EXPECT_EQ(f.Read("lektion.dat"), "Kauf *\r\nAAxxxxxxxx\r\n+\r\n");
  EXPECT_EQ(f.ErrorsWith("konnte nicht gespeichert"), 0);
  EXPECT_GE(f.ErrorsWith(f.Path(kJournalFile) + " konnte nicht entfernt werden"), 2);
  EXPECT_EQ(f.Cells(10, 22, 59), std::string(38, ' '));
  // The next start finds every file whole and removes the journal.
  f.Heal();
  ASSERT_TRUE(FinishChange(f.Path(kJournalFile)));
  EXPECT_EQ(f.Read("timer.log"), " 12 \r\n" + RunTimeLine(42));
  EXPECT_FALSE(f.Read(kJournalFile).has_value());
}

// Links planted under the temporaries' names lead nowhere: the files are
// written in the folder, the links' targets keep their bytes.
TEST(FailedSaveTest, APlantedLinkUnderATemporaryIsNeverWrittenThrough) {
  SaveFixture f;
  test::TempDir outside;
  test::WriteFileBytes(outside.File("fremd"), "fremd");
  for (const char* name : {"stat.dat.tmp", "stand.lek.tmp", "drill.journal.tmp"}) {
    fs::create_symlink(outside.File("fremd"), f.dir.File(name));
  }
  fs::create_symlink(outside.File("neu"), f.dir.File("timer.log.tmp"));
  ASSERT_TRUE(SaveProgress(f.state.data, "stand.lek", f.state.data.LearningList));
  ASSERT_TRUE(WriteWholeFile(f.Path("timer.log"), " 7 \r\n"));
  EXPECT_EQ(test::FolderBytes(outside.Path()),
            (std::map<std::string, std::string>{{"fremd", "fremd"}}));
  for (const char* name : {"stat.dat", "stand.lek", "timer.log"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.dir.File(name)))) << name;
  }
  EXPECT_EQ(f.Read("stand.lek"), StateFileBytes(f.state.data.LearningList));
  EXPECT_EQ(f.Read("timer.log"), " 7 \r\n");
}

// An exam's log keeps its newest exams, so a log near the read limit stays
// readable after one more exam, and that exam's save goes through the journal.
TEST(FailedSaveTest, TheExamLogKeepsItsNewestExamsFarBelowTheReadLimit) {
  SaveFixture f;
  std::string log;
  int exams = 0;
  for (ExamRecord old = kExam; log.size() + 60 < static_cast<size_t>(kLargestFile); ++exams) {
    old.seconds = exams;
    log += ExamLogLine(old);
  }
  f.Write("pruefung.log", log);
  bool journal = false;
  f.state.data.files.fault = [&journal](const std::string& path, FileStep) {
    journal = journal || path.ends_with(kJournalFile);
    return 0;
  };
  ASSERT_TRUE(SaveExam(f.state.data, {{1, true}}, kExam));
  EXPECT_TRUE(journal);
  const ExamHistory history = ReadExamHistory(f.state.data);
  ASSERT_TRUE(history.readable);
  ASSERT_EQ(history.records.size(), kExamLogLimit);
  EXPECT_EQ(history.records.front().seconds, exams - static_cast<int>(kExamLogLimit) + 1);
  EXPECT_EQ(history.records[kExamLogLimit - 2].seconds, exams - 1);
  EXPECT_EQ(history.records.back(), kExam);
  // A log whose last line lost its line end gets one before the new line.
  f.Write("pruefung.log", ExamLogLine(kExam).substr(0, ExamLogLine(kExam).size() - 2));
  ASSERT_TRUE(SaveExam(f.state.data, {}, kExam));
  EXPECT_EQ(f.Read("pruefung.log"), ExamLogLine(kExam) + ExamLogLine(kExam));
}

}  // namespace
}  // namespace drill
