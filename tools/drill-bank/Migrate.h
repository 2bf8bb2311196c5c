// drill-bank migrate: a revised course into a data folder a teacher names,
// with the trainee's progress carried over (data/CourseMigration.h does the
// work, as the trainer's start does it for the user's own folder).
#pragma once

#include <filesystem>

#include "data/CourseMigration.h"
#include "data/SafeFile.h"

namespace drill::bank {

// Checks the new course as `check` would, then migrates; a course that names
// its edition leaves the trainee the update notice for the main menu.
MigrateResult MigrateCheckedCourse(const std::filesystem::path& data,
                                   const std::filesystem::path& course,
                                   const FileSystem& files = {});

}  // namespace drill::bank
