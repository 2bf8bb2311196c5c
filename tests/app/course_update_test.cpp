// A revised bundled course reaches the trainee's own folder at the next start:
// the folder filled from the course as it was before it named its edition is
// migrated with every count, row and mark following its question, the trainee
// is told once, and every folder that is not to be touched stays byte for byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "Course.h"
#include "app/DataFolder.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/UpdateNotice.h"
#include "data/Catalogue.h"
#include "data/CourseEdition.h"
#include "data/CourseMigration.h"
#include "data/ProgressFiles.h"
#include "platform/ScriptDevice.h"
#include "support/Files.h"
#include "support/ScreenReading.h"

namespace drill {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The bundled course's source as it stood before it named its edition (its
// logo left out), and the bundled course's kurs.txt of now.
const fs::path kBeforeEditions = fs::path(DRILL_FIXTURES) / "course-before-editions";
const fs::path kBundledIdentity = fs::path(DRILL_SOURCE_DIR) / "sample/kurs/kurs.txt";

bank::Course SourceBeforeEditions() {
  std::vector<bank::Problem> problems;
  bank::Course course = bank::ReadSource(kBeforeEditions, problems);
  EXPECT_FALSE(bank::HasErrors(problems));
  return course;
}

CourseEdition BundledEdition() {
  const auto bytes = ReadFileBytes(kBundledIdentity);
  EXPECT_TRUE(bytes);
  const auto edition = ParseCourseEdition(bytes.value_or(""));
  EXPECT_TRUE(edition);
  return edition.value_or(CourseEdition{});
}

void Build(const bank::Course& course, const fs::path& dir) {
  std::string error;
  ASSERT_TRUE(bank::BuildDataFolder(course, dir, &error)) << error;
}

// The data files of a folder; a temporary is never read, so it is left out.
Files DataFiles(const fs::path& dir) {
  Files files = test::FolderBytes(dir);
  std::erase_if(files, [](const auto& file) { return file.first.ends_with(".tmp"); });
  return files;
}

bank::SourceQuestion NewQuestion(const std::string& code) {
  bank::SourceQuestion q;
  q.code = code;
  q.text = {"Wie hoch ist der Mindestlohn 2027?"};
  q.answers = {{true, {"13,90 Euro"}, {}, {}}, {false, {"12,41 Euro"}, {}, {}}};
  return q;
}

// The revision: the second question's first answer corrected, the fifth
// removed, a new one after the first, and the tenth moved into the lesson of
// the last question (a new code, the same text).
bank::Course Revised(bank::Course course, const CourseEdition& edition) {
  course.identity = {edition, true, {}};
  course.questions[1].answers[0].lines[0] += " (seit 2027)";
  course.questions[9].code = course.questions.back().code.substr(0, 6) + "0999";
  course.questions.erase(course.questions.begin() + 4);
  course.questions.insert(course.questions.begin() + 1, NewQuestion("0101019999"));
  return course;
}

// A trainee's folder with progress in every file: counts for every question,
// rows in each state file, marks and a star in the catalogues, the logs and a
// file of the trainee's own.
void WriteProgress(const fs::path& dir, int questions) {
  AnswerStats stats{};
  for (int q = 1; q <= questions; ++q) stats[q] = {int16_t(q % 7), int16_t(q % 5 + 1)};
  WriteFileBytes(dir / "stat.dat", AnswerStatsBytes(stats));
  const std::map<const char*, std::vector<int>> lists = {
      {"stand.lek", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"stand.the", {40, 10, 41, 5, 42}},
      {"stand.kpx", {5, questions, 100, 2}}};
  for (const auto& [name, numbers] : lists) {
    LearningList list{};
    int position = 1;
    for (const int number : numbers) {
      if (number > questions) continue;
      list[position] = {int16_t(position % 4), int16_t(position % 3 + 1), int16_t(number)};
      ++position;
    }
    WriteFileBytes(dir / name, StateFileBytes(list));
  }
  const auto mark = [&dir](const char* name, const std::vector<int>& chosen, int starred) {
    CatalogueTable table;
    const CatalogueLoad load = ReadCatalogueFile((dir / name).string(), table);
    ASSERT_GT(load.count, starred);
    for (int i : chosen) table[i].Mark = "+";
    if (starred >= 0) table[starred].Name += " *";
    WriteFileBytes(dir / name, CatalogueBytes(table, load.count));
  };
  mark(kLessonCatalogue, {0, 2}, 0);
  mark(kTopicCatalogue, {3}, -1);
  mark(kComplexCatalogue, {1}, -1);
  WriteFileBytes(dir / "timer.log", " 1200 \r\n 95.5 \r\n");
  WriteFileBytes(dir / "pruefung.log", "eine Prüfung\r\n");
  WriteFileBytes(dir / "notizen.txt", "meine Notizen\n");
}

// A machine whose trainee practised in a folder filled from the course as it
// was before it named its edition, and whose bundled course is now revised.
struct Machine {
  Machine() : Machine(SourceBeforeEditions(), Revised(SourceBeforeEditions(), BundledEdition())) {}
  Machine(const bank::Course& old, const bank::Course& revised) {
    Build(old, user());
    Build(revised, bundled);
    WriteProgress(user(), QuestionsIn(user()));
    settings.currentFolder = work.Path();
    settings.home = home.Path().string();
    settings.bundledCourses = {bundled};
  }
  fs::path user() const { return home.Path() / ".local/share/drill"; }
  static int QuestionsIn(const fs::path& dir) {
    return static_cast<int>(fs::file_size(dir / "frage.asc") / 2642 - 1);
  }

