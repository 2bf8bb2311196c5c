// Where the data files live: the folder named by DRILL_DATA; else the current
// folder when it holds a question bank; else the user's own folder under
// $XDG_DATA_HOME (default ~/.local/share), which is filled with a copy of the
// bundled course on first use, so that a trainee's progress never touches the
// installation and survives upgrades.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drill {

struct DataFolderSettings {
  std::optional<std::string> drillData;  // $DRILL_DATA
  std::filesystem::path currentFolder;
  std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
  std::optional<std::string> home;         // $HOME
  // Where the bundled course may lie, the first existing one is taken.
  std::vector<std::filesystem::path> bundledCourses;
};

struct DataFolderChoice {
  std::string dataPath;  // the prefix of every data file name, "" for the current folder
  std::string notice;    // one line for stderr, or empty (UTF-8)
};

DataFolderChoice ResolveDataFolder(const DataFolderSettings& settings);

// The settings of this process: its environment, its folder, and the bundled
// course beside the program (<program>/../share/drill/course).
DataFolderSettings SettingsFromEnvironment();

// Copies every file of `from` that `to` lacks; never overwrites. Returns the
// number of files copied, or -1 when the folder could not be made.
int CopyMissingFiles(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace drill
