#include "app/DataFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "data/CourseEdition.h"
#include "data/CourseUpdate.h"
#include "data/QuestionBank.h"

namespace drill {
namespace fs = std::filesystem;
namespace {

// A file copied into a folder the trainee already has is written under this
// name beside its own first; no data file ends in ".tmp".
constexpr const char* kCopySuffix = ".kopie.tmp";

std::string WithSeparator(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::optional<fs::path> UserFolder(const DataFolderSettings& s) {
  // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory
  // rules say; a relative HOME likewise, so nothing lands in the current folder.
  const auto absolute = [](const std::optional<std::string>& path) {
    return path && SystemPath(*path).is_absolute();
  };
  if (s.roamingAppData) return *s.roamingAppData / "drill";
  if (absolute(s.xdgDataHome)) return SystemPath(*s.xdgDataHome) / "drill";
  if (absolute(s.home)) return SystemPath(*s.home) / ".local" / "share" / "drill";
  return std::nullopt;
}

bool HoldsBank(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / kBankFileName, error);
}

// Whether anything stands at the path: a file, a folder, even a broken link.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// The regular files of a folder; nullopt when it cannot be read to its end.
std::optional<std::vector<fs::path>> FilesOf(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator item(folder, error), end; !error && item != end;
       item.increment(error)) {
    if (item->is_regular_file(error)) found.push_back(item->path());
  }
  if (error) return std::nullopt;
  std::sort(found.begin(), found.end());
  return found;
}

// A copy that found its name taken by another start's copy counts as made.
bool MovedOrThere(int error) {
  return error == 0 || error == EEXIST;
}

// Writes one file of the course beside its name and moves it there, so that a
// crash never leaves a torn or empty file under the name.
bool CopyOne(const fs::path& file, const fs::path& target, const FileSystem& files) {
  const auto bytes = ReadWholeFile(Utf8Of(file));
  if (!bytes) return false;
  fs::path beside = target;
  beside += kCopySuffix;
  return WriteWholeFile(Utf8Of(beside), *bytes, files) &&
         MovedOrThere(MoveUnlessThere(Utf8Of(beside), Utf8Of(target), files));
}

// Every file of the course into a folder of its own: the first fill.
WriteResult CopyEveryFile(const std::vector<fs::path>& course, const fs::path& to,
                          const FileSystem& files, int& copied) {
  for (const fs::path& file : course) {
    const auto bytes = ReadWholeFile(Utf8Of(file));
    if (!bytes) return {EIO};
    const WriteResult written = WriteWholeFile(Utf8Of(to / file.filename()), *bytes, files);
    if (!written) return written;
    ++copied;
  }
  return {};
}

// The files the folder lacks, one by one; a file that is there stays as it is.
int CopyGaps(const std::vector<fs::path>& course, const fs::path& to, const FileSystem& files) {
  int copied = 0;
  for (const fs::path& file : course) {
    const fs::path target = to / file.filename();
    // The course's name and edition only ever come with the whole course (the
    // first fill, or an update): given to a folder without them, they would
    // say it holds this edition, whatever it holds.
    if (file.filename() == kCourseFile) continue;
    if (Exists(target)) {
      // A copy a killed start left beside a file that is there now.
      std::error_code ignored;
      fs::remove(fs::path(target) += kCopySuffix, ignored);
      continue;
    }
    if (!CopyOne(file, target, files)) return -1;
    ++copied;
  }
  // The new names last across a power cut; a start that copied nothing, as
  // nearly every one, touches the disk not at all.
  if (copied > 0) FlushFolder(Utf8Of(to), files);
  return copied;
}

std::string GapNotice(int copied, const fs::path& user) {
  if (copied == 1) {
    return "drill: Eine fehlende Datei des mitgelieferten Kurses wurde nach " + Utf8Of(user) +
           " kopiert.";
  }
  return "drill: " + std::to_string(copied) +
         " fehlende Dateien des mitgelieferten Kurses wurden nach " + Utf8Of(user) + " kopiert.";
}

}  // namespace

int CopyMissingFiles(const fs::path& from, const fs::path& to, const FileSystem& files) {
  const auto course = FilesOf(from);
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (!course || error) return -1;
  if (!Exists(to)) {
    int copied = 0;
    const WriteResult made = WriteWholeFolder(
        Utf8Of(to),
        [&](const std::string& temporary) {
          return CopyEveryFile(*course, SystemPath(temporary), files, copied);
        },
        files);
    if (made) return copied;
    // Only a folder made meanwhile by another start is filled up instead.
    if (made.error != EEXIST && made.error != ENOTEMPTY) return -1;
  }
  return CopyGaps(*course, to, files);
}

DataFolderChoice ResolveDataFolder(const DataFolderSettings& s, const FileSystem& files) {
  if (s.drillData) return {WithSeparator(*s.drillData), ""};
  if (HoldsBank(s.currentFolder)) return {"", ""};
  const auto user = UserFolder(s);
  if (!user) return {"", ""};
  DataFolderChoice choice{WithSeparator(Utf8Of(*user)), ""};
  const auto bundled = std::find_if(s.bundledCourses.begin(), s.bundledCourses.end(), HoldsBank);
  if (bundled == s.bundledCourses.end()) return choice;
  // A revised bundled course goes into the folder before anything reads it.
  CollectedEvents update;
  UpdateFromBundledCourse(*user, *bundled, update, files);
  const bool first = !Exists(*user);
  const int copied = CopyMissingFiles(*bundled, *user, files);
  if (copied < 0 && first) {
    choice.notice = "drill: Der Ordner " + Utf8Of(*user) + " kann nicht angelegt werden.";
  } else if (copied < 0) {
    choice.notice = "drill: Fehlende Dateien des mitgelieferten Kurses können nicht nach " +
                    Utf8Of(*user) + " kopiert werden.";
  } else if (first) {
    choice.notice = "drill: Der mitgelieferte Kurs wurde nach " + Utf8Of(*user) + " kopiert.";
  } else if (copied > 0) {
    choice.notice = GapNotice(copied, *user);
  }
  for (const std::string& line : update.lines) {
    choice.notice = choice.notice.empty() ? line : line + "\n" + choice.notice;
  }
  return choice;
}

DataFolderSettings SettingsFromEnvironment() {
  DataFolderSettings s;
  s.drillData = EnvironmentValue("DRILL_DATA");
  std::error_code error;
  s.currentFolder = fs::current_path(error);
  s.xdgDataHome = EnvironmentValue("XDG_DATA_HOME");
  s.home = EnvironmentValue("HOME");
  s.roamingAppData = RoamingAppData();
  // The course beside the program: the build puts build/src/drill and its
  // course in the same places relative to each other as the install does; the
  // Windows zip has it in the program's own folder.
  const fs::path program = ProgramFile();
  if (!program.empty()) {
    s.bundledCourses.push_back(program.parent_path().parent_path() / "share/drill/course");
    s.bundledCourses.push_back(program.parent_path() / "course");
  }
  return s;
}

}  // namespace drill
