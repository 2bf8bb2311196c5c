// The course tool: build, dump and check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Course.h"
#include "app/Program.h"
#include "platform/ScriptDevice.h"
#include "support/Files.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

const fs::path kFixtures = DRILL_FIXTURES;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(dir)) {
    files[item.path().filename().string()] = ReadFileBytes(item.path()).value_or("(unreadable)");
  }
  return files;
}

Course Read(const fs::path& dir) {
  std::vector<Problem> problems;
  Course course = ReadSource(dir, problems);
  EXPECT_TRUE(problems.empty()) << Describe(problems.front());
  return course;
}

TEST(BankTest, BuildThenDumpThenBuildGivesTheSameBytes) {
  TempDir first, source, second;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), first.Path(), &error)) << error;
  std::vector<Problem> problems;
  const Course dumped = ReadDataFolder(first.Path(), problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  ASSERT_TRUE(WriteSource(dumped, source.Path(), &error)) << error;
  ASSERT_TRUE(BuildDataFolder(Read(source.Path()), second.Path(), &error)) << error;
  const auto a = FolderBytes(first.Path()), b = FolderBytes(second.Path());
  EXPECT_EQ(a, b);
  // The spare record after the two questions, and the index of exactly those two.
  EXPECT_EQ(a.at("frage.asc").size(), 3u * 2642);
  EXPECT_EQ(a.at("index.dat"), "0101010001\r\n0101020001\r\n");
  EXPECT_EQ(a.at("lektion.0"),
            "Zustandekommen\r\n010101xxxx\r\n+\r\nPflichten\r\n010102xxxx\r\n+\r\n");
  EXPECT_EQ(a.at("komplex.dat"), "Recht\r\n01xxxxxxxx\r\n-\r\n");
  EXPECT_EQ(a.at("stat.dat").size(), 2402u * 5);
  EXPECT_EQ(a.at("stand.lek").size(), 3603u * 5);
  EXPECT_EQ(a.at("logo.bld").size(), 7u + 80 * 20);
}

TEST(BankTest, TheRecordHoldsTheTextsInCodePage437AtTheirPlaces) {
  TempDir out;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), out.Path(), &error)) << error;
  const std::string bank = *ReadFileBytes(out.File("frage.asc"));
  const auto field = [&](size_t offset, size_t width) { return bank.substr(offset, width); };
  EXPECT_EQ(field(2, 10), "0101010001");
  EXPECT_EQ(field(12, 36), "Wann kommt ein Kaufvertrag zustande?");
  EXPECT_EQ(field(87, 12), "+ Sonderfall");  // an escaped question line
  // Answer 1 is right; "ü" is byte 0x81.
  EXPECT_EQ(field(762, 16),
            "+Durch zwei \x81"
            "ber");
  EXPECT_EQ(field(762 + 376, 23), "-Mit dem Angebot allein");
  EXPECT_EQ(field(762 + 376 + 76, 16), "und ohne Annahme");
  EXPECT_EQ(field(762 + 3 * 376, 1), " ");                             // slot 4 is empty
  EXPECT_EQ(bank.substr(2 * 2642 + 2, 2640), std::string(2640, ' '));  // the spare record
}

struct Expected {
  std::string where;  // "file:line"
  std::string says;
};

TEST(BankTest, CheckFindsEveryFaultOfTheBrokenCourseWithItsLine) {
  std::vector<Problem> problems;
  const Course course = ReadSource(kFixtures / "course-broken", problems);
  const auto found = CheckCourse(course);
  problems.insert(problems.end(), found.begin(), found.end());
  const Expected expected[] = {
      {"fragen/01.txt:1", "keine Antwort ist mit \"+\""},
      {"fragen/01.txt:6", "die Zeile ist 80 Zeichen lang"},
      {"fragen/01.txt:8", "länger als 10 Zeichen"},
      {"fragen/01.txt:9", "Codepage 437"},
      {"fragen/01.txt:11", "über Zeile 26"},
      {"fragen/01.txt:22", "keine Lektion erreicht"},
      {"lektionen.txt:1", "der Name ist 65 Zeichen lang"},
      {"lektionen.txt:1", "kein Thema hat den Schlüssel \"777777xxxx\""},
      {"lektionen.txt:5", "\"0101xxxx\" hat nicht 10 Zeichen"},
      {"themen.txt:4", "\"020202xxxx\" wählt keine Frage aus"},
  };
  std::vector<std::string> texts;
  for (const Problem& p : problems) texts.push_back(Describe(p));
  for (const auto& [where, says] : expected) {
    const bool hit = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
      return t.starts_with(where + ": Fehler:") && t.find(says) != std::string::npos;
    });
    EXPECT_TRUE(hit) << where << " " << says;
  }
  EXPECT_EQ(
      std::count_if(problems.begin(), problems.end(), [](const Problem& p) { return p.error; }),
      std::size(expected));
  EXPECT_TRUE(HasErrors(problems));
}

