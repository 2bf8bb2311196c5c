// Changes of several files through the journal: whole after a kill at any
// step once the next start has finished them, all old after a failure while
// writing, and a journal that is not whole or names a file elsewhere unused.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "data/Journal.h"
#include "support/Files.h"

namespace drill {
namespace {

using test::TempDir;

// Three files of a folder, two of them there before; the change writes all
// three and removes a fourth.
struct Folder {
  Folder() {
    test::WriteFileBytes(dir.File("stat.dat"), "alt 1");
    test::WriteFileBytes(dir.File("stand.the"), "alt 2");
    test::WriteFileBytes(dir.File("timer.log"), " 12 \r\n");
  }
  FileChange Change() const {
    return {
        {{Path("stat.dat"), "neu 1"}, {Path("stand.the"), "neu 2"}, {Path("stand.kpx"), "neu 3"}},
        {Path("timer.log")}};
  }
  std::string Path(const char* name) const { return dir.Prefix() + name; }
  std::string Journal() const { return Path(kJournalFile); }
  // The data files as they stand, temporaries left out: the trainer never reads one.
  std::map<std::string, std::string> Data() const {
    auto files = test::FolderBytes(dir.Path());
    std::erase_if(files, [](const auto& file) { return file.first.ends_with(".tmp"); });
    return files;
  }
  static std::map<std::string, std::string> Old() {
    return {{"stat.dat", "alt 1"}, {"stand.the", "alt 2"}, {"timer.log", " 12 \r\n"}};
  }
  static std::map<std::string, std::string> New() {
    return {{"stat.dat", "neu 1"}, {"stand.the", "neu 2"}, {"stand.kpx", "neu 3"}};
  }
  TempDir dir;
};

// A fault hook that counts the steps and acts at step `at` (−1: never).
FileSystem AtStep(int at, int& seen, int (*act)()) {
  return {[at, &seen, act](const std::string&, FileStep) { return seen++ == at ? act() : 0; }};
}

TEST(JournalTest, AChangeWritesEveryFileRemovesTheOthersAndLeavesNoJournal) {
  Folder f;
  std::string failed = "unberührt";
  ASSERT_TRUE(CommitChange(f.Journal(), f.Change(), {}, &failed));
  EXPECT_EQ(failed, "unberührt");
  EXPECT_EQ(test::FolderBytes(f.dir.Path()), Folder::New());
}

TEST(JournalTest, AFailureWhileWritingLeavesEveryFileOldAndNoJournal) {
  for (const char* failing : {"drill.journal", "stat.dat", "stand.the", "stand.kpx"}) {
    for (FileStep step : {FileStep::kOpen, FileStep::kWrite, FileStep::kSync}) {
      SCOPED_TRACE(std::string(failing) + " step " + std::to_string(static_cast<int>(step)));
      Folder f;
      const FileSystem full{[&](const std::string& path, FileStep at) {
        return path.ends_with(failing) && at == step ? ENOSPC : 0;
      }};
      std::string failed;
      EXPECT_EQ(CommitChange(f.Journal(), f.Change(), full, &failed).error, ENOSPC);
      EXPECT_TRUE(failed.ends_with(failing)) << failed;
      EXPECT_EQ(test::FolderBytes(f.dir.Path()), Folder::Old());
    }
  }
}

// A rename refused part way leaves the journal, and the next start finishes it.
TEST(JournalTest, ARefusedRenameIsFinishedByTheNextStart) {
  Folder f;
  const FileSystem refusing{[](const std::string& path, FileStep at) {
    return path.ends_with("stand.the") && at == FileStep::kRename ? EIO : 0;
  }};
  std::string failed;
  EXPECT_EQ(CommitChange(f.Journal(), f.Change(), refusing, &failed).error, EIO);
  EXPECT_TRUE(test::ReadFileBytes(f.Journal()).has_value());
  std::string said;
  ASSERT_TRUE(FinishChange(f.Journal(), {}, nullptr, &said));
  EXPECT_NE(said.find("unterbrochene Speicherung"), std::string::npos) << said;
  EXPECT_EQ(f.Data(), Folder::New());
}

// Killed before any step of the change, the next start sees all old or all
// new, never a mix; and once there is a journal, always all new.
TEST(JournalTest, AKillAtAnyStepLeavesTheNextStartAllOldOrAllNew) {
  int steps = 0;
  {
    Folder f;
    ASSERT_TRUE(CommitChange(f.Journal(), f.Change(), AtStep(-1, steps, [] { return 0; })));
  }
  int newAtTheEnd = 0;
  for (int at = 0; at < steps; ++at) {
    SCOPED_TRACE("step " + std::to_string(at));
    Folder f;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int seen = 0;
      CommitChange(f.Journal(), f.Change(), AtStep(at, seen, [] { return ::raise(SIGKILL); }));
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const bool journal = test::ReadFileBytes(f.Journal()).has_value();
    ASSERT_TRUE(FinishChange(f.Journal()));
    const auto data = f.Data();
    EXPECT_TRUE(data == Folder::Old() || data == Folder::New());
    if (journal) {
      EXPECT_EQ(data, Folder::New());
    }
    newAtTheEnd += data == Folder::New();
    EXPECT_FALSE(test::ReadFileBytes(f.Journal()).has_value());
  }
  // Both ends were reached: the kills fell before and after the journal.
  EXPECT_GT(newAtTheEnd, 0);
  EXPECT_LT(newAtTheEnd, steps);
}

TEST(JournalTest, OnlyAWholeJournalOfPlainNamesIsFinished) {
  const std::string whole = JournalBytes({{{"stat.dat", "neu\n1"}}, {"timer.log"}});
  EXPECT_EQ(whole, "drill-journal 1\nwrite 5 stat.dat\nneu\n1\nremove timer.log\nend\n");
  const auto parsed = ParseJournal(whole, "/d/");
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->writes.size(), 1u);
  EXPECT_EQ(parsed->writes[0].path, "/d/stat.dat");
  EXPECT_EQ(parsed->writes[0].bytes, "neu\n1");
  EXPECT_EQ(parsed->removals, std::vector<std::string>{"/d/timer.log"});
  const char* refused[] = {
      "",
      "drill-journal 1\n",
      "drill-journal 1\nwrite 5 stat.dat\nneu\n1\n",
      "drill-journal 1\nwrite 9 stat.dat\nneu\nend\n",
      "drill-journal 1\nwrite 3 ../stat.dat\nneu\nend\n",
      "drill-journal 1\nwrite 3 /etc/passwd\nneu\nend\n",
      "drill-journal 1\nremove ..\nend\n",
      "drill-journal 1\nwrite -1 stat.dat\n\nend\n",
      "drill-journal 1\nend\nmore",
      // A name twice: its second rename would never find a temporary.
      "drill-journal 1\nwrite 1 stat.dat\na\nwrite 1 stat.dat\nb\nend\n",
      "drill-journal 1\nwrite 1 stat.dat\na\nwrite 1 STAT.DAT\nb\nend\n",
      "drill-journal 1\nwrite 1 stat.dat\na\nremove stat.dat\nend\n",
      "drill-journal 1\nremove timer.log\nremove timer.log\nend\n",
  };
  for (const char* bytes : refused) EXPECT_FALSE(ParseJournal(bytes, "/d/").has_value()) << bytes;
  // A journal that is none is removed, and nothing changes.
  for (const char* bytes : {refused[3], refused[9]}) {
    Folder f;
    test::WriteFileBytes(f.Journal(), bytes);
    std::string said;
    ASSERT_TRUE(FinishChange(f.Journal(), {}, nullptr, &said));
    EXPECT_NE(said.find("kein vollständiges Journal"), std::string::npos) << said;
    EXPECT_EQ(test::FolderBytes(f.dir.Path()), Folder::Old());
  }
}

// A journal that can never be finished is removed with one line, whatever
// stands under its name or the names it gives; the files stay as they are.
TEST(JournalTest, AJournalThatCanNeverBeFinishedIsRemovedAndSaysWhy) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const Folder&)> plant;
    const char* says;
  };
  const Case cases[] = {
      {"larger than any journal",
       [](const Folder& f) {
         test::WriteFileBytes(f.Journal(), "drill-journal 1\nwrite 17000000 stat.dat\n" +
                                               std::string(17000000, 'x') + "\nend\n");
       },
       "größer als 16 MiB"},
      {"a link to nowhere", [](const Folder& f) { fs::create_symlink("nirgends", f.Journal()); },
       "Verweis auf etwas, das fehlt"},
      {"naming a folder",
       [](const Folder& f) {
         fs::create_directory(f.dir.File("stand.lek"));
         test::WriteFileBytes(f.Journal(),
                              JournalBytes({{{"stat.dat", "neu"}, {"stand.lek", "x"}}, {}}));
       },
       "nennt den Ordner"},
      {"removing a folder",
       [](const Folder& f) {
         fs::create_directory(f.dir.File("stand.lek"));
         test::WriteFileBytes(f.Journal(), JournalBytes({{}, {"stand.lek"}}));
       },
       "nennt den Ordner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    c.plant(f);
    auto before = test::NamesIn(f.dir.Path());
    before.erase(kJournalFile);
    auto old = f.Data();
    old.erase(kJournalFile);
    std::string said;
    ASSERT_TRUE(FinishChange(f.Journal(), {}, nullptr, &said));
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_NE(said.find("sie wird entfernt"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.Journal())));
    EXPECT_EQ(test::NamesIn(f.dir.Path()), before);
    EXPECT_EQ(f.Data(), old);
  }
}

