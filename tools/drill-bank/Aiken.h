// Aiken, the simplest text format of quiz programs: a question, its answers
// "A) …" or "A. …", and a line "ANSWER: A".
#pragma once

#include <string>
#include <string_view>

#include "Categories.h"

namespace drill::bank {

// Whether the text is in the Aiken format (it has an "ANSWER:" line).
bool IsAiken(std::string_view text);

// The questions of an Aiken text into the maker, all under `name`.
void ImportAiken(std::string_view text, const std::string& name, CourseMaker& maker);

}  // namespace drill::bank
