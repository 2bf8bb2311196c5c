// GIFT, the text format of quiz programs: multiple choice with "=" and "~",
// weights, true/false, feedback, categories, comments, escapes, and texts in
// the plain, HTML, platform or markdown format.
#pragma once

#include <string>
#include <string_view>

#include "Categories.h"

namespace drill::bank {

// The questions of a GIFT text into the maker, each in the category of the
// "$CATEGORY:" before it, or under `name` before the first one.
void ImportGift(std::string_view text, const std::string& name, CourseMaker& maker);

}  // namespace drill::bank
