// What a course covers, as a Markdown page (docs/kurs.md).
#pragma once

#include <string>

#include "Course.h"

namespace drill::bank {

// Each complex with the table of its lessons, their topics and question counts.
std::string CourseTables(const Course& course);
// The whole page: a heading, the course's size, then the tables; `folder` is
// the course as the page names it ("sample/kurs").
std::string CourseContents(const Course& course, const std::string& folder);

}  // namespace drill::bank