// A journal's names never lead out of the folder: a link under one is
// replaced itself, the file it points to keeps its bytes.
TEST(JournalTest, AJournalNeverWritesThroughALink) {
  namespace fs = std::filesystem;
  Folder f;
  test::TempDir outside;
  test::WriteFileBytes(outside.File("fremd"), "fremd");
  fs::create_symlink(outside.File("fremd"), f.dir.File("stand.kpx"));
  fs::create_symlink(outside.File("neu.txt"), f.dir.File("stat.dat.tmp"));
  test::WriteFileBytes(f.Journal(),
                       JournalBytes({{{"stat.dat", "neu"}, {"stand.kpx", "neu 3"}}, {}}));
  ASSERT_TRUE(FinishChange(f.Journal()));
  EXPECT_EQ(test::FolderBytes(outside.Path()),
            (std::map<std::string, std::string>{{"fremd", "fremd"}}));
  EXPECT_FALSE(fs::is_symlink(f.dir.File("stand.kpx")));
  EXPECT_EQ(test::ReadFileBytes(f.dir.File("stand.kpx")), "neu 3");
  EXPECT_EQ(test::ReadFileBytes(f.dir.File("stat.dat")), "neu");
}

// A journal kept after a failed save is finished before the next change
// begins, so that change never writes over it; while it cannot be finished,
// the next change writes nothing.
TEST(JournalTest, AKeptJournalIsFinishedBeforeTheNextChange) {
  Folder f;
  bool refuse = true;
  const FileSystem refusing{[&refuse](const std::string& path, FileStep at) {
    return refuse && path.ends_with("stand.the") && at == FileStep::kRename ? EIO : 0;
  }};
  ChangeReport first;
  EXPECT_EQ(CommitChange(f.Journal(), f.Change(), refusing, first).error, EIO);
  EXPECT_TRUE(first.kept);
  EXPECT_TRUE(first.failed.ends_with("stand.the")) << first.failed;
  // The quit that follows, while the rename is still refused: nothing of it is written.
  const FileChange next{{{f.Path("stat.dat"), "neu 4"}, {f.Path("lektion.dat"), "Kauf *"}}, {}};
  ChangeReport second;
  EXPECT_EQ(CommitChange(f.Journal(), next, refusing, second).error, EIO);
  EXPECT_TRUE(second.pending);
  EXPECT_FALSE(test::ReadFileBytes(f.dir.File("lektion.dat")).has_value());
  EXPECT_EQ(test::ReadFileBytes(f.dir.File("stat.dat")), "neu 1");
  // Once it can be, the first change is finished, then the new one made.
  refuse = false;
  ChangeReport third;
  ASSERT_TRUE(CommitChange(f.Journal(), next, refusing, third));
  ASSERT_EQ(third.said.size(), 1u);
  EXPECT_NE(third.said[0].find("unterbrochene Speicherung"), std::string::npos);
  EXPECT_EQ(f.Data(), (std::map<std::string, std::string>{{"stat.dat", "neu 4"},
                                                          {"stand.the", "neu 2"},
                                                          {"stand.kpx", "neu 3"},
                                                          {"lektion.dat", "Kauf *"}}));
}

