// Whole-file writes and appends: the exact bytes, failures at every step, and a
// writer killed at random moments that must leave every file old or new.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "data/SafeFile.h"
#include "support/Files.h"
#include "support/Process.h"

namespace drill {
namespace {

using test::ReadFileBytes;
using test::TempDir;

FileSystem FailingAt(FileStep failing, int error = ENOSPC) {
  return {
      [failing, error](const std::string&, FileStep step) { return step == failing ? error : 0; }};
}

TEST(SafeFileTest, WholeFileWriteCreatesAndReplacesWithTheExactBytes) {
  TempDir dir;
  const std::string path = dir.File("stat.dat").string();
  const std::string first("\r\n 1 \r\n\0\xFF", 9);
  ASSERT_TRUE(WriteWholeFile(path, first));
  EXPECT_EQ(ReadFileBytes(path), first);
  ASSERT_TRUE(WriteWholeFile(path, "kurz"));
  EXPECT_EQ(ReadFileBytes(path), "kurz");
  ASSERT_TRUE(WriteWholeFile(path, ""));
  EXPECT_EQ(ReadFileBytes(path), "");
  ASSERT_TRUE(WriteWholeFile(path, "ungesichert", {.fault = {}, .flush = false}));
  EXPECT_EQ(ReadFileBytes(path), "ungesichert");
  EXPECT_EQ(test::NamesIn(dir.Path()), std::set<std::string>{"stat.dat"});
  EXPECT_EQ(ReadWholeFile(path), "ungesichert");
  EXPECT_EQ(ReadWholeFile(dir.File("fehlt").string()), std::nullopt);
}

TEST(SafeFileTest, ReplacingKeepsThePermissionsAndALinkToTheData) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("kurs"));
  const std::string real = dir.File("kurs/themen.dat").string();
  test::WriteFileBytes(real, "alt");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink("kurs/themen.dat", dir.File("themen.dat"));

  ASSERT_TRUE(WriteWholeFile(dir.File("themen.dat").string(), "neu"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("themen.dat")));
  EXPECT_EQ(ReadFileBytes(real), "neu");
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(test::NamesIn(dir.Path()), (std::set<std::string>{"kurs", "themen.dat"}));
}

TEST(SafeFileTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporary) {
  for (FileStep step : {FileStep::kOpen, FileStep::kWrite, FileStep::kSync, FileStep::kRename}) {
    TempDir dir;
    const std::string path = dir.File("stand.lek").string();
    test::WriteFileBytes(path, "alt\r\n");
    const WriteResult result = WriteWholeFile(path, "neu\r\n", FailingAt(step));
    EXPECT_FALSE(result) << static_cast<int>(step);
    EXPECT_EQ(result.error, ENOSPC) << static_cast<int>(step);
    EXPECT_EQ(ReadFileBytes(path), "alt\r\n") << static_cast<int>(step);
    EXPECT_EQ(test::NamesIn(dir.Path()), std::set<std::string>{"stand.lek"})
        << static_cast<int>(step);
  }
}

TEST(SafeFileTest, AMissingFolderFailsWithItsReason) {
  TempDir dir;
  const WriteResult whole = WriteWholeFile(dir.File("fehlt/stat.dat").string(), "x");
  EXPECT_EQ(whole.error, ENOENT);
  EXPECT_EQ(whole.Reason(), "No such file or directory");
  EXPECT_EQ(AppendLine(dir.File("fehlt/timer.log").string(), "x").error, ENOENT);
  EXPECT_TRUE(test::NamesIn(dir.Path()).empty());
}

TEST(SafeFileTest, AppendCreatesTheFileThenAddsWholeLines) {
  TempDir dir;
  const std::string path = dir.File("timer.log").string();
  ASSERT_TRUE(AppendLine(path, " 12 \r\n"));
  ASSERT_TRUE(AppendLine(path, "-3 \r\n"));
  EXPECT_EQ(ReadFileBytes(path), " 12 \r\n-3 \r\n");
  for (FileStep step : {FileStep::kOpen, FileStep::kWrite}) {
    EXPECT_EQ(AppendLine(path, " 7 \r\n", FailingAt(step, EIO)).error, EIO);
    EXPECT_EQ(ReadFileBytes(path), " 12 \r\n-3 \r\n");
  }
  EXPECT_EQ(test::NamesIn(dir.Path()), std::set<std::string>{"timer.log"});
}

// A disk that fills in the middle of the line: what was written of it is
// taken back. The file-size limit stands in for the full disk, in a child.
TEST(SafeFileTest, AnAppendThatWritesShortLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("timer.log").string();
  ASSERT_TRUE(AppendLine(path, " 12 \r\n"));
  const test::Finished run = test::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    return AppendLine(path, " 3600.5 \r\n").error == EFBIG ? 0 : 1;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFileBytes(path), " 12 \r\n");
}

// Lines of one digit repeated, so that a torn file shows as a mix or a short one.
std::string Contents(char digit, size_t lines) {
  std::string bytes;
  for (size_t i = 0; i < lines; ++i) bytes += std::string(1, ' ') + digit + " \r\n";
  return bytes;
}

