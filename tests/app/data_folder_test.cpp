// Where the data lives, and the first-use copy of the bundled course.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "app/DataFolder.h"
#include "support/Files.h"

namespace drill {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A bundled course of three files, a home, and a current folder without a bank.
struct Machine {
  Machine() {
    WriteFileBytes(course.File("frage.asc"), std::string(2 * 2642, ' '));
    WriteFileBytes(course.File("stat.dat"), " 0 \r\n");
    WriteFileBytes(course.File("stand.lek"), " 0 \r\n");
    settings.currentFolder = work.Path();
    settings.home = home.Path().string();
    settings.bundledCourses = {"/nonexistent/share/drill/course", course.Path()};
  }
  fs::path UserFolder() const { return home.Path() / ".local/share/drill"; }

  TempDir course, home, work;
  DataFolderSettings settings;
};

TEST(DataFolderTest, DrillDataWinsAndGetsASeparator) {
  Machine m;
  for (auto [value, expected] : {std::pair{"/srv/drill", "/srv/drill/"},
                                 {"/srv/drill/", "/srv/drill/"},
                                 {"daten", "daten/"}}) {
    m.settings.drillData = value;
    EXPECT_EQ(ResolveDataFolder(m.settings).dataPath, expected);
  }
  EXPECT_FALSE(fs::exists(m.UserFolder()));
}

TEST(DataFolderTest, TheCurrentFolderServesWhenItHoldsABank) {
  Machine m;
  WriteFileBytes(m.work.File("frage.asc"), std::string(2642, ' '));
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_EQ(choice.dataPath, "");
  EXPECT_EQ(choice.notice, "");
  EXPECT_FALSE(fs::exists(m.UserFolder()));
}

TEST(DataFolderTest, FirstUseCopiesTheCourseAndASecondStartKeepsTheProgress) {
  Machine m;
  const DataFolderChoice first = ResolveDataFolder(m.settings);
  EXPECT_EQ(first.dataPath, m.UserFolder().string() + "/");
  EXPECT_NE(first.notice.find(m.UserFolder().string()), std::string::npos);
  for (const char* name : {"frage.asc", "stat.dat", "stand.lek"}) {
    EXPECT_EQ(ReadFileBytes(m.UserFolder() / name), ReadFileBytes(m.course.File(name))) << name;
  }
  // The trainee practises; then the program starts again (or is upgraded).
  WriteFileBytes(m.UserFolder() / "stat.dat", " 7 \r\n");
  WriteFileBytes(m.course.File("stand.lek"), " 9 \r\n");
  const DataFolderChoice second = ResolveDataFolder(m.settings);
  EXPECT_EQ(second.dataPath, first.dataPath);
  EXPECT_EQ(second.notice, "");
  EXPECT_EQ(ReadFileBytes(m.UserFolder() / "stat.dat"), " 7 \r\n");
  EXPECT_EQ(ReadFileBytes(m.UserFolder() / "stand.lek"), " 0 \r\n");
}

TEST(DataFolderTest, ACopyNeverOverwritesAFileThatIsThere) {
  Machine m;
  // A folder without a bank but with the trainee's statistics.
  fs::create_directories(m.UserFolder());
  WriteFileBytes(m.UserFolder() / "stat.dat", " 5 \r\n");
  ResolveDataFolder(m.settings);
  EXPECT_EQ(ReadFileBytes(m.UserFolder() / "stat.dat"), " 5 \r\n");
  EXPECT_TRUE(fs::exists(m.UserFolder() / "frage.asc"));
}

TEST(DataFolderTest, XdgDataHomeIsUsedWhenAbsolute) {
  Machine m;
  TempDir xdg;
  m.settings.xdgDataHome = xdg.Path().string();
  EXPECT_EQ(ResolveDataFolder(m.settings).dataPath, (xdg.Path() / "drill").string() + "/");
  m.settings.xdgDataHome = "relative/data";  // invalid: the home default applies
  EXPECT_EQ(ResolveDataFolder(m.settings).dataPath, m.UserFolder().string() + "/");
}

TEST(DataFolderTest, AFolderThatCannotBeMadeIsSaid) {
  Machine m;
  WriteFileBytes(m.home.File(".local"), "a file where the folder should be");
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_NE(choice.notice.find("kann nicht angelegt werden"), std::string::npos);
}

TEST(DataFolderTest, ARelativeHomeIsIgnoredAndNothingIsWrittenHere) {
  Machine m;
  m.settings.home = "relative/home";
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_EQ(choice.dataPath, "");
  EXPECT_EQ(choice.notice, "");
  EXPECT_TRUE(fs::is_empty(m.work.Path()));
  m.settings.xdgDataHome = "relative/data";
  EXPECT_EQ(ResolveDataFolder(m.settings).dataPath, "");
  EXPECT_TRUE(fs::is_empty(m.work.Path()));
}

mode_t NormalMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The next start after a broken one: the whole course is there, byte for byte,
// in normal files, and nothing else is left beside the folder or in it.
void ExpectTheWholeCourse(const Machine& m, const std::string& what,
                          const std::map<std::string, std::string>& kept = {}) {
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_EQ(choice.dataPath, m.UserFolder().string() + "/") << what;
  auto expected = test::FolderBytes(m.course.Path());
  for (const auto& [name, bytes] : kept) expected[name] = bytes;
  EXPECT_EQ(test::FolderBytes(m.UserFolder()), expected) << what << ": " << choice.notice;
  for (const auto& [name, bytes] : expected) {
    struct stat info {};
    ASSERT_EQ(::stat((m.UserFolder() / name).c_str(), &info), 0) << what << " " << name;
    EXPECT_EQ(info.st_mode & 07777, NormalMode()) << what << " " << name;
  }
  std::vector<std::string> beside;
  for (const auto& item : fs::directory_iterator(m.UserFolder().parent_path())) {
    beside.push_back(item.path().filename().string());
  }
  EXPECT_EQ(beside, std::vector<std::string>{"drill"}) << what;
}

// A fault hook that counts the steps, and at step `at` does what `act` says.
FileSystem AtStep(int at, int& steps, std::function<int()> act) {
  return {[at, &steps, act](const std::string&, FileStep) { return steps++ == at ? act() : 0; }};
}

int StepsOfAStart(const std::function<void(Machine&)>& prepare) {
  Machine m;
  prepare(m);
  int steps = 0;
  ResolveDataFolder(m.settings, AtStep(-1, steps, [] { return 0; }));
  return steps;
}

// Runs a start in a child that is killed before step `at`, as a power cut or
// a closed terminal would end it.
void KilledStart(const DataFolderSettings& settings, int at) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int steps = 0;
    ResolveDataFolder(settings, AtStep(at, steps, [] { return ::raise(SIGKILL); }));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the start ended before step " << at;
}

