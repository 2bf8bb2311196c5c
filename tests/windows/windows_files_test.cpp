// The Windows half of the file layer keeps the promises of the POSIX one: a
// writer killed at any step leaves the old bytes or the new ones, names
// outside the ANSI code page work, the bytes go through untouched (no text
// mode), a file marked read-only is not replaced, and a name that is no
// regular file is never read. Runs under wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DataFolder.h"
#include "data/SafeFile.h"
#include "support/Files.h"

namespace drill {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The child's orders: which write, where, and before which hook call it dies.
constexpr char kKillWhat[] = "DRILL_KILL_WHAT";
constexpr char kKillPath[] = "DRILL_KILL_PATH";
constexpr char kKillAt[] = "DRILL_KILL_AT";

// Bytes that the C runtime's text mode would change: CR LF, a lone LF, and
// Ctrl+Z, which it takes for the end of a file.
const std::string kOld = "alt\r\nzwei\n\x1a Rest\r\n";
const std::string kNew = std::string("neu\r\n\x1a\r\r\n", 8) + std::string(70000, 'x') + "\r\n";

std::wstring Wide(const std::string& utf8) {
  return SystemPath(utf8).wstring();
}

// Runs this test program again as a child that performs one write and is
// killed before the `at`-th step of it (0: not killed); returns its exit code.
DWORD RunKilledWriter(const std::string& what, const fs::path& path, int at) {
  ::SetEnvironmentVariableW(L"DRILL_KILL_WHAT", Wide(what).c_str());
  ::SetEnvironmentVariableW(L"DRILL_KILL_PATH", path.wstring().c_str());
  ::SetEnvironmentVariableW(L"DRILL_KILL_AT", std::to_wstring(at).c_str());
  std::wstring command = L"\"" + ProgramFile().wstring() +
                         L"\" --gtest_filter=WindowsKilledWriter.Child --gtest_brief=1";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
  for (const wchar_t* name : {L"DRILL_KILL_WHAT", L"DRILL_KILL_PATH", L"DRILL_KILL_AT"}) {
    ::SetEnvironmentVariableW(name, nullptr);
  }
  if (!started) return 0xFFFFFFFF;
  ::WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

constexpr DWORD kKilled = 99;

// The child: the write the parent asked for, dying at the hook call it named.
TEST(WindowsKilledWriter, Child) {
  const auto what = EnvironmentValue(kKillWhat);
  if (!what) GTEST_SKIP() << "only as the child of the killed-writer tests";
  const std::string path = *EnvironmentValue(kKillPath);
  const int at = std::atoi(EnvironmentValue(kKillAt)->c_str());
  int calls = 0;
  FileSystem files;
  files.fault = [&](const std::string&, FileStep) {
    if (++calls == at) ::TerminateProcess(::GetCurrentProcess(), kKilled);
    return 0;
  };
  if (*what == "whole") WriteWholeFile(path, kNew, files);
  if (*what == "two") {
    WriteWholeFiles({{path + ".a", kNew}, {path + ".b", kNew}}, files);
  }
  if (*what == "append") AppendLine(path, "neue Zeile\r\n", files);
}

// Every step of each kind of write: before it the child dies, and the file
// holds its old bytes or its new ones, never a part; the next write after a
// killed one succeeds and leaves no temporary.
TEST(WindowsFilesTest, AWriterKilledAtAnyStepLeavesOldOrNewBytes) {
  TempDir dir;
  const fs::path file = dir.File("stat.dat");
  for (int at = 1; at <= 5; ++at) {
    WriteFileBytes(file, kOld);
    const DWORD code = RunKilledWriter("whole", file, at);
    const std::string now = ReadFileBytes(file).value_or("(missing)");
    EXPECT_TRUE(now == kOld || now == kNew) << "killed before step " << at;
    // Killed before the rename the old bytes stand; not killed (at 5), the new.
    EXPECT_EQ(now, at <= 4 ? kOld : kNew) << "step " << at;
    EXPECT_EQ(code, at <= 4 ? kKilled : 0u) << "step " << at;
    ASSERT_TRUE(WriteWholeFile(file.string(), kOld));
    EXPECT_EQ(test::NamesIn(dir.Path()), (std::set<std::string>{"stat.dat"})) << "step " << at;
  }
}

TEST(WindowsFilesTest, AChangeOfTwoFilesKilledBeforeItsMovesLeavesBothOld) {
  TempDir dir;
  const fs::path base = dir.File("stand");
  // Three steps a file to prepare, then one move each: killed anywhere
  // before the first move, both files are old.
  for (int at = 1; at <= 9; ++at) {
    WriteFileBytes(base.string() + ".a", kOld);
    WriteFileBytes(base.string() + ".b", kOld);
    RunKilledWriter("two", base, at);
    const std::string a = *ReadFileBytes(base.string() + ".a");
    const std::string b = *ReadFileBytes(base.string() + ".b");
    EXPECT_TRUE((a == kOld || a == kNew) && (b == kOld || b == kNew)) << "step " << at;
    if (at <= 7) {
      EXPECT_TRUE(a == kOld && b == kOld) << "step " << at;
    }
    if (at == 9) {
      EXPECT_TRUE(a == kNew && b == kNew);
    }
  }
}

TEST(WindowsFilesTest, AnAppendKilledAtAnyStepLeavesTheOldLinesOrOneMore) {
  TempDir dir;
  const fs::path file = dir.File("timer.log");
  for (int at = 1; at <= 4; ++at) {
    WriteFileBytes(file, kOld);
    RunKilledWriter("append", file, at);
    const std::string now = *ReadFileBytes(file);
    EXPECT_TRUE(now == kOld || now == kOld + "neue Zeile\r\n") << "step " << at;
  }
}

// Names outside the ANSI code page: the folder of a user "Jürgen Öztürk Łukasz".
TEST(WindowsFilesTest, NamesOutsideTheAnsiCodePageKeepTheirFiles) {
  TempDir dir;
  const std::string user =
      Utf8Of(dir.Path()) + "\\J\xC3\xBCrgen \xC3\x96zt\xC3\xBCrk \xC5\x81ukasz";
  ASSERT_TRUE(::CreateDirectoryW(Wide(user).c_str(), nullptr));
  const std::string file = user + "\\stat.dat";
  ASSERT_TRUE(WriteWholeFile(file, kOld));
  ASSERT_TRUE(WriteWholeFile(file, kNew));
  ASSERT_TRUE(AppendLine(file, "Zeile\r\n"));
  EXPECT_EQ(ReadFile(file).bytes, kNew + "Zeile\r\n");
  // The file is there under its own name, as Windows lists it.
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(Wide(user + "\\*.dat").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  ::FindClose(search);
  EXPECT_EQ(std::wstring(found.cFileName), L"stat.dat");
  EXPECT_TRUE(fs::exists(SystemPath(file)));

  // The first start copies the course into %APPDATA%\drill of that user.
  TempDir course;
  WriteFileBytes(course.File("frage.asc"), std::string(2642 * 2, ' '));
  WriteFileBytes(course.File("stat.dat"), " 0 \r\n");
  DataFolderSettings settings;
  settings.currentFolder = dir.Path();
  settings.roamingAppData = SystemPath(user + "\\AppData\\Roaming");
  settings.bundledCourses = {course.Path()};
  ASSERT_TRUE(fs::create_directories(*settings.roamingAppData));
  const DataFolderChoice choice = ResolveDataFolder(settings);
  EXPECT_EQ(choice.dataPath, user + "\\AppData\\Roaming\\drill/");
  EXPECT_NE(choice.notice.find("\xC5\x81ukasz"), std::string::npos) << choice.notice;
  EXPECT_EQ(ReadFile(choice.dataPath + "stat.dat").bytes, " 0 \r\n");
  EXPECT_EQ(test::NamesIn(*settings.roamingAppData), (std::set<std::string>{"drill"}));
}

TEST(WindowsFilesTest, AReadOnlyFileIsNotReplacedAndNothingIsLeftBeside) {
  TempDir dir;
  const fs::path locked = dir.File("stand.lek"), other = dir.File("stat.dat");
  WriteFileBytes(locked, kOld);
  WriteFileBytes(other, kOld);
  ::SetFileAttributesW(locked.wstring().c_str(), FILE_ATTRIBUTE_READONLY);
  const WriteResult one = WriteWholeFile(locked.string(), kNew);
  EXPECT_EQ(one.error, EACCES);
  std::string failed;
  const WriteResult both =
      WriteWholeFiles({{other.string(), kNew}, {locked.string(), kNew}}, {}, &failed);
  EXPECT_EQ(both.error, EACCES);
  EXPECT_EQ(failed, locked.string());
  EXPECT_EQ(ReadFileBytes(locked), kOld);
  EXPECT_EQ(ReadFileBytes(other), kOld);
  EXPECT_EQ(test::NamesIn(dir.Path()), (std::set<std::string>{"stand.lek", "stat.dat"}));
  ::SetFileAttributesW(locked.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A temporary a killed run left, longer than the new contents, goes before the
// new one is created: nothing of it stays in the file.
TEST(WindowsFilesTest, AStaleTemporaryIsRemovedAndTheNewOneCreated) {
  TempDir dir;
  const fs::path file = dir.File("stat.dat");
  WriteFileBytes(file, kOld);
  WriteFileBytes(dir.File("stat.dat.tmp"), std::string(100000, 'x'));
  ASSERT_TRUE(WriteWholeFile(file.string(), kNew));
  EXPECT_EQ(ReadFileBytes(file), kNew);
  EXPECT_EQ(test::NamesIn(dir.Path()), (std::set<std::string>{"stat.dat"}));
}

TEST(WindowsFilesTest, WhatIsNoRegularFileIsNeverRead) {
  TempDir dir;
  const std::string folder = dir.File("frage.asc").string();
  ASSERT_TRUE(fs::create_directory(folder));
  const struct {
    std::string path;
    ReadFault fault;
    std::string reason;
  } cases[] = {
      {folder, ReadFault::kNotRegular, "ist ein Ordner, keine Datei"},
      {"NUL", ReadFault::kNotRegular, "ist ein Gerät, keine Datei"},
      {dir.File("fehlt.dat").string(), ReadFault::kMissing, "sie fehlt"},
  };
  for (const auto& c : cases) {
    const FileRead read = ReadFile(c.path);
    EXPECT_FALSE(read.bytes) << c.path;
    EXPECT_EQ(read.fault, c.fault) << c.path;
    EXPECT_EQ(read.Reason(), c.reason) << c.path;
    EXPECT_EQ(PieceFile(c.path).Opening().fault, c.fault) << c.path;
  }
  const fs::path large = dir.File("gross.asc");
  WriteFileBytes(large, std::string(kLargestFile + 1, ' '));
  EXPECT_EQ(ReadFile(large.string()).fault, ReadFault::kTooLarge);
  WriteFileBytes(large, std::string(kLargestFile, ' '));
  EXPECT_EQ(ReadFile(large.string()).bytes->size(), static_cast<size_t>(kLargestFile));
  // A folder under a written name refuses as on POSIX.
  EXPECT_EQ(WriteWholeFile(folder, kNew).error, EISDIR);
}

TEST(WindowsFilesTest, AMoveNeverReplacesAndAWholeFolderNeedsAnEmptyPlace) {
  TempDir dir;
  const fs::path from = dir.File("a.kopie.tmp"), to = dir.File("a");
  WriteFileBytes(from, kNew);
  WriteFileBytes(to, kOld);
  EXPECT_EQ(MoveUnlessThere(from.string(), to.string()), EEXIST);
  EXPECT_EQ(ReadFileBytes(to), kOld);
  EXPECT_FALSE(fs::exists(from));

  const std::string folder = dir.File("drill").string();
  const auto fill = [](const std::string& temporary) {
    return WriteWholeFile(temporary + "\\frage.asc", kNew);
  };
  ASSERT_TRUE(WriteWholeFolder(folder, fill));
  EXPECT_EQ(ReadFileBytes(dir.File("drill") / "frage.asc"), kNew);
  EXPECT_EQ(WriteWholeFolder(folder, fill).error, ENOTEMPTY);
  // Neither the temporary nor the lock stays beside it.
  EXPECT_EQ(test::NamesIn(dir.Path()), (std::set<std::string>{"a", "drill"}));
}

}  // namespace
}  // namespace drill
