// drill-bank migrate: a revised course put into a trainee's data folder, with
// every count carried to the same question and the choices kept by key.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "Course.h"
#include "Migrate.h"
#include "support/Files.h"
#if !defined(_WIN32)
#include "support/Process.h"
#endif

namespace drill::bank {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

SourceQuestion Question(const std::string& code, const std::string& text) {
  SourceQuestion q;
  q.code = code;
  q.text = {text};
  SourceAnswer right, wrong;
  right.right = true;
  right.lines = {"Ja"};
  wrong.lines = {"Nein"};
  q.answers = {right, wrong};
  return q;
}

SourceEntry Entry(const std::string& name, const std::string& key) {
  SourceEntry e;
  e.name = name;
  e.key = key;
  return e;
}

// The old course: six questions, two of them under one code, four lessons.
Course OldCourse() {
  Course c;
  c.questions = {Question("A", "Frage A"),      Question("B", "Frage B"),
                 Question("C", "Frage C"),      Question("D", "Frage D eins"),
                 Question("D", "Frage D zwei"), Question("E", "Frage E")};
  c.lessons = {Entry("Lektion A", "Axxxxxxxxx"), Entry("Lektion B", "Bxxxxxxxxx"),
               Entry("Lektion C", "Cxxxxxxxxx"), Entry("Lektion D", "Dxxxxxxxxx")};
  c.topics = {Entry("Thema A", "Axxxxxxxxx")};
  c.complexes = {Entry("Alles", "Axxxxxxxxx/Cxxxxxxxxx")};
  return c;
}

// The revision: a question inserted (N), B removed, C moved behind the two D,
// whose order is swapped, and E's code changed to F; lesson B gone, C renamed
// and moved to the front, lesson N new.
Course NewCourse() {
  Course c;
  c.questions = {Question("A", "Frage A"),      Question("N", "Neue Frage"),
                 Question("D", "Frage D zwei"), Question("C", "Frage C"),
                 Question("D", "Frage D eins"), Question("F", "Frage E")};
  c.lessons = {Entry("Lektion C neu", "Cxxxxxxxxx"), Entry("Lektion A", "Axxxxxxxxx"),
               Entry("Lektion N", "Nxxxxxxxxx")};
  c.topics = {Entry("Thema A", "Axxxxxxxxx")};
  c.complexes = {Entry("Alles", "Axxxxxxxxx/Cxxxxxxxxx")};
  return c;
}

void Build(const Course& course, const fs::path& dir) {
  std::string error;
  ASSERT_TRUE(BuildDataFolder(course, dir, &error)) << error;
}

// The number lines of the files, written out here as the trainer's files hold them.
std::string Line(int value) {
  return " " + std::to_string(value) + " \r\n";
}

std::string StatLines(const std::map<int, std::pair<int, int>>& rows) {
  std::string bytes;
  for (int n = 0; n <= 1200; ++n) {
    const auto row = rows.count(n) ? rows.at(n) : std::pair{0, 0};
    bytes += Line(row.first) + Line(row.second);
  }
  return bytes;
}

struct Row {
  int right, wrong, question;
};

std::string StateLines(const std::vector<Row>& rows) {
  std::string bytes = Line(0) + Line(0) + Line(0);
  for (const Row& r : rows) bytes += Line(r.right) + Line(r.wrong) + Line(r.question);
  for (size_t p = rows.size() + 1; p <= 1200; ++p) bytes += Line(0) + Line(0) + Line(0);
  return bytes;
}

// A trainee's folder of the old course with progress in it, and the new course.
class MigrateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Build(OldCourse(), data);
    Build(NewCourse(), course);
    WriteFileBytes(
        data / "stat.dat",
        StatLines({{1, {1, 2}}, {2, {3, 0}}, {3, {4, 1}}, {4, {5, 5}}, {5, {0, 7}}, {6, {2, 2}}}));
    WriteFileBytes(data / "stand.lek", StateLines({{2, 1, 3}, {1, 0, 2}, {0, 3, 5}}));
    WriteFileBytes(data / "stand.kpx", StateLines({{0, 1, 2}}));
    // Lesson A was chosen and done (its star), B chosen, C and D not.
    WriteFileBytes(data / "lektion.dat",
                   "Lektion A *\r\nAxxxxxxxxx\r\n+\r\nLektion B\r\nBxxxxxxxxx\r\n+\r\n"
                   "Lektion C\r\nCxxxxxxxxx\r\n-\r\nLektion D\r\nDxxxxxxxxx\r\n-\r\n");
    WriteFileBytes(data / "themen.dat", "Thema A\r\nAxxxxxxxxx\r\n+\r\n");
    WriteFileBytes(data / "timer.log", " 12 \r\n");
    WriteFileBytes(data / "notizen.txt", "meine Notizen\n");
    // A trainee's own file that ends in ".tmp", and a temporary a killed save left.
    WriteFileBytes(data / "entwurf.tmp", "mein Entwurf\n");
    WriteFileBytes(data / "stat.dat.tmp", "halb");
  }

  TempDir scratch;
  fs::path data = scratch.File("daten"), course = scratch.File("kurs");
};

