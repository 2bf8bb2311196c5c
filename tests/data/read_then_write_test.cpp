// The learning data's read-then-write paths with files that a trainee's folder
// may really hold: files the user may not read or may not write, a Name with a
// comma, a time log whose last line was cut short. After each operation the
// bytes of every file and the messages are compared.
//
// The permission cases need a user whom file modes bind: run as root (as CI
// runs), each case drops to the unprivileged user "nobody" in a child process.
// The data are the plain learning data with collected events: no screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "data/ExamLog.h"
#include "data/LearningData.h"
#include "data/ProgressFiles.h"
#include "support/Files.h"
#include "support/Process.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct File {
  std::string bytes;
  fs::perms mode = fs::perms(0644);
};

struct Case {
  const char* what;
  std::map<std::string, File> files;
  std::function<void(LearningData&)> operation;
  // What each file holds afterwards; a file not named here must be unchanged.
  std::map<std::string, std::string> after;
  std::vector<std::string> says;  // parts of the messages, in order
};

// Runs `body` in a child as a user whom the file modes bind.
test::Finished AsUnprivilegedUser(const std::function<int()>& body) {
  return test::RunInChild([&] {
    if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 99;
    return body();
  });
}

void Prepare(const test::TempDir& dir, const Case& c) {
  fs::permissions(dir.Path(), fs::perms(0777));
  for (const auto& [name, file] : c.files) {
    test::WriteFileBytes(dir.File(name), file.bytes);
    fs::permissions(dir.File(name), file.mode);
    if (::getuid() == 0) {
      ASSERT_EQ(::chown(dir.File(name).c_str(), kNobody, kNobody), 0);
    }
  }
}

// The child's messages, one a line, in a file of the folder.
std::vector<std::string> Messages(const test::TempDir& dir) {
  std::vector<std::string> lines;
  std::ifstream in(dir.File("messages"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  test::TempDir dir;
  Prepare(dir, c);
  const test::Finished run = AsUnprivilegedUser([&] {
    LearningData data(dir.Prefix());
    c.operation(data);
    std::ofstream out(dir.File("messages"));
    for (const std::string& line : static_cast<CollectedEvents&>(data.Events()).lines) {
      out << line << '\n';
    }
    return out ? 0 : 98;
  });
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& [name, file] : c.files) {
    fs::permissions(dir.File(name), fs::perms(0644));
    const auto expected = c.after.find(name);
    EXPECT_EQ(test::ReadFileBytes(dir.File(name)),
              expected != c.after.end() ? expected->second : file.bytes)
        << name;
  }
  for (const auto& [name, bytes] : c.after) {
    if (!c.files.contains(name)) {
      EXPECT_EQ(test::ReadFileBytes(dir.File(name)), bytes) << name;
    }
  }
  const std::vector<std::string> lines = Messages(dir);
  ASSERT_EQ(lines.size(), c.says.size()) << ::testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(c.says[i]), std::string::npos) << lines[i];
  }
}

constexpr fs::perms kWriteOnly = fs::perms(0200);
constexpr fs::perms kReadOnly = fs::perms(0444);

const std::string kTopics = "Kauf\r\nAAxxxxxxxx\r\n+\r\nMiete\r\nABxxxxxxxx\r\n-\r\n";
const std::string kStats = " 4 \r\n 1 \r\n 9 \r\n 9 \r\n";

LearningList OneQuestionList() {
  LearningList list{};
  list[1] = {-3, 2, 1};
  return list;
}

void SaveOneQuestion(LearningData& data) {
  EXPECT_FALSE(SaveProgress(data, kTopicStateFile, OneQuestionList()));
}

