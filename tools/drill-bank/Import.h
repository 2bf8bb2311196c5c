// Importing questions from the quiz formats teachers already have: GIFT,
// Moodle XML and Aiken, in any of the encodings their systems save. The
// result is a course in our source format, ready for `check` and `build`;
// what does not fit a record is reported and left out.
//   Gift.cpp        the GIFT reader
//   Aiken.cpp       the Aiken reader
//   MoodleXml.cpp   the Moodle XML reader (pugixml); Html.cpp its HTML, and GIFT's
//   Fitting.cpp     a question fitted to the bank's record, its feedback to the explanation
//   Categories.cpp  the categories as complexes, lessons and topics, the codes and keys
//   ImportText.cpp  the encodings, and the typography given code page 437's stand-ins
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Course.h"

namespace drill::bank {

// What the import did to the file's text besides its questions, for the summary.
struct ImportNotes {
  std::string readAs;      // the encoding, when the file was not UTF-8
  int transliterated = 0;  // characters of the questions given a stand-in
};

// The questions of the file's bytes, each in the complex, lesson and topic of
// its category (Aiken files and questions before any category go under
// `name`), with their codes and keys. Every question left out, and every part
// of one that the course cannot hold, is a problem at its line under `file`.
Course ImportQuestions(std::string_view bytes, const std::string& file, const std::string& name,
                       std::vector<Problem>& problems, ImportNotes* notes = nullptr);

// The lines the tool prints after the problems: how the file was read, how
// many questions came in and were left out, how many characters were replaced.
std::vector<std::string> ImportSummary(const Course& course, const std::vector<Problem>& problems,
                                       const ImportNotes& notes, const std::string& file);

// Why the course cannot be written to `dir`, found before the import says
// anything: a file or a folder with files there, or a parent folder that
// cannot be made (missing ones are made, as `build` makes them) or written.
std::optional<std::string> ImportTargetTrouble(const std::filesystem::path& dir);

// Writes the course source folder whole; `dir` must not exist or be empty.
bool WriteImportedCourse(const Course& course, const std::filesystem::path& dir,
                         std::string* error);

}  // namespace drill::bank
