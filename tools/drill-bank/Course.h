// A course as its author writes it: questions, the three catalogues and the
// logo, read from and written to the human-editable source folder, and turned
// into (or read back from) the trainer's data folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/CourseEdition.h"
#include "data/SafeFile.h"

namespace drill::bank {

// Where a thing was written, for messages that point to the line.
struct SourcePlace {
  std::string file;
  int line = 0;
};

// Texts here are UTF-8, without trailing blanks.
struct SourceAnswer {
  bool right = false;
  std::vector<std::string> lines;  // the first line, then its continuation lines
  std::vector<int> lineNumbers;    // where each line stands in its file
  SourcePlace place;
};

struct SourceQuestion {
  // "frage", or the word of a task's kind ("rechnen", "zuordnung", "reihenfolge").
  std::string kind = "frage";
  std::string code;               // up to 10 characters
  std::vector<std::string> text;  // the question lines
  std::vector<int> textLineNumbers;
  std::vector<SourceAnswer> answers;
  // A task's own lines after its text (values, formulas, options, steps), as written.
  std::vector<std::string> taskLines;
  std::vector<int> taskLineNumbers;
  // The "= " lines after the answers: why the right ones are right.
  std::vector<std::string> explanation;
  std::vector<int> explanationLineNumbers;
  // The year of the figures or the law the answer rests on ("stand 2027"), or 0
  // for a question that does not age.
  int year = 0;
  SourcePlace yearPlace;
  SourcePlace place;

  bool IsTask() const { return kind != "frage"; }
  // Whether the answers or the task's lines have begun: the explanation may follow.
  bool HasBody() const { return !answers.empty() || !taskLines.empty(); }
};

// One entry of lektionen.txt, themen.txt or komplexe.txt.
struct SourceEntry {
  std::string name;
  std::string key;                  // one key, or several joined by "/"
  std::vector<std::string> topics;  // lessons only: the keys of their topics
  bool chosen = false;
  SourcePlace place;
};

struct Logo {
  int width = 0, height = 0;
  std::vector<uint8_t> white;  // one byte a pixel, 1 where the picture is white
  bool present = false;
  SourcePlace place;
};

// kurs.txt: the course's name and edition, and in a data folder the
// fingerprint of its bank.
struct Identity {
  CourseEdition edition;
  bool present = false;
  SourcePlace place;
};

struct Course {
  Identity identity;
  std::vector<SourceQuestion> questions;
  std::vector<SourceEntry> lessons, topics, complexes;
  Logo logo;
};

struct Problem {
  SourcePlace place;
  bool error = true;  // false: a warning
  std::string message;
};

// "file:line: Fehler: message"
std::string Describe(const Problem& problem);
bool HasErrors(const std::vector<Problem>& problems);

// Reads a course source folder; faults of form go into `problems`.
Course ReadSource(const std::filesystem::path& dir, std::vector<Problem>& problems);
// Writes a course as source files (the way back from a data folder); a message
// names the files under `shown` when given (the folder as the user named it,
// where `dir` is its temporary).
bool WriteSource(const Course& course, const std::filesystem::path& dir, std::string* error,
                 const std::filesystem::path& shown = {});

// Reads kurs.txt of a source or a data folder into `identity`; a file that is
// there but cannot be read or holds no name and edition is a problem.
void ReadIdentity(const std::filesystem::path& dir, const char* name, Identity& identity,
                  std::vector<Problem>& problems);

// Everything that would go wrong in the trainer. A question whose year
// (`stand`) lies before `year` is out of date; 0 stands for the current year.
std::vector<Problem> CheckCourse(const Course& course, int year = 0);
// The current year by the calendar (UTC).
int CurrentYear();

// Writes a complete data folder. The folder must not exist or be empty: it is
// written whole beside its place and renamed into it, so that a failure or a
// crash leaves it as it was. `files` sees every step (a fault hook for tests).
bool BuildDataFolder(const Course& course, const std::filesystem::path& dir, std::string* error,
                     const FileSystem& files = {});
// Reads a data folder back into a course; faults of the files go into `problems`.
Course ReadDataFolder(const std::filesystem::path& dir, std::vector<Problem>& problems);

// The catalogue file names of the source and of the data folder.
inline constexpr const char* kLessonSource = "lektionen.txt";
inline constexpr const char* kTopicSource = "themen.txt";
inline constexpr const char* kComplexSource = "komplexe.txt";
inline constexpr const char* kLogoSource = "logo.pbm";
inline constexpr const char* kIdentitySource = kCourseFile;  // the same name in both
inline constexpr const char* kQuestionFolder = "fragen";

}  // namespace drill::bank
