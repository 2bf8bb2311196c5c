// The course tool: build, dump and check.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "Contents.h"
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
  const auto a = test::FolderBytes(first.Path()), b = test::FolderBytes(second.Path());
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
  // One record for each question: code, number of lines, eight lines of 70.
  const std::string blank(70, ' ');
  const auto line = [&](const std::string& text) { return (text + blank).substr(0, 70) + "\r\n"; };
  EXPECT_EQ(a.at("erlaeut.asc"), "0101010001 4\r\n" +
                                     line("Angebot und Annahme: zwei \x81"
                                          "bereinstimmende Willenserkl\x84rungen") +
                                     line("(\x15\x15 145 ff. BGB).") + line("") +
                                     line("  Die Bezahlung erf\x81llt den Vertrag erst.") +
                                     line("") + line("") + line("") + line("") +
                                     "0101020001 0\r\n" + line("") + line("") + line("") +
                                     line("") + line("") + line("") + line("") + line(""));
}

// The course source written back from a built folder keeps every explanation
// line, an empty one and leading blanks too, and escapes a question line that
// would begin one.
// kurs.txt: check requires it, build adds the bank's fingerprint, dump writes
// it back without that, and check of a data folder finds a kurs.txt that
// belongs to another bank.
TEST(BankTest, TheCourseFileIsRequiredBuiltWithTheFingerprintAndDumpedBack) {
  TempDir source, data, dumped, without;
  fs::copy(kFixtures / "course-small", source.Path(), fs::copy_options::recursive);
  test::WriteFileBytes(source.File("kurs.txt"),
                       "# Name und Fassung\nKurs: Testkurs\nFassung: 2027-01-04\n"
                       "Vorfassung: 0123456789abcdef\n");
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(source.Path()), data.Path(), &error)) << error;
  const std::string bank = ReadFileBytes(data.File("frage.asc")).value();
  EXPECT_EQ(ReadFileBytes(data.File("kurs.txt")),
            "Kurs: Testkurs\r\nFassung: 2027-01-04\r\nFragen: " + BankFingerprint(bank) +
                "\r\nVorfassung: 0123456789abcdef\r\n");
  std::vector<Problem> problems;
  const Course back = ReadDataFolder(data.Path(), problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  ASSERT_TRUE(WriteSource(back, dumped.Path(), &error)) << error;
  EXPECT_EQ(ReadFileBytes(dumped.File("kurs.txt")),
            "Kurs: Testkurs\nFassung: 2027-01-04\nVorfassung: 0123456789abcdef\n");

  // Another bank under the same kurs.txt.
  std::string other = bank;
  other[20] = other[20] == 'X' ? 'Y' : 'X';
  test::WriteFileBytes(data.File("frage.asc"), other);
  problems.clear();
  ReadDataFolder(data.Path(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].place.file, "kurs.txt");
  EXPECT_NE(problems[0].message.find("passt nicht zu frage.asc"), std::string::npos);

  // A source without kurs.txt, and one whose edition is none.
  fs::remove(source.File("kurs.txt"));
  const auto found = CheckCourse(Read(source.Path()));
  ASSERT_TRUE(HasErrors(found));
  EXPECT_EQ(found[0].place.file, "kurs.txt");
  test::WriteFileBytes(source.File("kurs.txt"), "Kurs: Testkurs\nFassung: Januar\n");
  problems.clear();
  ReadSource(source.Path(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("»Januar« ist keine"), std::string::npos);
}

TEST(BankTest, SourceThenBuildThenDumpWritesTheExplanationsBack) {
  TempDir built, dumped;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), built.Path(), &error)) << error;
  std::vector<Problem> problems;
  ASSERT_TRUE(WriteSource(ReadDataFolder(built.Path(), problems), dumped.Path(), &error)) << error;
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  EXPECT_EQ(*ReadFileBytes(dumped.File("fragen/001-01.txt")),
            "frage 0101010001\n"
            "Wann kommt ein Kaufvertrag zustande?\n"
            "\\+ Sonderfall\n"
            "+ Durch zwei übereinstimmende Willenserklärungen\n"
            "- Mit dem Angebot allein\n"
            "  und ohne Annahme\n"
            "- Erst mit der Bezahlung\n"
            "= Angebot und Annahme: zwei übereinstimmende Willenserklärungen\n"
            "= (§§ 145 ff. BGB).\n"
            "=\n"
            "=   Die Bezahlung erfüllt den Vertrag erst.\n"
            "\n"
            "frage 0101020001\n"
            "Zweite Frage: § 433 BGB\n"
            "\\= eine Zeile, die mit einem Gleichheitszeichen beginnt\n"
            "+ Ja\n"
            "+ Auch ja\n"
            "\n");
}