  TempDir home, work, scratch;
  fs::path bundled = scratch.File("kurs");
  DataFolderSettings settings;
};

// The new number of each old question (index 0 is question 1), found here by
// the code where the new bank has it, else by the text; 0 when it fell away.
std::vector<int> NewNumbers(const bank::Course& old, const bank::Course& now) {
  std::vector<int> numbers;
  for (const bank::SourceQuestion& q : old.questions) {
    int found = 0;
    for (size_t j = 0; j < now.questions.size() && !found; ++j) {
      if (now.questions[j].code == q.code) found = static_cast<int>(j + 1);
    }
    for (size_t j = 0; j < now.questions.size() && !found; ++j) {
      if (now.questions[j].text == q.text) found = static_cast<int>(j + 1);
    }
    numbers.push_back(found);
  }
  return numbers;
}

AnswerStats StatsOf(const fs::path& dir) {
  AnswerStats stats{};
  EXPECT_EQ(ReadAnswerStats((dir / "stat.dat").string(), stats), ReadStatus::kComplete);
  return stats;
}

LearningList ListOf(const fs::path& dir, const char* name) {
  LearningList list{};
  EXPECT_EQ(ReadStateFile((dir / name).string(), list, 1200), ReadStatus::kComplete);
  return list;
}

std::map<std::string, std::pair<std::string, std::string>> MarksByKey(const fs::path& file) {
  CatalogueTable table;
  const CatalogueLoad load = ReadCatalogueFile(file.string(), table);
  std::map<std::string, std::pair<std::string, std::string>> marks;
  for (int i = 0; i < load.count; ++i) {
    const bool star = table[i].Name.ends_with('*');
    marks[table[i].Key] = {table[i].Mark, star ? "*" : ""};
  }
  return marks;
}

TEST(CourseUpdateTest, TheFolderOfTheCourseBeforeEditionsIsRecognisedAsItsEarliestEdition) {
  TempDir dir;
  Build(SourceBeforeEditions(), dir.File("alt"));
  const auto bank = ReadFileBytes(dir.File("alt/frage.asc"));
  ASSERT_TRUE(bank);
  const CourseEdition bundled = BundledEdition();
  EXPECT_EQ(bundled.name, "Kaufmännische Grundlagen");
  EXPECT_GT(CompareEditions(bundled.edition, ""), 0);
  EXPECT_NE(std::find(bundled.earlier.begin(), bundled.earlier.end(), BankFingerprint(*bank)),
            bundled.earlier.end());
}

// Questions changed under the same edition would never reach a trainee who
// has it: each edition of the bundled course is made with one bank.
TEST(CourseUpdateTest, EachEditionOfTheBundledCourseHasOneBank) {
  const std::map<std::string, std::string> banks = {
      {"2027-01-04", "cbcb08f526b36d1e"},
  };
  const auto built = ReadFileBytes(fs::path(DRILL_BUILT_COURSE) / "kurs.txt");
  ASSERT_TRUE(built);
  const auto edition = ParseCourseEdition(*built);
  ASSERT_TRUE(edition);
  ASSERT_TRUE(banks.count(edition->edition))
      << "a new edition: name its bank (" << edition->fingerprint << ") here";
  EXPECT_EQ(edition->fingerprint, banks.at(edition->edition))
      << "the bundled questions changed: raise the edition in sample/kurs/kurs.txt and name "
         "its bank here";
}

TEST(CourseUpdateTest, EveryCountRowAndMarkFollowsItsQuestionAndNothingOfTheTraineesIsLost) {
  Machine m;
  const fs::path user = m.user();
  const Files before = test::FolderBytes(user);
  const AnswerStats oldStats = StatsOf(user);
  const bank::Course old = SourceBeforeEditions();
  const bank::Course now = Revised(old, BundledEdition());
  const std::vector<int> numbers = NewNumbers(old, now);
  ASSERT_EQ(numbers[4], 0);   // the removed one
  ASSERT_EQ(numbers[9], 10);  // the moved one, found by its text

  // Files the old course had beside its bank, which the new one replaces.
  WriteFileBytes(user / "jahre.txt", "1 alt 2026\r\n");
  WriteFileBytes(user / "aufgaben.dat", "alte Aufgaben\r\n");
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_EQ(choice.dataPath, user.string() + "/");
  EXPECT_NE(choice.notice.find("wurde auf die Fassung 2027-01-04 aktualisiert: 2 Fragen "
                               "geändert, 1 neu, 1 entfallen. Der Lernstand bleibt erhalten."),
            std::string::npos)
      << choice.notice;

  const Files after = test::FolderBytes(user);
  // The course is the new one, whole; the trainee's own files are as they were.
  for (const char* name : {"frage.asc", "index.dat", "erlaeut.asc", "kurs.txt", "lektion.3"}) {
    EXPECT_EQ(after.at(name), ReadFileBytes(m.bundled / name)) << name;
  }
  // The old course's years and tasks went with it, whether the new one has them or not.
  for (const char* name : {"jahre.txt", "aufgaben.dat"}) {
    EXPECT_EQ(after.count(name) ? after.at(name) : "", ReadFileBytes(m.bundled / name).value_or(""))
        << name;
  }
  for (const char* name : {"timer.log", "pruefung.log", "notizen.txt"}) {
    EXPECT_EQ(after.at(name), before.at(name)) << name;
  }
  EXPECT_EQ(after.at("aktualisiert.txt"),
            "Fassung: 2027-01-04\r\ngeaendert: 2\r\nneu: 1\r\nentfallen: 1\r\ngezeigt: nein\r\n");
  std::set<std::string> names;
  for (const auto& [name, bytes] : after) names.insert(name);
  EXPECT_EQ(names, test::NamesIn(user));  // nothing but files
  EXPECT_EQ(test::NamesIn(user.parent_path()), std::set<std::string>{"drill"});

  // Every count follows its question; the new one starts at nothing.
  const AnswerStats newStats = StatsOf(user);
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] != 0) EXPECT_EQ(newStats[numbers[i]], oldStats[i + 1]) << "question " << i + 1;
  }
  EXPECT_EQ(newStats[2], AnswerCounts{});
  // Each state file's rows keep their order and counts; the removed one goes.
  for (const char* name : {"stand.lek", "stand.the", "stand.kpx"}) {
    LearningList expected{};
    LearningList oldList{};
    ASSERT_EQ(ParseStateFile(before.at(name), oldList, 1200), ReadStatus::kComplete);
    int position = 1;
    for (int p = 1; oldList[p].QuestionNumber != 0; ++p) {
      const int number = numbers[oldList[p].QuestionNumber - 1];
      if (number == 0) continue;
      expected[position++] = {oldList[p].RightCount, oldList[p].WrongCount, int16_t(number)};
    }
    EXPECT_EQ(ListOf(user, name), expected) << name;
  }
  // Marks and the star stay with their keys, which the revision kept.
  for (const char* name : {kLessonCatalogue, kTopicCatalogue, kComplexCatalogue}) {
    const fs::path kept = m.scratch.File(std::string("vorher-") + name);
    WriteFileBytes(kept, before.at(name));
    EXPECT_EQ(MarksByKey(user / name), MarksByKey(kept)) << name;
  }
}

