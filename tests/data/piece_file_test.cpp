// Reading pieces of a file where they stand, as the bank's records are read:
// whole pieces inside the file, short ones at its end and none past it, also
// from a file that shrank while it was open. Runs on every system's half.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "data/SafeFile.h"
#include "support/Files.h"

namespace drill {
namespace {

using test::TempDir;

std::string PieceAt(const PieceFile& file, std::int64_t offset, size_t size) {
  std::string piece(size, '?');
  piece.resize(file.ReadAt(offset, piece.data(), size));
  return piece;
}

TEST(PieceFileTest, ReadsWholePiecesInsideAndShortOnesAtTheEnd) {
  TempDir dir;
  const std::filesystem::path path = dir.File("frage.asc");
  test::WriteFileBytes(path, "abcdefghij");
  const PieceFile file(path.string());
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.Length(), 10);
  struct Case {
    std::int64_t offset;
    size_t size;
    const char* piece;
  };
  for (auto [offset, size, piece] : {Case{0, 4, "abcd"},
                                     {6, 4, "ghij"},  // ends on the last byte
                                     {7, 4, "hij"},   // one past it: short
                                     {0, 11, "abcdefghij"},
                                     {9, 1, "j"},
                                     {10, 1, ""},  // at the end
                                     {4000, 4, ""},
                                     {-1, 4, ""},
                                     {3, 0, ""}}) {
    EXPECT_EQ(PieceAt(file, offset, size), piece) << offset << " " << size;
  }

  // A bank cut short while it is read gives what is left of it.
  std::filesystem::resize_file(path, 5);
  EXPECT_EQ(PieceAt(file, 2, 6), "cde");
  EXPECT_EQ(PieceAt(file, 5, 1), "");
  EXPECT_EQ(file.Length(), 10);  // as it was when it was opened
}

TEST(PieceFileTest, AFileThatIsNotOpenReadsNothing) {
  TempDir dir;
  const PieceFile missing(dir.File("frage.asc").string());
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.Opening().fault, ReadFault::kMissing);
  EXPECT_EQ(missing.Length(), 0);
  EXPECT_EQ(PieceAt(missing, 0, 4), "");

  std::filesystem::create_directory(dir.File("ordner"));
  const PieceFile folder(dir.File("ordner").string());
  EXPECT_FALSE(folder.Open());
  EXPECT_EQ(folder.Opening().Reason(), "ist ein Ordner, keine Datei");
  EXPECT_EQ(PieceAt(folder, 0, 4), "");
}

// Only the pieces asked for are read, so a file past ReadFile's limit opens.
TEST(PieceFileTest, OpensAFileOfAnyLength) {
  TempDir dir;
  const std::filesystem::path path = dir.File("frage.asc");
  test::WriteFileBytes(path, "");
  std::filesystem::resize_file(path, kLargestFile + 1);
  const PieceFile file(path.string());
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.Length(), kLargestFile + 1);
  EXPECT_EQ(PieceAt(file, kLargestFile, 2), std::string(1, '\0'));
}

}  // namespace
}  // namespace drill