// Rewrites both files with A and B by turns and appends a line each pass, until killed.
[[noreturn]] void WriteUntilKilled(const std::string& one, const std::string& two,
                                   const std::string& log, const std::string& a,
                                   const std::string& b, const std::string& line) {
  for (int pass = 0; pass < 100000; ++pass) {
    WriteWholeFile(one, pass % 2 == 0 ? b : a);
    WriteWholeFile(two, pass % 2 == 0 ? a : b);
    AppendLine(log, line);
  }
  _exit(0);
}

TEST(SafeFileTest, AWriterKilledAtARandomMomentLeavesEveryFileOldOrNew) {
  TempDir dir;
  const std::string one = dir.File("stat.dat").string(), two = dir.File("stand.kpx").string();
  const std::string log = dir.File("timer.log").string();
  // Large enough that a plain rewrite would often be caught half done.
  const std::string a = Contents('1', 120000), b = Contents('2', 70000);
  const std::string line = " 3600 \r\n";
  ASSERT_TRUE(WriteWholeFile(one, a));
  ASSERT_TRUE(WriteWholeFile(two, b));
  ASSERT_TRUE(AppendLine(log, line));
  const std::set<std::string> data{"stat.dat", "stand.kpx", "timer.log"};
  const std::set<std::string> allowed{"stat.dat", "stand.kpx", "timer.log", "stat.dat.tmp",
                                      "stand.kpx.tmp"};

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(1, 40);
  for (int round = 0; round < 8; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteUntilKilled(one, two, log, a, b, line);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

    for (const std::string& path : {one, two}) {
      const std::optional<std::string> bytes = ReadFileBytes(path);
      ASSERT_TRUE(bytes.has_value()) << round << " " << path;
      EXPECT_TRUE(*bytes == a || *bytes == b) << round << " " << path << ": " << bytes->size();
    }
    const std::string logged = ReadFileBytes(log).value_or("");
    EXPECT_EQ(logged.size() % line.size(), 0u) << round;
    for (size_t at = 0; at + line.size() <= logged.size(); at += line.size()) {
      ASSERT_EQ(logged.substr(at, line.size()), line) << round << " at " << at;
    }
    // A temporary may stand beside its file; the trainer never reads one.
    const std::set<std::string> names = test::NamesIn(dir.Path());
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), names.begin(), names.end()));
  }
  // The next write takes a temporary left behind with it.
  ASSERT_TRUE(WriteWholeFile(one, a));
  ASSERT_TRUE(WriteWholeFile(two, a));
  EXPECT_EQ(test::NamesIn(dir.Path()), data);
}

}  // namespace
}  // namespace drill

namespace drill {
namespace {

// What cannot be read is said, and nothing waits: a pipe is never opened, a
// file past the limit is not read at all, however large it claims to be.
TEST(SafeFileTest, ReadFileReadsRegularFilesUpToTheLimitAndSaysWhyNot) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    ReadFault fault;
    const char* reason;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, ReadFault::kMissing, "sie fehlt"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, ReadFault::kNotRegular,
       "ist ein Ordner, keine Datei"},
      {"a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }, ReadFault::kNotRegular,
       "ist eine benannte Pipe (FIFO), keine Datei"},
      {"a link to nowhere", [](const fs::path& f) { fs::create_symlink("nirgends", f); },
       ReadFault::kNotRegular, "ist ein Verweis auf etwas, das fehlt"},
      {"a link loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
       ReadFault::kFailed, "Too many levels of symbolic links"},
      {"a gigabyte",
       [](const fs::path& f) {
         test::WriteFileBytes(f, "");
         fs::resize_file(f, 1L << 30);
       },
       ReadFault::kTooLarge, "größer als 16 MiB"},
      {"one byte past the limit",
       [](const fs::path& f) {
         test::WriteFileBytes(f, "");
         fs::resize_file(f, kLargestFile + 1);
       },
       ReadFault::kTooLarge, "größer als 16 MiB"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path file = dir.File("stat.dat");
    c.make(file);
    const FileRead read = ReadFile(file.string());
    EXPECT_FALSE(read.bytes.has_value()) << c.what;
    EXPECT_EQ(read.fault, c.fault) << c.what;
    EXPECT_EQ(UnreadableLine(file.string(), read),
              "Die Datei " + file.string() + " kann nicht gelesen werden (" + c.reason + ").")
        << c.what;
    // A file read in pieces opens as ReadFile's does, only of any length.
    const PieceFile pieces(file.string());
    EXPECT_EQ(pieces.Open(), c.fault == ReadFault::kTooLarge) << c.what;
    if (!pieces.Open()) EXPECT_EQ(pieces.Opening().fault, c.fault) << c.what;
  }
  test::TempDir dir;
  const fs::path full = dir.File("full");
  test::WriteFileBytes(full, "");
  fs::resize_file(full, kLargestFile);
  const FileRead read = ReadFile(full.string());
  ASSERT_TRUE(read.bytes.has_value());
  EXPECT_EQ(read.bytes->size(), static_cast<size_t>(kLargestFile));
}

TEST(SafeFileTest, SplitLinesStopsAtItsLimit) {
  const std::string bytes = "a\r\nb\nc";
  EXPECT_EQ(SplitLines(bytes), (std::vector<std::string_view>{"a", "b", "c"}));
  EXPECT_EQ(SplitLines(bytes, 2), (std::vector<std::string_view>{"a", "b"}));
  EXPECT_TRUE(SplitLines(std::string(1000, '\n'), 0).empty());
}

}  // namespace
}  // namespace drill