// A step that fails once while the files are put in place or removed is
// tried again, so the change is whole at once; a journal that cannot be
// removed after the whole change is told, and the change counts as made.
TEST(JournalTest, OneFailureWhilePlacingIsTriedAgainAndTheJournalsRemovalOnlyTold) {
  struct Case {
    const char* failing;
    FileStep step;
  };
  for (const Case& c : {Case{"stand.the", FileStep::kRename}, Case{"timer.log", FileStep::kRemove},
                        Case{kJournalFile, FileStep::kRemove}}) {
    SCOPED_TRACE(c.failing);
    Folder f;
    int failures = 0;
    const FileSystem once{[&](const std::string& path, FileStep at) {
      return path.ends_with(c.failing) && at == c.step && failures++ == 0 ? EIO : 0;
    }};
    ChangeReport report;
    ASSERT_TRUE(CommitChange(f.Journal(), f.Change(), once, report));
    EXPECT_EQ(failures,
              c.step == FileStep::kRemove && c.failing == std::string(kJournalFile) ? 1 : 2);
    auto data = f.Data();
    data.erase(kJournalFile);
    EXPECT_EQ(data, Folder::New());
    const bool journalLeft = test::ReadFileBytes(f.Journal()).has_value();
    EXPECT_EQ(journalLeft, c.failing == std::string(kJournalFile));
    EXPECT_EQ(report.said.size(), journalLeft ? 1u : 0u);
    if (journalLeft) {
      EXPECT_NE(report.said[0].find("die Speicherung ist vollständig"), std::string::npos);
      // The next start finds every file new already and only removes the journal.
      int writes = 0;
      ASSERT_TRUE(FinishChange(f.Journal(), {[&writes](const std::string&, FileStep at) {
                                 return writes += at == FileStep::kOpen, 0;
                               }}));
      EXPECT_EQ(writes, 0);
      EXPECT_FALSE(test::ReadFileBytes(f.Journal()).has_value());
    }
  }
}

}  // namespace
}  // namespace drill
