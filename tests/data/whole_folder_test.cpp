// A folder written whole: in place only when complete, never over a folder that
// holds files, and a stale temporary of a killed run never left in the way.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "data/SafeFile.h"
#include "support/Files.h"

namespace drill {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

WriteResult TwoFiles(const std::string& folder) {
  WriteResult result = WriteWholeFile(folder + "/a", "eins");
  return result ? WriteWholeFile(folder + "/b", "zwei") : result;
}

TEST(WholeFolderTest, TheFolderAppearsWithItsFilesAndNothingBeside) {
  TempDir parent;
  const std::string folder = parent.File("neu").string();
  WriteFileBytes(folder + ".tmp", "a stale temporary of a killed run");
  ASSERT_TRUE(WriteWholeFolder(folder, TwoFiles));
  EXPECT_EQ(ReadFileBytes(folder + "/a"), "eins");
  EXPECT_EQ(ReadFileBytes(folder + "/b"), "zwei");
  EXPECT_EQ(std::distance(fs::directory_iterator(parent.Path()), fs::directory_iterator()), 1);
}

TEST(WholeFolderTest, AFolderThatHoldsAFileIsNeverReplaced) {
  TempDir parent;
  const std::string folder = parent.File("alt").string();
  fs::create_directory(folder);
  WriteFileBytes(folder + "/stat.dat", " 7 \r\n");
  int filled = 0;
  const WriteResult result = WriteWholeFolder(folder, [&](const std::string& temporary) {
    ++filled;
    return TwoFiles(temporary);
  });
  EXPECT_EQ(result.error, ENOTEMPTY);
  EXPECT_EQ(filled, 0);
  EXPECT_EQ(ReadFileBytes(folder + "/stat.dat"), " 7 \r\n");
  EXPECT_FALSE(fs::exists(folder + "/a"));
}

// The temporary a killed run left is this write's own: it goes even when the
// folder is refused, so that no refused run keeps it for good.
TEST(WholeFolderTest, AStaleTemporaryGoesEvenWhenTheFolderIsRefused) {
  TempDir parent;
  const std::string folder = parent.File("neu").string();
  fs::create_directory(folder);
  WriteFileBytes(folder + "/lektionen.txt", "von Hand");
  fs::create_directory(folder + ".tmp");
  WriteFileBytes(folder + ".tmp/fragen.txt", "halb geschrieben");
  EXPECT_EQ(WriteWholeFolder(folder, TwoFiles).error, ENOTEMPTY);
  EXPECT_EQ(test::NamesIn(parent.Path()), std::set<std::string>{"neu"});
  EXPECT_EQ(ReadFileBytes(folder + "/lektionen.txt"), "von Hand");
}

TEST(WholeFolderTest, AFailureOfTheFillOrOfAFolderStepLeavesNothing) {
  struct Case {
    const char* what;
    FileStep step;  // the folder step that fails, or kWrite for the fill
  };
  for (const auto& [what, step] :
       {Case{"making the temporary", FileStep::kOpen}, Case{"the fill", FileStep::kWrite},
        Case{"flushing", FileStep::kSync}, Case{"the rename", FileStep::kRename}}) {
    TempDir parent;
    const std::string folder = parent.File("neu").string();
    const FileSystem files{[&](const std::string& path, FileStep asked) {
      const bool folderStep = path == folder || path == folder + ".tmp";
      return folderStep && asked == step ? EROFS : 0;
    }};
    const WriteResult result = WriteWholeFolder(
        folder,
        [&](const std::string& temporary) {
          const WriteResult written = TwoFiles(temporary);
          return written && step == FileStep::kWrite ? WriteResult{EIO} : written;
        },
        files);
    EXPECT_EQ(result.error, step == FileStep::kWrite ? EIO : EROFS) << what;
    EXPECT_TRUE(fs::is_empty(parent.Path())) << what;
  }
}

}  // namespace
}  // namespace drill