TEST(BankTest, CheckCountsTheLimitsOfTheTables) {
  struct Case {
    const char* what;
    size_t questions, lessons, topics;
    const char* says;
  };
  for (const auto& [what, questions, lessons, topics, says] :
       {Case{"1201 questions", 1201, 1, 1, "mehr als 1200 Fragen"},
        Case{"302 topics", 1, 1, 302, "mehr als 301 Einträge"},
        Case{"42 lessons", 1, 42, 1, "mehr als 41 Lektionen"}}) {
    Course course;
    SourceQuestion q;
    q.code = "0101010001";
    q.text = {"Frage"};
    q.answers = {{true, {"ja"}, {}, {}}};
    course.questions.assign(questions, q);
    SourceEntry entry{"Eintrag", "0101xxxxxx", {}, false, {}};
    course.lessons.assign(lessons, entry);
    course.topics.assign(topics, entry);
    course.complexes.assign(1, entry);
    const auto problems = CheckCourse(course);
    const bool hit = std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
      return p.error && p.message.find(says) != std::string::npos;
    });
    EXPECT_TRUE(hit) << what;
  }
}

TEST(BankTest, CheckOnADataFolderFindsAShortLessonFile) {
  TempDir out;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), out.Path(), &error)) << error;
  test::WriteFileBytes(out.File("lektion.0"), "Zustandekommen\r\n010101xxxx\r\n+\r\n");
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(out.Path(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(Describe(problems[0]),
            "lektion.0: Fehler: die Lektionsdatei hat 1 Einträge, themen.dat aber 2");
}

TEST(SampleCourseTest, PassesCheckWithoutErrorsOrWarningsAsSourceAndAsBuilt) {
  std::vector<Problem> problems;
  Course source = ReadSource(fs::path(DRILL_SOURCE_DIR) / "sample/kurs", problems);
  auto found = CheckCourse(source);
  problems.insert(problems.end(), found.begin(), found.end());
  for (const Problem& p : problems) ADD_FAILURE() << Describe(p);
  Course built = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  found = CheckCourse(built);
  problems.insert(problems.end(), found.begin(), found.end());
  for (const Problem& p : problems) ADD_FAILURE() << Describe(p);

  // What the course promises: its size and its share of several right answers.
  EXPECT_GE(source.questions.size(), 150u);
  EXPECT_GE(source.lessons.size(), 8u);
  EXPECT_GE(source.topics.size(), 16u);
  EXPECT_GE(source.complexes.size(), 4u);
  const auto several = std::count_if(source.questions.begin(), source.questions.end(), [](auto& q) {
    return std::count_if(q.answers.begin(), q.answers.end(), [](auto& a) { return a.right; }) > 1;
  });
  EXPECT_GE(several * 5, static_cast<long>(source.questions.size()));
  EXPECT_TRUE(source.logo.present);
}

TEST(SampleCourseTest, IndexSwitchWritesTheSameIndexAsTheTool) {
  TempDir data;
  for (const auto& item : fs::directory_iterator(DRILL_BUILT_COURSE)) {
    fs::copy_file(item.path(), data.File(item.path().filename().string()));
  }
  fs::remove(data.File("index.dat"));
  ScriptDevice device;
  EXPECT_EQ(RunProgram(device, "/INDEX", data.Prefix()), 0);
  EXPECT_EQ(ReadFileBytes(data.File("index.dat")),
            ReadFileBytes(fs::path(DRILL_BUILT_COURSE) / "index.dat"));
}

}  // namespace
}  // namespace drill::bank