// The ways a start can find the user's folder: none yet, or one the trainee has
// practised in that lacks files of the course (as a killed start of an older
// version left it).
struct Case {
  const char* what;
  std::function<void(Machine&)> prepare;
  std::map<std::string, std::string> kept;
  std::string failing;  // what a start says whose copy fails
};

std::vector<Case> Cases() {
  return {{"no folder", [](Machine&) {}, {}, "kann nicht angelegt werden"},
          {"a folder with the progress only",
           [](Machine& m) {
             fs::create_directories(m.UserFolder());
             WriteFileBytes(m.UserFolder() / "stat.dat", " 5 \r\n");
           },
           {{"stat.dat", " 5 \r\n"}},
           "Fehlende Dateien des mitgelieferten Kurses können nicht nach"}};
}

TEST(DataFolderTest, AStartKilledAtAnyStepOfTheCopyLeavesTheNextOneTheWholeCourse) {
  for (const Case& c : Cases()) {
    const int steps = StepsOfAStart(c.prepare);
    ASSERT_GT(steps, 4) << c.what;
    for (int at = 0; at < steps; ++at) {
      Machine m;
      c.prepare(m);
      KilledStart(m.settings, at);
      // What the killed start left is no folder, a whole one, or the trainee's own.
      if (fs::exists(m.UserFolder()) && c.kept.empty()) {
        EXPECT_EQ(test::FolderBytes(m.UserFolder()), test::FolderBytes(m.course.Path()))
            << c.what << " " << at;
      }
      ExpectTheWholeCourse(m, std::string(c.what) + ", killed at step " + std::to_string(at),
                           c.kept);
    }
  }
}

TEST(DataFolderTest, AStartWhoseCopyFailsAtAnyStepSaysSoAndTheNextOneCompletesIt) {
  for (const Case& c : Cases()) {
    const int steps = StepsOfAStart(c.prepare);
    for (int at = 0; at < steps; ++at) {
      Machine m;
      c.prepare(m);
      int seen = 0;
      const DataFolderChoice failed =
          ResolveDataFolder(m.settings, AtStep(at, seen, [] { return ENOSPC; }));
      EXPECT_NE(failed.notice.find(c.failing), std::string::npos) << c.what << " " << at;
      if (c.kept.empty()) {
        EXPECT_FALSE(fs::exists(m.UserFolder())) << c.what << " " << at;
      }
      ExpectTheWholeCourse(m, std::string(c.what) + ", failed at step " + std::to_string(at),
                           c.kept);
    }
  }
}

TEST(DataFolderTest, AStaleTemporaryFolderIsNeverTakenForTheData) {
  Machine m;
  // What a killed start of an older version could leave: an empty bank.
  fs::create_directories(m.UserFolder().string() + ".tmp");
  WriteFileBytes(m.UserFolder().string() + ".tmp/frage.asc", "");
  ExpectTheWholeCourse(m, "stale temporary");
}

TEST(DataFolderTest, AFolderThatLacksFilesGetsThemAndSaysHowMany) {
  Machine m;
  fs::create_directories(m.UserFolder());
  WriteFileBytes(m.UserFolder() / "frage.asc", "eigene");
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_EQ(choice.notice, "drill: 2 fehlende Dateien des mitgelieferten Kurses wurden nach " +
                               m.UserFolder().string() + " kopiert.");
  EXPECT_EQ(ReadFileBytes(m.UserFolder() / "frage.asc"), "eigene");
  fs::remove(m.UserFolder() / "stat.dat");
  EXPECT_EQ(ResolveDataFolder(m.settings).notice,
            "drill: Eine fehlende Datei des mitgelieferten Kurses wurde nach " +
                m.UserFolder().string() + " kopiert.");
  ExpectTheWholeCourse(m, "gaps filled", {{"frage.asc", "eigene"}});
}

}  // namespace
}  // namespace drill