// An explanation file that does not belong to the bank, or is not one, is
// left out with a warning; the rest of the course is read.
TEST(BankTest, DumpWarnsOfADamagedExplanationFileAndGoesOnWithoutIt) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    const char* says;
  };
  const Case cases[] = {
      {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); },
       "erlaeut.asc: Warnung: beschädigt: die Länge ist kein Vielfaches von 590 Bytes; ohne die "
       "Erläuterungen"},
      {"one record too many", [](std::string b) { return b + b.substr(0, 590); },
       "erlaeut.asc: Warnung: beschädigt: hat 3 Einträge für 2 Fragen; ohne die Erläuterungen"},
      {"a count of 9", [](std::string b) { return b.replace(11, 1, "9"); },
       "erlaeut.asc: Warnung: beschädigt: der Eintrag 1 ist beschädigt; ohne die Erläuterungen"},
      {"a line end lost", [](std::string b) { return b.replace(590 + 14 + 70, 1, " "); },
       "erlaeut.asc: Warnung: beschädigt: der Eintrag 2 ist beschädigt; ohne die Erläuterungen"},
      {"another bank's", [](std::string b) { return b.replace(590 + 9, 1, "7"); },
       "erlaeut.asc: Warnung: der Eintrag 2 gehört zur Frage 0101020007, frage.asc hat dort "
       "0101020001; ohne die Erläuterungen"},
  };
  for (const auto& [what, damage, says] : cases) {
    TempDir out;
    std::string error;
    ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), out.Path(), &error)) << error;
    test::WriteFileBytes(out.File("erlaeut.asc"), damage(*ReadFileBytes(out.File("erlaeut.asc"))));
    std::vector<Problem> problems;
    const Course course = ReadDataFolder(out.Path(), problems);
    ASSERT_EQ(problems.size(), 1u) << what;
    EXPECT_EQ(Describe(problems[0]), says) << what;
    ASSERT_EQ(course.questions.size(), 2u) << what;
    EXPECT_TRUE(course.questions[0].explanation.empty()) << what;
  }
  // A folder built before there were explanations has none, and no problem.
  TempDir out;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), out.Path(), &error)) << error;
  fs::remove(out.File("erlaeut.asc"));
  std::vector<Problem> problems;
  EXPECT_EQ(ReadDataFolder(out.Path(), problems).questions.size(), 2u);
  EXPECT_TRUE(problems.empty());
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
      {"fragen/01.txt:30", "die Zeile der Erläuterung ist 71 Zeichen lang (höchstens 70)"},
      {"fragen/01.txt:37", "die Erläuterung hat 9 Zeilen (höchstens 8)"},
      {"fragen/01.txt:39", "die Erläuterung (\"= \") folgt erst nach den Antworten"},
      {"fragen/01.txt:42", "nach \"=\" folgt ein Leerzeichen"},
      {"fragen/01.txt:44", "nach der Erläuterung kommt nur die nächste \"frage\""},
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

