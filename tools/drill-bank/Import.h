// Importing questions from the quiz formats teachers already have: GIFT
// (multiple choice with "=" and "~", weights, categories, comments, escapes)
// and Aiken. The result is a course in our source format, ready for `check`
// and `build`; what does not fit a record is reported and left out.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Course.h"

namespace drill::bank {

// Whether the text is in the Aiken format (it has an "ANSWER:" line); else GIFT.
bool IsAiken(std::string_view text);

// The questions of the text, each in the complex, lesson and topic of its
// "$CATEGORY:" (Aiken files and questions before any category go under
// `name`), with their codes and keys. Every question left out, and every part
// of one that the course cannot hold, is a problem at its line under `file`.
Course ImportQuestions(std::string_view text, const std::string& file, const std::string& name,
                       std::vector<Problem>& problems);

// Writes the course source folder whole; `dir` must not exist or be empty.
bool WriteImportedCourse(const Course& course, const std::filesystem::path& dir,
                         std::string* error);

}  // namespace drill::bank
