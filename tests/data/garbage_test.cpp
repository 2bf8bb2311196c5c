// Bad files never crash the readers and never spread: random bytes, biased
// towards the characters the formats care about, go through every reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>

#include "Course.h"
#include "data/Catalogue.h"
#include "data/ProgressFiles.h"
#include "support/Files.h"
#include "ui/ScreenImage.h"

namespace drill {
namespace {

std::string Garbage(std::mt19937& random) {
  static constexpr char kAlphabet[] = " \t\r\n\",+-*/.0123456789xEe#\\frageP1";
  const size_t length = random() % 4000;
  std::string bytes(length, ' ');
  for (char& ch : bytes) {
    ch = random() % 4 == 0 ? static_cast<char>(random() % 256)
                           : kAlphabet[random() % (sizeof kAlphabet - 1)];
  }
  return bytes;
}

TEST(GarbageTest, NumberFilesReadAsCountsWithinTheirBounds) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = Garbage(random);
    LearningList list;
    ParseStateFile(bytes, list, 50);
    for (const QuestionState& row : list) {
      ASSERT_GE(row.WrongCount, 0);
      ASSERT_GE(row.RightCount, 0);
      // Only questions the bank holds get into the list.
      ASSERT_GE(row.QuestionNumber, 0);
      ASSERT_LE(row.QuestionNumber, 50);
    }
    AnswerStats stats;
    ParseAnswerStats(bytes, stats);
    for (const AnswerCounts& counts : stats) {
      ASSERT_GE(counts.Right, 0);
      ASSERT_GE(counts.Wrong, 0);
    }
  }
}

TEST(GarbageTest, CataloguesHoldAtMost301EntriesAndWriteBackWhatTheyRead) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = Garbage(random);
    CatalogueTable table;
    const CatalogueLoad load = ParseCatalogue(bytes, table);
    ASSERT_GE(load.count, 0);
    ASSERT_LE(load.count, kCatalogueEntries);
    // What was read survives a save and a second read: commas, quotes, line
    // ends and the blanks at the ends of a field alike.
    CatalogueTable again;
    ParseCatalogue(CatalogueBytes(table, load.count), again);
    for (int i = 0; i < load.count; ++i) ASSERT_EQ(again[i], table[i]) << round << " " << i;
  }
}

TEST(GarbageTest, ScreenImagesNeverReachOutsideTheScreen) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = Garbage(random);
    if (!bytes.empty() && round % 2 == 0) bytes[0] = static_cast<char>(0xFD);
    Framebuffer frame;
    LoadScreenImageBytes(frame, std::vector<uint8_t>(bytes.begin(), bytes.end()), nullptr);
    for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i) {
      ASSERT_TRUE(frame.Pixels()[i] == 0 || frame.Pixels()[i] == 15);
    }
  }
}

// The course tool's promise for any folder: every problem names its file (and
// a line of it, when it has one) as "file:line: Fehler: text", so an author
// can find it; nothing points past the end of a file. The text may quote a
// garbled key with its line breaks, so only its start is fixed.
void ExpectFindable(const std::vector<bank::Problem>& problems,
                    const std::map<std::string, int>& linesOfFile) {
  static const std::regex kForm("([^:\n]+)(:([1-9][0-9]*))?: (Fehler|Warnung): [\\s\\S]+");
  for (const bank::Problem& p : problems) {
    const std::string said = bank::Describe(p);
    std::smatch part;
    ASSERT_TRUE(std::regex_match(said, part, kForm)) << said;
    const auto file = linesOfFile.find(part[1]);
    ASSERT_NE(file, linesOfFile.end()) << said;
    if (part[3].matched) {
      ASSERT_LE(std::stoi(part[3]), file->second) << said;
    }
  }
}

// Lines as the reader counts them: a last line needs no line end.
// Lines as the tools count them: CR, LF and CR LF each end one.
int LineCount(const std::string& bytes) {
  int lines = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') ++lines;
  }
  return lines + (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r');
}

bool EndsInBlank(const std::string& text) {
  return !text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r');
}