// Whatever check lets through, build writes and dump reads back unchanged:
// a name or key that would come back otherwise is refused by check.
TEST(BankTest, WhatCheckPassesBuildAndDumpKeep) {
  struct Case {
    const char* what;
    std::string name, key;
    bool passes;
    std::string code = "0101010001";
  };
  const Case cases[] = {
      {"a plain entry", "Recht", "0101xxxxxx", true},
      {"an inner quote", "Der \"Kauf\"", "0101xxxxxx", true},
      {"a quote and a comma in the key", "Recht", "0\",xxxxxxx", false, "0\",1010001"},
      {"a comma in the key", "Recht", "01,1xxxxxx", false, "01,1010001"},
      {"an overlong quote first",
       "\xC0\xA2"
       "Recht",
       "0101xxxxxx", false},
      {"an overlong comma",
       "Re\xC0\xAC"
       "cht",
       "0101xxxxxx", false},
      {"a quote first", "\"Recht", "0101xxxxxx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Course course;
    SourceQuestion q;
    q.code = c.code;
    q.text = {"Frage"};
    q.answers = {{true, {"ja"}, {}, {}}};
    course.questions = {q};
    course.lessons = {{c.name, c.key, {}, false, {}}};
    course.topics = {{"Thema", c.key, {}, false, {}}};
    course.complexes = {{c.name, c.key, {}, true, {}}};
    course.identity = {{"Kurs", "1", "", {}}, true, {}};
    const auto problems = CheckCourse(course);
    EXPECT_EQ(!HasErrors(problems), c.passes);
    if (!c.passes) continue;
    TempDir out;
    std::string error;
    ASSERT_TRUE(BuildDataFolder(course, out.Path() / "daten", &error)) << error;
    std::vector<Problem> read;
    const Course back = ReadDataFolder(out.Path() / "daten", read);
    ASSERT_EQ(back.complexes.size(), 1u);
    EXPECT_EQ(back.complexes[0].name, c.name);
    EXPECT_EQ(back.complexes[0].key, c.key);
    EXPECT_EQ(back.lessons[0].name, c.name);
  }
}

// A character below the blank would be built, shown as a picture and dumped
// as that picture: check refuses it wherever it stands, with its file and line.
TEST(BankTest, CheckRefusesAControlCharacterInAnyTextAtItsLine) {
  struct Case {
    const char* what;
    std::function<void(Course&)> spoil;
    std::string where, byte;
  };
  const Case cases[] = {
      {"NUL in a question line",
       [](Course& c) { c.questions[0].text[1] = std::string("Kauf\0vertrag", 12); },
       "fragen/01.txt:3", "0x00"},
      {"0x02 in an answer", [](Course& c) { c.questions[0].answers[0].lines[0] = "ja\x02"; },
       "fragen/01.txt:5", "0x02"},
      {"0x03 in a continuation line",
       [](Course& c) { c.questions[0].answers[0].lines.push_back("\x03 weiter"); },
       "fragen/01.txt:6", "0x03"},
      {"a tab in a lesson's name", [](Course& c) { c.lessons[0].name = "Recht\tKauf"; },
       "lektionen.txt:1", "0x09"},
      {"0x1F in an explanation",
       [](Course& c) {
         c.questions[0].explanation = {"weil\x1f"};
         c.questions[0].explanationLineNumbers = {7};
       },
       "fragen/01.txt:7", "0x1F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Course course;
    SourceQuestion q;
    q.code = "0101010001";
    q.text = {"Frage", "zwei"};
    q.textLineNumbers = {2, 3};
    q.place = {"fragen/01.txt", 1};
    q.answers = {{true, {"ja"}, {5, 6}, {"fragen/01.txt", 5}}};
    course.questions = {q};
    course.lessons = {{"Recht", "0101xxxxxx", {}, false, {"lektionen.txt", 1}}};
    course.topics = {{"Thema", "0101xxxxxx", {}, false, {"themen.txt", 1}}};
    course.complexes = {{"Recht", "0101xxxxxx", {}, true, {"komplexe.txt", 1}}};
    course.identity = {{"Kurs", "1", "", {}}, true, {"kurs.txt", 0}};
    ASSERT_FALSE(HasErrors(CheckCourse(course)));
    c.spoil(course);
    std::vector<std::string> errors;
    for (const Problem& p : CheckCourse(course)) {
      if (p.error) errors.push_back(Describe(p));
    }
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors[0].starts_with(c.where + ": Fehler: das Steuerzeichen " + c.byte))
        << errors[0];
  }
}

// Below a question of n lines the quiz shows an explanation of 8 − n lines
// beside the solution; check warns of a longer one, which takes the question's
// place, at its first line. Four and four fit, five and four do not.
TEST(BankTest, CheckWarnsWhereTheExplanationCanOnlyStandInTheQuestionsPlace) {
  struct Case {
    int textLines, explanationLines;
    bool warns;
  };
  const Case cases[] = {{4, 4, false}, {5, 4, true},  {1, 7, false}, {1, 8, true},
                        {10, 1, true}, {7, 1, false}, {3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.textLines) + " and " + std::to_string(c.explanationLines));
    Course course;
    SourceQuestion q;
    q.code = "0101010001";
    q.place = {"fragen/01.txt", 1};
    q.text.assign(c.textLines, "Frage");
    q.answers = {{true, {"ja"}, {}, {}}};
    q.explanation.assign(c.explanationLines, "weil");
    for (int l = 0; l < c.explanationLines; ++l) q.explanationLineNumbers.push_back(20 + l);
    course.questions = {q};
    course.lessons = {{"Recht", "0101xxxxxx", {}, false, {"lektionen.txt", 1}}};
    course.topics = {{"Thema", "0101xxxxxx", {}, false, {"themen.txt", 1}}};
    course.complexes = {{"Recht", "0101xxxxxx", {}, true, {"komplexe.txt", 1}}};
    course.logo.present = true;
    course.logo.width = 640;
    std::vector<std::string> found;
    for (const Problem& p : CheckCourse(course)) {
      if (Describe(p).find("Erläuterung") != std::string::npos) found.push_back(Describe(p));
    }
    std::vector<std::string> expected;
    if (c.warns) {
      expected.push_back("fragen/01.txt:20: Warnung: Frage und Erläuterung haben zusammen " +
                         std::to_string(c.textLines + c.explanationLines) +
                         " Zeilen (höchstens 8): nach der Lösung steht die Erläuterung an "
                         "Stelle der Frage");
    }
    EXPECT_EQ(found, expected);
  }
}