TEST_F(MigrateTest, CarriesEveryCountToTheSameQuestion) {
  const std::map<std::string, std::string> fresh = test::FolderBytes(course);
  const MigrateResult result = MigrateCheckedCourse(data, course);
  ASSERT_EQ(result.error, "");

  const auto after = test::FolderBytes(data);
  std::map<std::string, std::string> expected = fresh;
  // Old question 1 → 1 (code), 2 dropped, 3 → 4 (code), 4 → 5, 5 → 3, 6 → 6 (text).
  expected["stat.dat"] =
      StatLines({{1, {1, 2}}, {3, {0, 7}}, {4, {4, 1}}, {5, {5, 5}}, {6, {2, 2}}});
  expected["stand.lek"] = StateLines({{2, 1, 4}, {0, 3, 3}});
  expected["stand.kpx"] = StateLines({});
  expected["lektion.dat"] =
      "Lektion C neu\r\nCxxxxxxxxx\r\n-\r\nLektion A *\r\nAxxxxxxxxx\r\n+\r\n"
      "Lektion N\r\nNxxxxxxxxx\r\n-\r\n";
  expected["themen.dat"] = "Thema A\r\nAxxxxxxxxx\r\n+\r\n";
  expected["timer.log"] = " 12 \r\n";
  expected["notizen.txt"] = "meine Notizen\n";
  expected["entwurf.tmp"] = "mein Entwurf\n";
  EXPECT_EQ(after, expected);  // lektion.3 of the old course's fourth lesson is gone
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 2)
      << "nothing is left beside the folders";

  const std::vector<std::string> report = {
      "Frage 2 (B) entfällt: ihr Indexcode fehlt in der neuen Fassung, und ihr Fragetext fehlt "
      "in der neuen Fassung",
      "Frage 3 (C) ist jetzt Frage 4",
      "Frage 4 (D) ist jetzt Frage 5 (D), nach dem Fragetext, denn ihr Indexcode steht mehrfach "
      "in der alten Fassung",
      "Frage 5 (D) ist jetzt Frage 3 (D), nach dem Fragetext, denn ihr Indexcode steht mehrfach "
      "in der alten Fassung",
      "Frage 6 (E) ist jetzt Frage 6 (F), nach dem Fragetext, denn ihr Indexcode fehlt in der "
      "neuen Fassung",
      "5 Fragen übernommen (2 nach dem Indexcode, 3 nach dem Fragetext), 1 entfallen, 1 neu",
      "lektion.dat: die Wahl von »Lektion B« entfällt, denn ihr Schlüssel Bxxxxxxxxx fehlt in der "
      "neuen Fassung",
      "stat.dat: die Zählungen von Frage 2 (3 richtig, 0 falsch) entfallen",
      "stand.lek: 1 Frage entfällt aus der Lernliste",
      "stand.kpx: 1 Frage entfällt aus der Lernliste",
  };
  EXPECT_EQ(result.report, report);
}

// The explanations belong to the course: a new course built before there were
// any takes the old ones away, as they would name the old course's questions.
TEST_F(MigrateTest, TheOldExplanationsGoWithTheOldCourse) {
  ASSERT_TRUE(fs::exists(data / "erlaeut.asc"));
  fs::remove(course / "erlaeut.asc");
  ASSERT_EQ(MigrateCheckedCourse(data, course).error, "");
  EXPECT_FALSE(fs::exists(data / "erlaeut.asc"));
  EXPECT_EQ(ReadFileBytes(data / "frage.asc"), ReadFileBytes(course / "frage.asc"));
}

// The years of the dated questions belong to the course as well: the old
// course's go with it, and a new course's come with it.
TEST_F(MigrateTest, TheYearsGoAndComeWithTheirCourse) {
  WriteFileBytes(data / kYearFile, "1 A 2026\r\n");
  ASSERT_EQ(MigrateDataFolder(data, course).error, "");
  EXPECT_FALSE(fs::exists(data / kYearFile));
  Course dated = NewCourse();
  dated.questions[1].year = 2027;
  TempDir again;
  Build(dated, again.File("kurs"));
  ASSERT_EQ(MigrateDataFolder(data, again.File("kurs")).error, "");
  EXPECT_EQ(ReadFileBytes(data / kYearFile), "2 N 2027\r\n");
}