// The program's screen at one moment, kept whole.
std::function<void(const Framebuffer&)> Keep(Framebuffer& into) {
  return [&into](const Framebuffer& frame) { into = frame; };
}

bool SamePixels(const Framebuffer& a, const Framebuffer& b) {
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (a.Get(x, y) != b.Get(x, y)) return false;
    }
  }
  return true;
}

// The settings' information box over the settings window.
Framebuffer InformationBox(const std::string& dataPath) {
  ScriptDevice device;
  Framebuffer box;
  device.Wait(0.5).Key("e").Wait(0.5).Key("i").Wait(0.5).Call(Keep(box)).Key("\r").Wait(0.5).Key(
      "b");
  ProgramState state(device, dataPath);
  EXPECT_EQ(RunProgram(state, ""), 0);
  return box;
}

// The pixels of the box (20, 5, 60, 20) and its "OK", all but the text's cells.
bool SameFrameOfBox(const Framebuffer& a, const Framebuffer& b) {
  for (int y = 5 * 16; y <= 20 * 16; ++y) {
    for (int x = 20 * 8; x <= 60 * 8; ++x) {
      const bool text = x >= 21 * 8 && x < 59 * 8 && y >= 7 * 16 && y < 16 * 16;
      if (!text && a.Get(x, y) != b.Get(x, y)) return false;
    }
  }
  return true;
}