// Every run of questions of one complex is a file of its own; with more than
// 999 runs the names still sort in the order of the questions.
TEST(BankTest, DumpKeepsTheOrderOfTheQuestionsAtAnyNumberOfFiles) {
  Course course;
  for (int n = 0; n < 1002; ++n) {
    SourceQuestion q;
    q.code = (n % 2 == 0 ? "01" : "02") + std::to_string(10000000 + n);
    q.text = {"Frage " + std::to_string(n)};
    q.answers = {{true, {"ja"}, {}, {}}};
    course.questions.push_back(q);
  }
  TempDir out;
  std::string error;
  ASSERT_TRUE(WriteSource(course, out.Path(), &error)) << error;
  EXPECT_TRUE(fs::exists(out.File("fragen/0001-01.txt")));
  EXPECT_TRUE(fs::exists(out.File("fragen/1002-02.txt")));
  std::vector<Problem> problems;
  const Course back = ReadSource(out.Path(), problems);
  ASSERT_EQ(back.questions.size(), course.questions.size());
  for (size_t n = 0; n < course.questions.size(); ++n) {
    ASSERT_EQ(back.questions[n].code, course.questions[n].code) << n;
  }
}

// A course saved with CR alone (or CR LF) as its line ends reads as with LF.
TEST(BankTest, EveryKindOfLineEndReadsTheSameCourse) {
  TempDir lf;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), lf.Path(), &error)) << error;
  for (const std::string end : {"\r", "\r\n"}) {
    TempDir copy, built;
    fs::copy(kFixtures / "course-small", copy.Path(), fs::copy_options::recursive);
    for (const auto& item : fs::recursive_directory_iterator(copy.Path())) {
      if (!item.is_regular_file()) continue;
      std::string bytes = ReadFileBytes(item.path()).value(), changed;
      for (const char ch : bytes) changed += ch == '\n' ? end : std::string(1, ch);
      test::WriteFileBytes(item.path(), changed);
    }
    ASSERT_TRUE(BuildDataFolder(Read(copy.Path()), built.Path() / "d", &error)) << error;
    EXPECT_EQ(test::FolderBytes(built.Path() / "d"), test::FolderBytes(lf.Path()));
  }
}