// Where a question's parts stand: the "frage" line, then its text, then its
// answers line by line, all in order and inside the file.
void ExpectQuestionInPlace(const bank::SourceQuestion& q, const std::string& file, int lines) {
  ASSERT_EQ(q.place.file, file);
  ASSERT_EQ(q.text.size(), q.textLineNumbers.size());
  ASSERT_FALSE(EndsInBlank(q.code)) << q.code;
  int last = q.place.line;
  ASSERT_GE(last, 1);
  for (size_t i = 0; i < q.text.size(); ++i) {
    ASSERT_GT(q.textLineNumbers[i], last);
    last = q.textLineNumbers[i];
    ASSERT_FALSE(EndsInBlank(q.text[i])) << q.text[i];
  }
  for (const bank::SourceAnswer& a : q.answers) {
    ASSERT_EQ(a.lines.size(), a.lineNumbers.size());
    ASSERT_EQ(a.place.line, a.lineNumbers.front());
    for (size_t i = 0; i < a.lines.size(); ++i) {
      ASSERT_GT(a.lineNumbers[i], last);
      last = a.lineNumbers[i];
      ASSERT_FALSE(EndsInBlank(a.lines[i])) << a.lines[i];
    }
  }
  ASSERT_LE(last, lines);
}

void ExpectEntriesInPlace(const std::vector<bank::SourceEntry>& entries, const std::string& file,
                          int lines) {
  int last = 0;
  for (const bank::SourceEntry& e : entries) {
    ASSERT_EQ(e.place.file, file);
    ASSERT_GT(e.place.line, last);
    last = e.place.line;
    ASSERT_FALSE(EndsInBlank(e.name) || EndsInBlank(e.key)) << e.name << "|" << e.key;
  }
  ASSERT_LE(last, lines);
}

// A logo is whole (one pixel for every place of its size) or absent.
void ExpectWholeLogo(const bank::Logo& logo, int widest, int highest) {
  if (!logo.present) return;
  ASSERT_GE(logo.width, 1);
  ASSERT_LE(logo.width, widest);
  ASSERT_GE(logo.height, 1);
  ASSERT_LE(logo.height, highest);
  ASSERT_EQ(logo.white.size(), static_cast<size_t>(logo.width) * logo.height);
  for (uint8_t pixel : logo.white) ASSERT_LE(pixel, 1);
}

TEST(GarbageTest, CourseSourcesOfGarbageGiveFindableProblemsAndAWellFormedCourse) {
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "fragen");
    // kurs.txt is left out, which the check says.
    std::map<std::string, int> lines = {{"fragen", 0}, {"kurs.txt", 0}};
    std::map<std::string, std::string> bytes;
    for (const char* name :
         {"fragen/a.txt", "lektionen.txt", "themen.txt", "komplexe.txt", "logo.pbm"}) {
      bytes[name] = Garbage(random);
      // Now and then a logo that starts like a picture, to reach its pixels.
      if (round % 3 == 0 && bytes[name].size() > 8 && name == std::string("logo.pbm")) {
        bytes[name].replace(0, 8, "P1 40 9 ");
      }
      test::WriteFileBytes(dir.File(name), bytes[name]);
      lines[name] = LineCount(bytes[name]);
    }
    std::vector<bank::Problem> problems;
    const bank::Course course = bank::ReadSource(dir.Path(), problems);
    // Every file is there, so each fault of form points at its line.
    for (const bank::Problem& p : problems) {
      ASSERT_TRUE(p.error && p.place.line >= 1) << bank::Describe(p);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFindable(problems, lines));
    ASSERT_NO_FATAL_FAILURE(ExpectFindable(bank::CheckCourse(course), lines));

    for (const bank::SourceQuestion& q : course.questions) {
      ASSERT_NO_FATAL_FAILURE(ExpectQuestionInPlace(q, "fragen/a.txt", lines["fragen/a.txt"]));
    }
    ExpectEntriesInPlace(course.lessons, "lektionen.txt", lines["lektionen.txt"]);
    ExpectEntriesInPlace(course.topics, "themen.txt", lines["themen.txt"]);
    ExpectEntriesInPlace(course.complexes, "komplexe.txt", lines["komplexe.txt"]);
    ExpectWholeLogo(course.logo, 4096, 4096);
    // A logo that cannot be read is said to be so.
    if (!course.logo.present) {
      ASSERT_TRUE(std::any_of(problems.begin(), problems.end(),
                              [](const bank::Problem& p) { return p.place.file == "logo.pbm"; }));
    }

    // The same folder reads the same way again.
    std::vector<bank::Problem> again;
    bank::ReadSource(dir.Path(), again);
    ASSERT_EQ(again.size(), problems.size());
    for (size_t i = 0; i < again.size(); ++i) {
      ASSERT_EQ(bank::Describe(again[i]), bank::Describe(problems[i]));
    }
  }
}