// The screen half a second into a run, and half a second after an Enter then.
Framebuffer MenuOfARun(const std::string& dataPath, Framebuffer* panel) {
  ScriptDevice device;
  device.SetStartTime({9, 0, 0, 0.0, 5, 1, 2027});
  Framebuffer first, menu;
  device.Wait(0.5).Call(Keep(first)).Key("\r").Wait(0.5).Call(Keep(menu)).Key("b");
  ProgramState state(device, dataPath);
  EXPECT_EQ(RunProgram(state, ""), 0);
  if (panel) *panel = first;
  return menu;
}

TEST(CourseUpdateTest, ThePanelShowsOnceOverTheMenuWhichKeepsItsPixelsAndKeys) {
  Machine m;
  ResolveDataFolder(m.settings);
  const std::string data = m.user().string() + "/";
  // A run that shows it: the panel with its text and "OK"; Enter closes it.
  Framebuffer panel;
  const Framebuffer menuAfter = MenuOfARun(data, &panel);
  const std::vector<std::string> expected = {
      "Der Kurs wurde auf die Fassung", "2027-01-04 aktualisiert: 2 Fragen",
      "geändert, 1 neu, 1 entfallen.",  "",
      "Ihr Lernstand bleibt erhalten.",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(test::TextOf(panel, 8 + static_cast<int>(i), 22, 59), expected[i]) << i;
  }
  EXPECT_EQ(test::TextOf(panel, 19, 22, 31), "    OK");
  // Its panels and "OK" are the settings' information box, pixel for pixel.
  EXPECT_TRUE(SameFrameOfBox(panel, InformationBox(data)));
  EXPECT_EQ(ReadFileBytes(m.user() / "aktualisiert.txt"),
            "Fassung: 2027-01-04\r\ngeaendert: 2\r\nneu: 1\r\nentfallen: 1\r\ngezeigt: ja\r\n");

  // The next run shows the menu at once, and the same menu as after the panel.
  Framebuffer second;
  const Framebuffer menuAgain = MenuOfARun(data, &second);
  for (int r = 6; r <= 20; ++r) {
    EXPECT_EQ(test::TextOf(second, r, 1, 40), test::TextOf(menuAgain, r, 1, 40)) << r;
  }
  EXPECT_TRUE(SamePixels(menuAgain, menuAfter));

  // That is the menu of a run on a folder that had no update at all.
  TempDir plain;
  for (const auto& [name, bytes] : test::FolderBytes(m.user())) {
    if (name != "aktualisiert.txt") WriteFileBytes(plain.File(name), bytes);
  }
  EXPECT_TRUE(SamePixels(MenuOfARun(plain.Prefix(), nullptr), menuAfter));
}

