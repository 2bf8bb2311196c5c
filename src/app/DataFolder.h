// Where the data files live: the folder named by DRILL_DATA; else the current
// folder when it holds a question bank; else the user's own folder under
// $XDG_DATA_HOME (default ~/.local/share; on Windows %APPDATA%), which is filled with a copy of the
// bundled course on first use (and later with any file of it that it lacks), so
// that a trainee's progress never touches the installation and survives upgrades.
// A later edition of the bundled course replaces an earlier one there, with
// the progress carried over (data/CourseUpdate.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/SafeFile.h"

namespace drill {

struct DataFolderSettings {
  std::optional<std::string> drillData;  // $DRILL_DATA
  std::filesystem::path currentFolder;
  std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
  std::optional<std::string> home;         // $HOME
  // Windows: the user's roaming application data, which then holds drill's own
  // folder (%APPDATA%\drill) in place of the XDG one.
  std::optional<std::filesystem::path> roamingAppData;
  // Where the bundled course may lie, the first existing one is taken.
  std::vector<std::filesystem::path> bundledCourses;
};

struct DataFolderChoice {
  std::string dataPath;  // the prefix of every data file name, "" for the current folder
  std::string notice;    // lines for stderr, or empty (UTF-8)
};

// The fault hook of `files` sees every step of the first-use copy.
DataFolderChoice ResolveDataFolder(const DataFolderSettings& settings,
                                   const FileSystem& files = {});

// The settings of this process: its environment, its folder, and the bundled
// course beside the program (<program>/../share/drill/course, or <program>/course
// as the Windows zip has it).
DataFolderSettings SettingsFromEnvironment();

// Copies every file of `from` that `to` lacks; never overwrites. A folder that
// is not there yet is made whole (WriteWholeFolder), so a crash leaves none or
// a complete one; a folder that is there gets each missing file written beside
// its name and then moved to it, so a crash never leaves a torn file. Returns
// the number of files copied, or -1 when the folder could not be made or filled.
int CopyMissingFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                     const FileSystem& files = {});

}  // namespace drill
