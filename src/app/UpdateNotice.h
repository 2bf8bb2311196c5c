// Once after a course update, over the main menu: which edition the course
// has now, how many of its questions were changed, are new or fell away, and
// that the progress is kept; "OK" closes it, and it never shows again for
// that edition.
#pragma once

#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "data/CourseMigration.h"

namespace drill {

// The notice's text in lines of the panel's width (UTF-8).
std::vector<std::string> UpdateNoticeLines(const UpdateNotice& notice);

// Shows the panel when the data folder holds a notice not yet shown, and
// marks it shown. True when it was shown: the screen must be drawn anew.
bool ShowUpdateNotice(ProgramState& state);

}  // namespace drill
