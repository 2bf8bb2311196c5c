// The start's look at the bundled course: when the user's own folder holds an
// earlier edition of the same course, it is migrated to the bundled one before
// anything reads the files, with every count, state-file row and mark moved to
// its question's new number. A folder of another course, of a later edition, or
// whose progress cannot be read stays byte for byte as it is.
#pragma once

#include <filesystem>

#include "data/DataEvents.h"
#include "data/SafeFile.h"

namespace drill {

enum class UpdateOutcome {
  kNothing,  // the same edition, or nothing to compare with
  kUpdated,  // the folder holds the bundled course now, with the progress
  kRefused,  // it stays as it is; the events said why
};

// `user` is the trainee's own folder, filled from the bundled course `bundled`
// (never a folder the trainee or a teacher chose). Its kurs.txt names course
// and edition; a folder without one counts as the earliest edition of the
// bundled course only when its frage.asc is one that the bundled course names
// as an earlier one of its own ("Vorfassung:"), and as the bundled edition
// itself when its frage.asc is the bundled one (it then gets its kurs.txt).
// When nothing is to be done the start reads the two kurs.txt and nothing else.
UpdateOutcome UpdateFromBundledCourse(const std::filesystem::path& user,
                                      const std::filesystem::path& bundled, DataEvents& events,
                                      const FileSystem& files = {});

}  // namespace drill
