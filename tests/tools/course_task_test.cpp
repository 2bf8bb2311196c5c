// The course tool on tasks: check names each fault at its line, build writes
// their records and aufgaben.dat, dump writes them back.
#include <gtest/gtest.h>

#include <filesystem>

#include "Course.h"
#include "Profile.h"
#include "data/QuestionBank.h"
#include "support/Files.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

const fs::path kTasks = fs::path(DRILL_FIXTURES) / "course-tasks";

Course Read(const fs::path& dir) {
  std::vector<Problem> problems;
  Course course = ReadSource(dir, problems);
  EXPECT_TRUE(problems.empty()) << Describe(problems.front());
  return course;
}

TEST(CourseTaskTest, BuildThenDumpThenBuildGivesTheSameBytesAndTheSameSource) {
  TempDir first, source, second;
  std::string error;
  const Course course = Read(kTasks);
  ASSERT_TRUE(CheckCourse(course, 2027).empty()) << Describe(CheckCourse(course, 2027).front());
  ASSERT_TRUE(BuildDataFolder(course, first.Path(), &error)) << error;
  std::vector<Problem> problems;
  const Course dumped = ReadDataFolder(first.Path(), problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  ASSERT_TRUE(WriteSource(dumped, source.Path(), &error)) << error;
  ASSERT_TRUE(BuildDataFolder(Read(source.Path()), second.Path(), &error)) << error;
  const auto a = test::FolderBytes(first.Path()), b = test::FolderBytes(second.Path());
  EXPECT_EQ(a, b);
  // Every task is a record of frage.asc, so the index and every progress file count it.
  EXPECT_EQ(a.at("index.dat"),
            "0101010001\r\n0101010002\r\n0101010003\r\n0101010004\r\n0101010005\r\n");
  EXPECT_EQ(a.at("frage.asc").size(), 6u * QuestionRecord::kSize);
  EXPECT_EQ(a.at("frage.asc").substr(QuestionRecord::kSize + QuestionRecord::kTextOffset, 20),
            "Ein Kunde begleicht ");
  EXPECT_EQ(a.at("aufgaben.dat").substr(0, 88),
            "DRILL-AUFGABEN 1 5\r\n2 0101010002 rechnen 6\r\nwert Betrag 200 .. 5000 schritt 50\r\n"
            "wert Sat");
  EXPECT_NE(a.at("aufgaben.dat").find("\r\n5 0101010005 reihenfolge 5\r\n> Antrag auf Erlass"),
            std::string::npos);
  // The source written back keeps each line and the escapes of the text lines.
  const std::string file = *ReadFileBytes(source.File("fragen/001-01.txt"));
  EXPECT_EQ(file, *ReadFileBytes(kTasks / "fragen/01.txt") + "\n");
  // The profile counts the tasks beside the questions.
  const std::string profile = DescribeProfile(ProfileOf(course), 2027);
  EXPECT_NE(profile.find("Profil der Antworten in 1 Fragen:"), std::string::npos);
  EXPECT_NE(profile.find("Aufgaben: 4 (rechnen 2, reihenfolge 1, zuordnung 1), 3 mit Erläuterung"),
            std::string::npos);
}

TEST(CourseTaskTest, CheckNamesEveryFaultOfATaskAtItsLine) {
  TempDir dir;
  fs::copy(kTasks, dir.Path(), fs::copy_options::recursive);
  test::WriteFileBytes(dir.File("fragen/02.txt"),
                       "rechnen 0101020001\n"                             // 1
                       "Zins auf {Kapital} Euro zu {Satz} % ({Tage})?\n"  // 2
                       "wert Kapital 0 .. 1000 schritt 100\n"             // 3
                       "wert Satz 1 .. 5 schritt 1\n"                     // 4
                       "ergebnis Satz * 100 / Kapital\n"                  // 5
                       "stellen 2\n"                                      // 6
                       "= {Ergebnis} Euro sind es.\n"                     // 7
                       "\n"
                       "zuordnung 0101020002\n"  // 9
                       "Ordnen Sie zu.\n"        // 10
                       "1 eins\n"                // 11
                       "2 zwei\n"                // 12
                       "> 1 a\n"                 // 13
                       "> 3 b\n"                 // 14
                       "> 2 c\n"                 // 15
                       "\n"
                       "reihenfolge 0101020003\n"   // 17
                       "Ordnen Sie.\n"              // 18
                       "> a\n"                      // 19
                       "> b\n"                      // 20
                       "Eine Textzeile zu spät.\n"  // 21
                       "\n"
                       "rechnen 0101020004\n"                   // 23
                       "Breit: {A}{A}{A}{A}{A}{A}{A}\n"         // 24
                       "wert A 1000000 .. 1000001 schritt 1\n"  // 25
                       "ergebnis wurzel(A)\n"                   // 26
                       "stellen 2\n");
  std::vector<Problem> problems;
  const Course course = ReadSource(dir.Path(), problems);
  for (const Problem& p : CheckCourse(course, 2027)) problems.push_back(p);
  std::vector<std::string> told;
  for (const Problem& p : problems) {
    if (p.error) told.push_back(Describe(p));
  }
  const std::vector<std::string> expected = {
      "fragen/02.txt:21: Fehler: nach den Angaben der Aufgabe kommt nur die Erläuterung (\"= \"); "
      "eine Textzeile steht davor",
      "fragen/02.txt:5: Fehler: für Kapital = 0, Satz = 1: Division durch null (bei Ergebnis)",
      "fragen/02.txt:2: Fehler: {Tage}: die Aufgabe hat keinen Wert dieses Namens",
      "fragen/02.txt:14: Fehler: die Aussage nennt keine Möglichkeit: 3 gibt es nicht",
      "fragen/02.txt:17: Fehler: die Reihenfolge hat 2 Schritte (3 bis 6)",
      "fragen/02.txt:26: Fehler: die Formel \"wurzel(A)\": die Funktion wurzel gibt es nicht (nur "
      "runden und tage360)",
  };
  EXPECT_EQ(told, expected);
}

TEST(CourseTaskTest, CheckMeasuresTheLinesWithTheDrawnNumbers) {
  TempDir dir;
  fs::copy(kTasks, dir.Path(), fs::copy_options::recursive);
  // 70 characters as written, 76 with "1.000.001" for {A}; one x fewer fits.
  for (const int xs : {46, 45}) {
    test::WriteFileBytes(dir.File("fragen/02.txt"),
                         "rechnen 0101020001\n"
                         "Wie viel sind " +
                             std::string(xs, 'x') +
                             " {A} Euro?\n"
                             "wert A 1000000 .. 1000001 schritt 1\n"
                             "ergebnis A\n"
                             "stellen 0\n");
    std::vector<Problem> problems;
    const auto checked = CheckCourse(ReadSource(dir.Path(), problems), 2027);
    if (xs == 45) {
      EXPECT_TRUE(checked.empty()) << Describe(checked.front());
      continue;
    }
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(Describe(checked.front()).substr(0, 86),
              "fragen/02.txt:2: Fehler: die Zeile wird mit den gezogenen Zahlen 76 Zeichen lang "
              "(höc");
  }
}

TEST(CourseTaskTest, DumpOfATaskWithoutItsFileIsAnErrorAtItsRecord) {
  TempDir built;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kTasks), built.Path(), &error)) << error;
  fs::remove(built.File("aufgaben.dat"));
  std::vector<Problem> problems;
  ReadDataFolder(built.Path(), problems);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(Describe(problems[0]),
            "frage.asc:2: Fehler: der Eintrag 2 (0101010002) hat keine Antworten und keine "
            "Aufgabe in aufgaben.dat");
}

}  // namespace
}  // namespace drill::bank