// A folder filled from this very edition by a drill before editions: nothing
// is migrated or shown; it only gets the course's kurs.txt.
TEST(CourseUpdateTest, AFolderOfTheBundledBankWithoutKursTxtGetsItAndNothingElse) {
  bank::Course now = SourceBeforeEditions();
  now.identity = {BundledEdition(), true, {}};
  now.identity.edition.earlier.clear();
  bank::Course before = now;
  before.identity.present = false;
  Machine m(before, now);
  Files expected = test::FolderBytes(m.user());
  expected["kurs.txt"] = ReadFileBytes(m.bundled / "kurs.txt").value();
  const DataFolderChoice choice = ResolveDataFolder(m.settings);
  EXPECT_EQ(choice.notice, "");
  EXPECT_EQ(test::FolderBytes(m.user()), expected);
  // The next start compares the two kurs.txt alone.
  int steps = 0;
  ResolveDataFolder(m.settings, {[&steps](const std::string&, FileStep) { return ++steps, 0; }});
  EXPECT_EQ(steps, 0);
}

// --- the folders that are never migrated ---

struct Never {
  const char* what;
  std::function<void(Machine&)> prepare;  // makes the folder one not to touch
  std::function<fs::path(Machine&)> folder;
  const char* said;  // what stderr says, empty for nothing
};

fs::path UserFolder(Machine& m) {
  return m.user();
}

std::vector<Never> NeverCases() {
  return {
      {"DRILL_DATA", [](Machine& m) { m.settings.drillData = m.user().string(); }, UserFolder, ""},
      {"the current folder",
       [](Machine& m) { fs::copy(m.user(), m.work.Path(), fs::copy_options::recursive); },
       [](Machine& m) { return m.work.Path(); }, ""},
      {"another course",
       [](Machine& m) {
         WriteFileBytes(m.user() / "kurs.txt", "Kurs: Mein Kurs\r\nFassung: 1\r\n");
       },
       UserFolder, "er ist »Mein Kurs«, nicht der mitgelieferte »Kaufmännische Grundlagen«"},
      {"a later edition than the bundled one",
       [](Machine& m) {
         WriteFileBytes(m.user() / "kurs.txt",
                        "Kurs: Kaufmännische Grundlagen\r\nFassung: 2099-01-01\r\n");
       },
       UserFolder, "er hat die Fassung 2099-01-01, der mitgelieferte die frühere 2027-01-04"},
      {"a bank the bundled course never had, without kurs.txt",
       [](Machine& m) {
         auto bank = ReadFileBytes(m.user() / "frage.asc").value();
         bank[2 + 2642] = 'Z';
         WriteFileBytes(m.user() / "frage.asc", bank);
       },
       UserFolder, "die Fragen sind nicht die des mitgelieferten Kurses"},
      {"a damaged state file",
       [](Machine& m) { WriteFileBytes(m.user() / "stand.the", "kaputt\r\n"); }, UserFolder,
       "stand.the ist beschädigt"},
      {"a damaged stat.dat",
       [](Machine& m) { WriteFileBytes(m.user() / "stat.dat", " 1 \r\n x \r\n"); }, UserFolder,
       "stat.dat ist beschädigt"},
      {"a damaged kurs.txt",
       [](Machine& m) {
         WriteFileBytes(m.user() / "kurs.txt", "Kurs: Kaufmännische Grundlagen\r\n");
       },
       UserFolder, "die Zeile »Fassung:« fehlt"},
  };
}

TEST(CourseUpdateTest, AFolderNotToBeMigratedStaysByteForByteAndStderrSaysWhy) {
  for (const Never& c : NeverCases()) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.prepare(m);
    const fs::path folder = c.folder(m);
    const Files before = test::FolderBytes(folder);
    const DataFolderChoice choice = ResolveDataFolder(m.settings);
    EXPECT_EQ(test::FolderBytes(folder), before);
    EXPECT_EQ(test::NamesIn(m.user().parent_path()), std::set<std::string>{"drill"});
    if (*c.said == '\0') {
      EXPECT_EQ(choice.notice.find("aktualisiert"), std::string::npos) << choice.notice;
    } else {
      EXPECT_NE(choice.notice.find("wird nicht aktualisiert"), std::string::npos) << choice.notice;
      EXPECT_NE(choice.notice.find(c.said), std::string::npos) << choice.notice;
      EXPECT_NE(choice.notice.find("er bleibt, wie er ist."), std::string::npos);
    }
    // The run goes on with the old course: its bank is what the start reads.
    EXPECT_EQ(ReadFileBytes(folder / "frage.asc"), before.at("frage.asc"));
  }
}