TEST(GarbageTest, DataFoldersOfGarbageGiveFindableProblemsAndTablesWithinTheirBounds) {
  std::mt19937 random(5);
  // The check also names the source files, for a course as a whole.
  std::map<std::string, int> names;
  for (const char* name :
       {"logo.bld", "fragen", "lektionen.txt", "themen.txt", "komplexe.txt", "logo.pbm", "kurs.txt"}) {
    names[name] = 0;
  }
  for (int lesson = 0; lesson <= 40; ++lesson) names["lektion." + std::to_string(lesson)] = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    test::TempDir dir;
    // Up to four records' worth, so that some rounds hold questions.
    const std::string bank = Garbage(random) + Garbage(random) + Garbage(random);
    test::WriteFileBytes(dir.File("frage.asc"), bank);
    for (const char* name : {"lektion.dat", "themen.dat", "komplex.dat", "lektion.0", "logo.bld"}) {
      std::string bytes = Garbage(random);
      if (round % 2 == 0 && name == std::string("logo.bld") && !bytes.empty()) {
        bytes[0] = static_cast<char>(0xFD);
      }
      test::WriteFileBytes(dir.File(name), bytes);
    }
    std::vector<bank::Problem> problems;
    const bank::Course course = bank::ReadDataFolder(dir.Path(), problems);
    // A question is named by its record, a catalogue entry by its first line.
    names["frage.asc"] = static_cast<int>(course.questions.size());
    names["lektion.dat"] = 3 * static_cast<int>(course.lessons.size());
    names["themen.dat"] = 3 * static_cast<int>(course.topics.size());
    names["komplex.dat"] = 3 * static_cast<int>(course.complexes.size());
    ASSERT_NO_FATAL_FAILURE(ExpectFindable(problems, names));
    ASSERT_NO_FATAL_FAILURE(ExpectFindable(bank::CheckCourse(course), names));

    // No question out of a partial record, each within the record's slots.
    ASSERT_LE(course.questions.size(), bank.size() / 2642);
    for (size_t n = 0; n < course.questions.size(); ++n) {
      const bank::SourceQuestion& q = course.questions[n];
      ASSERT_EQ(q.place.file, "frage.asc");
      ASSERT_EQ(q.place.line, static_cast<int>(n + 1));
      ASSERT_LE(q.text.size(), 10u);
      ASSERT_LE(q.answers.size(), 5u);
      for (const bank::SourceAnswer& a : q.answers) {
        ASSERT_GE(a.lines.size(), 1u);
        ASSERT_LE(a.lines.size(), 5u);
      }
    }
    for (const auto* entries : {&course.lessons, &course.topics, &course.complexes}) {
      ASSERT_LE(entries->size(), 301u);
    }
    // A lesson's topics are topics of the course.
    for (const bank::SourceEntry& lesson : course.lessons) {
      for (const std::string& key : lesson.topics) {
        ASSERT_TRUE(std::any_of(course.topics.begin(), course.topics.end(),
                                [&](const bank::SourceEntry& t) { return t.key == key; }))
            << key;
      }
    }
    ExpectWholeLogo(course.logo, 640, 480);
    if (course.logo.present) {
      ASSERT_EQ(course.logo.width, 640);
    }
  }
}

}  // namespace
}  // namespace drill