TEST(ReadThenWriteTest, WhatCannotBeReadIsNeverWrittenAndWhatIsWrittenReadsBack) {
  const std::string stateBytes = StateFileBytes(OneQuestionList());
  const Case cases[] = {
      {"an unreadable topic catalogue and the repetition",
       {{"themen.dat", {kTopics, kWriteOnly}}},
       [](LearningData& data) { RepeatTopics(data); },
       {},
       {"themen.dat kann nicht gelesen werden (Permission denied)",
        "themen.dat wird nicht gespeichert, weil sie nicht gelesen werden konnte"}},
      {"an unreadable topic catalogue and the lesson marks",
       {{"themen.dat", {kTopics, kWriteOnly}}, {"lektion.0", {kTopics}}},
       [](LearningData& data) {
         data.SelectedPositions[0] = "0";
         MarkLessonTopics(data);
       },
       {},
       {"themen.dat kann nicht gelesen werden (Permission denied)"}},
      {"an unreadable stat.dat and leaving the quiz",
       {{"stat.dat", {kStats, kWriteOnly}}},
       SaveOneQuestion,
       {{"stand.the", stateBytes}},
       {"stat.dat kann nicht gelesen werden (Permission denied)",
        "stat.dat wird nicht gespeichert, weil sie nicht gelesen werden konnte"}},
      // The exam's log line is still written; the counts of every question stay.
      {"an unreadable stat.dat and an exam",
       {{"stat.dat", {kStats, kWriteOnly}}},
       [](LearningData& data) {
         const ExamRecord record{"01.06.2026", "10:20:00", 10, 1, 10, 6, 1200, false};
         EXPECT_FALSE(SaveExam(data, {{1, true}, {2, false}}, record));
       },
       {{"pruefung.log", "01.06.2026;10:20:00;10;1;10;6;ungen\x81gend;1200\r\n"}},
       {"stat.dat kann nicht gelesen werden (Permission denied)",
        "stat.dat wird nicht gespeichert, weil sie nicht gelesen werden konnte"}},
      // Leaving the quiz writes both files as one change: neither, when one is read-only.
      {"a read-only stat.dat and leaving the quiz",
       {{"stat.dat", {kStats, kReadOnly}}, {"stand.the", {"alt\r\n"}}},
       SaveOneQuestion,
       {},
       {"stat.dat konnte nicht gespeichert werden (Permission denied)"}},
      {"a read-only state file and leaving the quiz",
       {{"stand.the", {"alt\r\n", kReadOnly}}, {"stat.dat", {kStats}}},
       SaveOneQuestion,
       {},
       {"stand.the konnte nicht gespeichert werden (Permission denied)"}},
      {"a read-only lesson catalogue at the end of a run",
       {{"lektion.dat", {kTopics, kReadOnly}}},
       [](LearningData& data) { MarkChosenLessons(data); },
       {},
       {"lektion.dat konnte nicht gespeichert werden (Permission denied)"}},
      {"a read-only time log",
       {{"timer.log", {" 100 \r\n", kReadOnly}}},
       [](LearningData& data) { EXPECT_FALSE(AppendRunTime(data, 5)); },
       {},
       {"timer.log konnte nicht gespeichert werden (Permission denied)"}},
      {"a Name with a comma gets its star and stays one entry",
       {{"lektion.dat",
         {"\"Kauf, Teil 1\"\r\nAAxxxxxxxx\r\n+\r\n\"Miete\"\r\nABxxxxxxxx\r\n-\r\n"}}},
       [](LearningData& data) { MarkChosenLessons(data); },
       {{"lektion.dat", "\"Kauf, Teil 1 *\"\r\nAAxxxxxxxx\r\n+\r\nMiete\r\nABxxxxxxxx\r\n-\r\n"}},
       {}},
      {"a time log whose last line was cut short",
       {{"timer.log", {" 100 \r\n 12"}}},
       [](LearningData& data) {
         EXPECT_TRUE(AppendRunTime(data, 5));
         EXPECT_EQ(ReadRunTimes(data.PathOf(kTimeLogFile)), (std::vector<float>{100, 12, 5}));
       },
       {{"timer.log", " 100 \r\n 12\r\n 5 \r\n"}},
       {}},
  };
  for (const Case& c : cases) Check(c);
}

// Runs written into each other, and lines of any end: every number counts.
TEST(ReadThenWriteTest, TheTimeLogCountsEveryNumberWhateverTheLineEnds) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("timer.log"), " 100  12 5 \r\n\r 7\n\t-3 \r\nkaputt 1.5E+02");
  EXPECT_EQ(ReadRunTimes(dir.File("timer.log").string()),
            (std::vector<float>{100, 12, 5, 7, -3, 150}));
}

}  // namespace
}  // namespace drill