// --- a start killed in the middle ---

// A fault hook that counts the steps, and at step `at` does what `act` says;
// where `twoMoves` is set, the exchange in one rename is refused as the
// browser's C library does, so that the two moves are taken instead.
FileSystem AtStep(int at, int& steps, const std::function<int()>& act, const std::string& target,
                  bool twoMoves) {
  auto exchanged = std::make_shared<bool>(false);
  return {[=, &steps](const std::string& path, FileStep step) {
    if (steps++ == at) return act();
    if (twoMoves && !*exchanged && step == FileStep::kRename && path == target) {
      *exchanged = true;
      return ENOSYS;
    }
    return 0;
  }};
}

// Two small editions of one course: the second changes, adds and removes.
bank::Course SmallCourse(const std::string& edition) {
  bank::Course c;
  const auto question = [](const std::string& code, const std::string& text) {
    bank::SourceQuestion q;
    q.code = code;
    q.text = {text};
    q.answers = {{true, {"Ja"}, {}, {}}, {false, {"Nein"}, {}, {}}};
    return q;
  };
  c.identity = {{"Kleiner Kurs", edition, "", {}}, true, {}};
  c.questions = {question("0101010001", "Frage A"), question("0101010002", "Frage B"),
                 question("0102010001", "Frage C")};
  c.lessons = {{"Lektion 1", "0101xxxxxx", {}, false, {}},
               {"Lektion 2", "0102xxxxxx", {}, false, {}}};
  c.topics = {{"Thema", "0101xxxxxx", {}, false, {}}};
  c.complexes = {{"Alles", "01xxxxxxxx", {}, false, {}}};
  if (edition == "2") {
    c.questions[0].text = {"Frage A, neu gefasst"};
    c.questions.erase(c.questions.begin() + 1);
    c.questions.push_back(question("0102010002", "Frage D"));
  }
  return c;
}

struct SmallMachine : Machine {
  SmallMachine() : Machine(SmallCourse("1"), SmallCourse("2")) {}
};

void KilledStart(const DataFolderSettings& settings, int at, const std::string& target,
                 bool twoMoves) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int steps = 0;
    ResolveDataFolder(settings, AtStep(
                                    at, steps, [] { return ::raise(SIGKILL); }, target, twoMoves));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the start ended before step " << at;
}

TEST(CourseUpdateTest, AStartKilledAtAnyStepLeavesOldOrNewAndTheNextStartTheWholeUpdate) {
  for (const bool twoMoves : {false, true}) {
    SCOPED_TRACE(twoMoves ? "the exchange in two moves" : "the exchange in one rename");
    Files old, updated;
    int steps = 0;
    {
      SmallMachine m;
      old = DataFiles(m.user());
      ResolveDataFolder(m.settings, AtStep(
                                        -1, steps, [] { return 0; }, m.user().string(), twoMoves));
      updated = DataFiles(m.user());
    }
    ASSERT_NE(old, updated);
    ASSERT_GT(steps, 20);
    for (int at = 0; at < steps; ++at) {
      SCOPED_TRACE("killed before step " + std::to_string(at));
      SmallMachine m;
      KilledStart(m.settings, at, m.user().string(), twoMoves);
      // The folder holds the old course or the new one, never a mix; between
      // the two moves its name is empty and the new folder waits beside it.
      if (fs::exists(m.user())) {
        const Files found = DataFiles(m.user());
        EXPECT_TRUE(found == old || found == updated);
      } else {
        EXPECT_TRUE(twoMoves);
        EXPECT_EQ(DataFiles(m.user().string() + kStagedFolderSuffix), updated);
      }
      ResolveDataFolder(m.settings);
      EXPECT_EQ(DataFiles(m.user()), updated);
      EXPECT_EQ(test::NamesIn(m.user().parent_path()), std::set<std::string>{"drill"});
    }
  }
}

}  // namespace
}  // namespace drill
