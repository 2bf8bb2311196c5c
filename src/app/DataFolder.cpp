#include "app/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "data/QuestionBank.h"

namespace drill {
namespace fs = std::filesystem;
namespace {

std::string WithSeparator(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> UserFolder(const DataFolderSettings& s) {
  // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory rules say.
  if (s.xdgDataHome && fs::path(*s.xdgDataHome).is_absolute())
    return fs::path(*s.xdgDataHome) / "drill";
  if (s.home) return fs::path(*s.home) / ".local" / "share" / "drill";
  return std::nullopt;
}

bool HoldsBank(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / kBankFileName, error);
}

}  // namespace

int CopyMissingFiles(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to, error);
  if (error) return -1;
  int copied = 0;
  for (const auto& item : fs::directory_iterator(from, error)) {
    if (!item.is_regular_file()) continue;
    const fs::path target = to / item.path().filename();
    std::error_code copyError;
    // skip_existing: a file the trainee already has is never replaced.
    if (fs::copy_file(item.path(), target, fs::copy_options::skip_existing, copyError)) ++copied;
  }
  return error ? -1 : copied;
}

DataFolderChoice ResolveDataFolder(const DataFolderSettings& s) {
  if (s.drillData) return {WithSeparator(*s.drillData), ""};
  if (HoldsBank(s.currentFolder)) return {"", ""};
  const auto user = UserFolder(s);
  if (!user) return {"", ""};
  DataFolderChoice choice{WithSeparator(user->string()), ""};
  if (HoldsBank(*user)) return choice;
  for (const fs::path& bundled : s.bundledCourses) {
    if (!HoldsBank(bundled)) continue;
    if (CopyMissingFiles(bundled, *user) < 0) {
      choice.notice = "drill: Der Ordner " + user->string() + " kann nicht angelegt werden.";
    } else {
      choice.notice = "drill: Der mitgelieferte Kurs wurde nach " + user->string() + " kopiert.";
    }
    return choice;
  }
  return choice;
}

DataFolderSettings SettingsFromEnvironment() {
  DataFolderSettings s;
  s.drillData = Environment("DRILL_DATA");
  std::error_code error;
  s.currentFolder = fs::current_path(error);
  s.xdgDataHome = Environment("XDG_DATA_HOME");
  s.home = Environment("HOME");
  // The course beside the program: the build puts build/src/drill and its
  // course in the same places relative to each other as the install does.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error)
    s.bundledCourses.push_back(program.parent_path().parent_path() / "share/drill/course");
  return s;
}

}  // namespace drill
