// Where the data lives, and the first-use copy of the bundled course.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace drill