// A data folder with a journal holds a save not finished yet: check and dump say so.
TEST(BankTest, ADataFolderWithAJournalIsTold) {
  TempDir out;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), out.Path() / "d", &error)) << error;
  test::WriteFileBytes(out.Path() / "d" / "drill.journal", "drill-journal 1\nend\n");
  std::vector<Problem> problems;
  ReadDataFolder(out.Path() / "d", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_FALSE(problems[0].error);
  EXPECT_NE(problems[0].message.find("unterbrochene Speicherung"), std::string::npos);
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

// What docs/kurs.md says of the course's size; its tables are the tool's.
std::string CourseSize(const Course& course) {
  return "hat " + std::to_string(course.questions.size()) + " Fragen in " +
         std::to_string(course.complexes.size()) + " Komplexen, " +
         std::to_string(course.lessons.size()) + " Lektionen und " +
         std::to_string(course.topics.size()) + " Themen";
}

// docs/kurs.md tells teachers and trainees what the bundled course covers: a
// document that no longer matches the course is stale.
TEST(SampleCourseTest, DocsListWhatTheCourseHolds) {
  const Course course = Read(fs::path(DRILL_SOURCE_DIR) / "sample/kurs");
  const std::string doc =
      ReadFileBytes(fs::path(DRILL_SOURCE_DIR) / "docs/kurs.md").value_or("(no docs/kurs.md)");
  EXPECT_NE(doc.find(CourseSize(course)), std::string::npos) << CourseSize(course);
  const std::string tables = drill::bank::CourseTables(course);
  EXPECT_NE(doc.find(tables), std::string::npos) << "docs/kurs.md is stale; its tables are now:\n"
                                                 << tables;
  // The page is what the tool writes: "drill-bank inhalt sample/kurs > docs/kurs.md".
  EXPECT_EQ(doc, drill::bank::CourseContents(course, "sample/kurs"));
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

// The folders of a parent with every file in them, to see what a build left.
std::map<std::string, std::map<std::string, std::string>> Tree(const fs::path& parent) {
  std::map<std::string, std::map<std::string, std::string>> tree;
  for (const auto& item : fs::directory_iterator(parent)) {
    tree[item.path().filename().string()] =
        item.is_directory() ? test::FolderBytes(item.path()) : std::map<std::string, std::string>{};
  }
  return tree;
}

// A fault hook that counts the steps and at step `at` does what `act` says.
FileSystem AtStep(int at, int& steps, std::function<int()> act) {
  return {[at, &steps, act](const std::string&, FileStep) { return steps++ == at ? act() : 0; }};
}

// Where a build may be sent: a folder not there yet, or an empty one.
struct Target {
  const char* what;
  bool made;
};
constexpr Target kTargets[] = {{"a new folder", false}, {"an empty folder", true}};

TEST(BankTest, ABuildThatFailsAtAnyStepLeavesTheFolderAsItWasAndNamesTheFile) {
  const Course course = Read(kFixtures / "course-small");
  int steps = 0;
  {
    TempDir parent;
    ASSERT_TRUE(BuildDataFolder(course, parent.File("daten"), nullptr,
                                AtStep(-1, steps, [] { return 0; })));
  }
  ASSERT_GT(steps, 20);
  for (const auto& [what, made] : kTargets) {
    for (int at = 0; at < steps; ++at) {
      TempDir parent;
      if (made) fs::create_directory(parent.File("daten"));
      const auto before = Tree(parent.Path());
      int seen = 0;
      std::string error;
      EXPECT_FALSE(BuildDataFolder(course, parent.File("daten"), &error,
                                   AtStep(at, seen, [] { return ENOSPC; })));
      EXPECT_EQ(Tree(parent.Path()), before) << what << ", step " << at;
      EXPECT_TRUE(error.find(parent.File("daten").string()) != std::string::npos &&
                  error.ends_with(": No space left on device"))
          << what << ", step " << at << ": " << error;
    }
  }
}

TEST(BankTest, ABuildKilledAtAnyStepLeavesTheFolderAsItWasAndTheNextBuildWhole) {
  const Course course = Read(kFixtures / "course-small");
  TempDir reference;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(course, reference.Path(), &error)) << error;
  int steps = 0;
  {
    TempDir parent;
    BuildDataFolder(course, parent.File("daten"), nullptr, AtStep(-1, steps, [] { return 0; }));
  }
  for (const auto& [what, made] : kTargets) {
    for (int at = 0; at < steps; ++at) {
      TempDir parent;
      if (made) fs::create_directory(parent.File("daten"));
      const auto before = Tree(parent.Path())["daten"];
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int seen = 0;
        BuildDataFolder(course, parent.File("daten"), nullptr,
                        AtStep(at, seen, [] { return ::raise(SIGKILL); }));
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << what << ", step " << at;
      // The folder is as it was; only a temporary may stand beside it.
      EXPECT_EQ(Tree(parent.Path())["daten"], before) << what << ", step " << at;
      ASSERT_TRUE(BuildDataFolder(course, parent.File("daten"), &error)) << error;
      EXPECT_EQ(Tree(parent.Path()), (std::map<std::string, std::map<std::string, std::string>>{
                                         {"daten", test::FolderBytes(reference.Path())}}))
          << what << ", step " << at;
    }
  }
}

TEST(BankTest, BuildRefusesAFolderThatHoldsFilesAndTouchesNone) {
  const Course course = Read(kFixtures / "course-small");
  TempDir trainee;
  std::string error;
  ASSERT_TRUE(BuildDataFolder(course, trainee.Path(), &error)) << error;
  test::WriteFileBytes(trainee.File("stat.dat"), " 7 \r\n");
  test::WriteFileBytes(trainee.File("lektion.40"), "alt\r\n");
  const auto before = test::FolderBytes(trainee.Path());
  EXPECT_FALSE(BuildDataFolder(course, trainee.Path(), &error));
  EXPECT_EQ(error, "der Ordner " + trainee.Path().string() +
                       " ist nicht leer: »build« schreibt nur in einen neuen oder leeren Ordner, "
                       "denn über einem alten Kurs blieben dessen übrige Dateien stehen, und der "
                       "Lernstand eines Auszubildenden (stat.dat, stand.*) ginge verloren (eine "
                       "Aktualisierung des Kurses übernimmt später »drill-bank migrate«)");
  EXPECT_EQ(test::FolderBytes(trainee.Path()), before);
}

// Screen images that hold no pixel of the screen, and one that does.
TEST(BankTest, CheckWarnsOfAScreenImageWithoutPixels) {
  struct Case {
    const char* what;
    std::string bytes;
    bool warned;
  };
  const std::string header("\xFD\x00\xA0\x00\x00", 5);
  const Case cases[] = {
      {"a header cut short", "\xFD\x00\xA0", true},
      {"a header only", header + std::string("\x50\x00", 2), true},
      {"a length of 0 before bytes", header + std::string("\x00\x00\xFF\xFF", 4), true},
      {"bytes beyond the screen", std::string("\xFD\x00\xB0\x00\x00\x02\x00\xFF\xFF", 9), true},
      {"one byte of pixels", header + std::string("\x01\x00\x00", 3), false},
  };
  for (const auto& [what, bytes, warned] : cases) {
    TempDir out;
    std::string error;
    ASSERT_TRUE(BuildDataFolder(Read(kFixtures / "course-small"), out.Path(), &error)) << error;
    test::WriteFileBytes(out.File("logo.bld"), bytes);
    std::vector<Problem> problems;
    ReadDataFolder(out.Path(), problems);
    const bool hit = std::any_of(problems.begin(), problems.end(), [](const Problem& p) {
      return Describe(p) == "logo.bld: Warnung: das Bild hat keine Bildpunkte auf dem Bildschirm";
    });
    EXPECT_EQ(hit, warned) << what;
    EXPECT_FALSE(HasErrors(problems)) << what;
  }
}

}  // namespace
}  // namespace drill::bank

namespace drill::bank {
namespace {

// The lesson details show 28 columns of a name: one more is cut, and told;
// an umlaut is one column.
TEST(BankTest, CheckWarnsOfALessonNameLongerThanTheLessonDetailsShow) {
  Course course = Read(kFixtures / "course-small");
  course.lessons[0].name = "Kaufleute und Rechtsformen ü";  // 28
  course.lessons.push_back(course.lessons[0]);
  course.lessons[1].name = "Kaufleute und Unternehmensformen";
  course.lessons[1].place.line = 9;
  std::vector<std::string> told;
  for (const Problem& p : CheckCourse(course)) {
    if (p.message.find("Lektionsdetails") != std::string::npos) told.push_back(Describe(p));
  }
  EXPECT_EQ(told, (std::vector<std::string>{
                      "lektionen.txt:9: Warnung: der Name der Lektion \"Kaufleute und "
                      "Unternehmensformen\" hat 32 Zeichen; die Lektionsdetails zeigen 28 davon"}));
}

}  // namespace
}  // namespace drill::bank
