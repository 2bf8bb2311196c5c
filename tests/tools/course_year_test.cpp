// The year of a question ("stand 2027"): read from the source, kept through
// build and dump, told by check once the calendar has passed it.
#include <gtest/gtest.h>

#include <filesystem>

#include "Course.h"
#include "support/Files.h"
#include "support/Process.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;

const fs::path kDated = fs::path(DRILL_FIXTURES) / "course-dated";

Course Read(const fs::path& dir, std::vector<Problem>& problems) {
  return ReadSource(dir, problems);
}

std::vector<std::string> Described(const std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  for (const Problem& p : problems) lines.push_back(Describe(p));
  return lines;
}

TEST(CourseYearTest, ReadsTheYearDirectlyAfterTheCodeAndAnEscapedLineAsText) {
  std::vector<Problem> problems;
  const Course course = Read(kDated, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  ASSERT_EQ(course.questions.size(), 3u);
  EXPECT_EQ(course.questions[0].year, 2026);
  EXPECT_EQ(course.questions[0].yearPlace.line, 3);
  EXPECT_EQ(course.questions[1].year, 2027);
  EXPECT_EQ(course.questions[1].text.front(),
            "stand der Dinge: Wie hoch ist der Mindestlohn im Jahr 2027?");
  EXPECT_EQ(course.questions[2].year, 0);
}

// Each question warned of once its year is over, at its "stand" line; a year
// still running or to come is not.
TEST(CourseYearTest, CheckWarnsOfEveryQuestionWhoseYearIsPast) {
  std::vector<Problem> problems;
  const Course course = Read(kDated, problems);
  const auto dated = [&](int year) {
    std::vector<std::string> told;
    for (const std::string& line : Described(CheckCourse(course, year))) {
      if (line.find("hat den Stand") != std::string::npos) told.push_back(line);
    }
    return told;
  };
  EXPECT_TRUE(dated(2026).empty());
  EXPECT_EQ(dated(2027), (std::vector<std::string>{
                             "fragen/01.txt:3: Warnung: die Frage 0101010001 hat den Stand "
                             "2026; im Jahr 2027 sind ihre Zahlen und ihr Recht zu prüfen"}));
  EXPECT_EQ(dated(2028).size(), 2u);
  EXPECT_NE(
      dated(2028)[1].find("fragen/01.txt:11: Warnung: die Frage 0101010002 hat den Stand 2027"),
      std::string::npos);
}

TEST(CourseYearTest, CheckTakesTheYearFromItsOptionAndCountsTheDatedQuestions) {
  const test::Finished in2028 =
      test::RunTool({DRILL_BANK_TOOL, "check", "--jahr", "2028", kDated.string()});
  EXPECT_EQ(in2028.status, 0) << in2028.err;
  EXPECT_NE(in2028.err.find("fragen/01.txt:11: Warnung: die Frage 0101010002 hat den Stand 2027"),
            std::string::npos)
      << in2028.err;
  EXPECT_NE(in2028.err.find("Stand: 2 Fragen mit Jahr (2026: 1, 2027: 1), 2 davon vor 2028\n"),
            std::string::npos)
      << in2028.err;
  const test::Finished in2026 =
      test::RunTool({DRILL_BANK_TOOL, "check", "--jahr", "2026", kDated.string()});
  EXPECT_EQ(in2026.err.find("hat den Stand"), std::string::npos) << in2026.err;
  EXPECT_NE(in2026.err.find(", 0 davon vor 2026\n"), std::string::npos) << in2026.err;
  for (const char* year : {"28", "zwei", "20288"}) {
    EXPECT_EQ(test::RunTool({DRILL_BANK_TOOL, "check", "--jahr", year, kDated.string()}).status, 2)
        << year;
  }
}

// The years go into a file beside the trainer's, so that the way back writes
// them where they stood, and a second build gives the same bytes.
TEST(CourseYearTest, BuildThenDumpThenBuildKeepsTheYears) {
  test::TempDir first, source, second;
  std::vector<Problem> problems;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kDated, problems), first.Path(), &error)) << error;
  const auto built = test::FolderBytes(first.Path());
  EXPECT_EQ(built.at(kYearFile), "1 0101010001 2026\r\n2 0101010002 2027\r\n");
  const Course dumped = ReadDataFolder(first.Path(), problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  ASSERT_TRUE(WriteSource(dumped, source.Path(), &error)) << error;
  const std::string text = *test::ReadFileBytes(source.File("fragen/001-01.txt"));
  EXPECT_NE(text.find("frage 0101010002\nstand 2027\n\\stand der Dinge: "), std::string::npos)
      << text;
  EXPECT_NE(text.find("frage 0101020001\nWodurch"), std::string::npos) << text;
  ASSERT_TRUE(BuildDataFolder(Read(source.Path(), problems), second.Path(), &error)) << error;
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(built, test::FolderBytes(second.Path()));
  // A course without dated questions builds what it always built.
  test::TempDir undated;
  ASSERT_TRUE(BuildDataFolder(Read(fs::path(DRILL_FIXTURES) / "course-small", problems),
                              undated.Path(), &error));
  EXPECT_EQ(test::FolderBytes(undated.Path()).count(kYearFile), 0u);
}

// A year file that is not the bank's is left out with a warning.
TEST(CourseYearTest, DumpWarnsOfAYearFileOfAnotherBank) {
  test::TempDir built;
  std::vector<Problem> problems;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kDated, problems), built.Path(), &error)) << error;
  for (const char* bytes : {"1 0101010009 2026\r\n", "4 0101010001 2026\r\n", "1 0101010001\r\n",
                            "1 0101010001 2026 x\r\n"}) {
    test::WriteFileBytes(built.File(kYearFile), bytes);
    problems.clear();
    const Course course = ReadDataFolder(built.Path(), problems);
    ASSERT_EQ(problems.size(), 1u) << bytes;
    EXPECT_FALSE(problems[0].error);
    EXPECT_EQ(Describe(problems[0]),
              "jahre.txt:1: Warnung: keine Zeile \"Nummer Indexcode Jahr\" einer Frage von "
              "frage.asc; ohne die Jahre");
    EXPECT_EQ(course.questions[0].year, 0) << bytes;
  }
}

TEST(CourseYearTest, AYearLineAnywhereElseOrWithoutAYearIsAFault) {
  test::TempDir dir;
  fs::copy(kDated, dir.Path(), fs::copy_options::recursive);
  test::WriteFileBytes(dir.File("fragen/01.txt"),
                       "frage 0101010001\nWer?\nstand 2027\n+ A\n- B\n\n"
                       "frage 0101010002\nstand 27\nWer?\n+ A\n- B\n");
  std::vector<Problem> problems;
  Read(dir.Path(), problems);
  EXPECT_EQ(Described(problems),
            (std::vector<std::string>{
                "fragen/01.txt:3: Fehler: \"stand\" steht direkt nach der Zeile \"frage\"; eine "
                "Fragezeile, die mit \"stand\" beginnt, bekommt ein \\ davor",
                "fragen/01.txt:8: Fehler: nach \"stand\" folgt ein Jahr mit vier Ziffern, z. B. "
                "\"stand 2027\""}));
}

}  // namespace
}  // namespace drill::bank
