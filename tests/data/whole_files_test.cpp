// Several files replaced as one change: all new or, after a failure while
// writing, all old, and never a temporary left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/SafeFile.h"
#include "support/Files.h"

namespace drill {
namespace {

using test::ReadFileBytes;
using test::TempDir;

struct ThreeFiles {
  ThreeFiles() {
    for (const char* name : {"stat.dat", "stand.the"}) test::WriteFileBytes(dir.File(name), "alt");
  }
  // stand.kpx is new: it did not exist before.
  std::vector<WholeFile> Wanted() const {
    return {{dir.File("stat.dat").string(), "neu 1"},
            {dir.File("stand.the").string(), "neu 2"},
            {dir.File("stand.kpx").string(), "neu 3"}};
  }
  void ExpectOld() const {
    EXPECT_EQ(ReadFileBytes(dir.File("stat.dat")), "alt");
    EXPECT_EQ(ReadFileBytes(dir.File("stand.the")), "alt");
    EXPECT_EQ(ReadFileBytes(dir.File("stand.kpx")), std::nullopt);
  }
  TempDir dir;
};

TEST(WholeFilesTest, AllFilesGetTheirBytes) {
  ThreeFiles f;
  std::string failed = "unberührt";
  ASSERT_TRUE(WriteWholeFiles(f.Wanted(), {}, &failed));
  EXPECT_EQ(failed, "unberührt");
  EXPECT_EQ(ReadFileBytes(f.dir.File("stat.dat")), "neu 1");
  EXPECT_EQ(ReadFileBytes(f.dir.File("stand.the")), "neu 2");
  EXPECT_EQ(ReadFileBytes(f.dir.File("stand.kpx")), "neu 3");
  EXPECT_EQ(test::NamesIn(f.dir.Path()),
            (std::set<std::string>{"stat.dat", "stand.the", "stand.kpx"}));
}

TEST(WholeFilesTest, AFailureWhileWritingAnyFileLeavesThemAllOld) {
  for (const char* failing : {"stat.dat", "stand.the", "stand.kpx"}) {
    for (FileStep step : {FileStep::kOpen, FileStep::kWrite, FileStep::kSync}) {
      SCOPED_TRACE(std::string(failing) + " step " + std::to_string(static_cast<int>(step)));
      ThreeFiles f;
      const FileSystem full{[&](const std::string& path, FileStep at) {
        return path.ends_with(failing) && at == step ? ENOSPC : 0;
      }};
      std::string failed;
      const WriteResult result = WriteWholeFiles(f.Wanted(), full, &failed);
      EXPECT_EQ(result.error, ENOSPC);
      EXPECT_TRUE(failed.ends_with(failing)) << failed;
      f.ExpectOld();
      EXPECT_EQ(test::NamesIn(f.dir.Path()), (std::set<std::string>{"stat.dat", "stand.the"}));
    }
  }
}

TEST(WholeFilesTest, AFolderUnderAFilesNameIsRefusedBeforeAnythingIsRenamed) {
  ThreeFiles f;
  std::filesystem::create_directory(f.dir.File("stand.kpx"));
  std::string failed;
  EXPECT_EQ(WriteWholeFiles(f.Wanted(), {}, &failed).error, EISDIR);
  EXPECT_TRUE(failed.ends_with("stand.kpx"));
  EXPECT_EQ(ReadFileBytes(f.dir.File("stat.dat")), "alt");
  EXPECT_EQ(ReadFileBytes(f.dir.File("stand.the")), "alt");
  EXPECT_EQ(test::NamesIn(f.dir.Path()),
            (std::set<std::string>{"stat.dat", "stand.the", "stand.kpx"}));
}

TEST(WholeFilesTest, ARefusedRenameKeepsTheFilesAfterItOldAndRemovesTheirTemporaries) {
  ThreeFiles f;
  const FileSystem refusing{[](const std::string& path, FileStep at) {
    return path.ends_with("stand.the") && at == FileStep::kRename ? EACCES : 0;
  }};
  std::string failed;
  EXPECT_EQ(WriteWholeFiles(f.Wanted(), refusing, &failed).error, EACCES);
  EXPECT_TRUE(failed.ends_with("stand.the"));
  EXPECT_EQ(ReadFileBytes(f.dir.File("stat.dat")), "neu 1");  // put in place before
  EXPECT_EQ(ReadFileBytes(f.dir.File("stand.the")), "alt");
  EXPECT_EQ(ReadFileBytes(f.dir.File("stand.kpx")), std::nullopt);
  EXPECT_EQ(test::NamesIn(f.dir.Path()), (std::set<std::string>{"stat.dat", "stand.the"}));
}

}  // namespace
}  // namespace drill