TEST(MatchQuestionsTest, CodeFirstThenTextUniqueInBoth) {
  struct Case {
    const char* what;
    std::vector<BankQuestion> old, now;
    std::vector<int> numbers;  // the new number of each old question, 0 dropped
  };
  const std::vector<Case> cases = {
      {"a code unique in both wins over a changed text",
       {{"A", "x"}},
       {{"B", "y"}, {"A", "z"}},
       {2}},
      {"a code twice in the new bank falls back to the text",
       {{"A", "x"}},
       {{"A", "y"}, {"A", "x"}},
       {2}},
      {"a text twice in the new bank is no match", {{"A", "x"}}, {{"B", "x"}, {"C", "x"}}, {0}},
      {"a text twice in the old bank is no match", {{"", "x"}, {"", "x"}}, {{"", "x"}}, {0, 0}},
      {"a question taken by its code leaves its text to no other",
       {{"A", "x"}, {"B", "x"}},
       {{"A", "x"}, {"C", "x"}},
       {1, 2}},
      {"no code and no text matches nothing", {{"", ""}}, {{"", ""}}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<int> numbers;
    for (const QuestionMatch& m : MatchQuestions(c.old, c.now)) numbers.push_back(m.number);
    EXPECT_EQ(numbers, c.numbers) << c.what;
  }
}

// Each way the migration can fail leaves the folder byte for byte as it was,
// with nothing beside it.
TEST_F(MigrateTest, AnyErrorLeavesTheFolderAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& data, const fs::path& course)> spoil;
    std::function<int(const std::string&, FileStep)> fault;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"the exchange fails", nullptr,
       [this](const std::string& path, FileStep step) {
         return step == FileStep::kRename && path == fs::canonical(data).string() ? EIO : 0;
       },
       "kann nicht ausgetauscht werden"},
      {"a write fails", nullptr,
       [](const std::string& path, FileStep step) {
         return step == FileStep::kWrite && path.ends_with("/stand.the") ? ENOSPC : 0;
       },
       "stand.the kann nicht geschrieben werden"},
      {"a state file is damaged",
       [](const fs::path& d, const fs::path&) { WriteFileBytes(d / "stand.the", "kaputt\r\n"); },
       nullptr, "stand.the ist beschädigt"},
      {"the new course lacks its bank",
       [](const fs::path&, const fs::path& k) { fs::remove(k / "frage.asc"); }, nullptr,
       "der neue Kurs ist fehlerhaft"},
      {"the data folder holds a folder",
       [](const fs::path& d, const fs::path&) { fs::create_directory(d / "sicherung"); }, nullptr,
       "übernimmt nur Dateien"},
  };
  for (const Case& c : cases) {
    fs::remove_all(data);
    fs::remove_all(course);
    SetUp();
    if (c.spoil) c.spoil(data, course);
    const auto before = test::FolderBytes(data);
    FileSystem files;
    files.fault = c.fault;
    const MigrateResult result = MigrateCheckedCourse(data, course, files);
    EXPECT_NE(result.error.find(c.said), std::string::npos) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find("der Datenordner bleibt, wie er war"), std::string::npos);
    EXPECT_EQ(test::FolderBytes(data), before) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 2)
        << c.what;
  }
}

#if !defined(_WIN32)
// A migration killed at any step leaves the data folder old or new, and
// whatever it left beside the folder goes with the next migration, even one
// that is refused.
TEST_F(MigrateTest, TheNextMigrationRemovesWhatAKilledOneLeft) {
  const auto old = test::FolderBytes(data);
  int steps = 0;
  FileSystem counting;
  counting.fault = [&steps](const std::string&, FileStep) { return ++steps, 0; };
  ASSERT_TRUE(MigrateCheckedCourse(data, course, counting).error.empty());
  const auto migrated = test::FolderBytes(data);
  int leftBehind = 0;
  for (int at = 0; at < steps; ++at) {
    SCOPED_TRACE("killed before step " + std::to_string(at));
    fs::remove_all(data);
    fs::remove_all(course);
    SetUp();
    const test::Finished run = test::RunInChild([&] {
      int seen = 0;
      FileSystem files;
      files.fault = [at, &seen](const std::string&, FileStep) {
        if (seen++ == at) ::raise(SIGKILL);
        return 0;
      };
      MigrateCheckedCourse(data, course, files);
      return 0;
    });
    ASSERT_EQ(run.status, 128 + SIGKILL);
    const auto after = test::FolderBytes(data);
    EXPECT_TRUE(after == old || after == migrated);
    leftBehind +=
        std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()) > 2;
    fs::remove(course / "frage.asc");
    EXPECT_NE(MigrateCheckedCourse(data, course).error.find("der neue Kurs ist fehlerhaft"),
              std::string::npos);
    EXPECT_EQ(test::NamesIn(scratch.Path()), (std::set<std::string>{"daten", "kurs"}));
    EXPECT_EQ(test::FolderBytes(data), after);
  }
  // The kills did leave something behind to remove.
  EXPECT_GT(leftBehind, 0);
}
#endif  // a child killed at every step: POSIX processes

}  // namespace
}  // namespace drill::bank
