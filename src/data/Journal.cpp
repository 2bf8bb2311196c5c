#include "data/Journal.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

namespace drill {
namespace {

constexpr std::string_view kHead = "drill-journal 1\n";
constexpr std::string_view kEnd = "end\n";
constexpr std::string_view kWrite = "write ";
constexpr std::string_view kRemove = "remove ";

// The folder of the journal as a prefix of its files' paths ("" or ending in "/").
// On Windows a backslash separates folders as well.
std::string FolderPrefix(const std::string& journalPath) {
  constexpr bool kBackslashToo = std::filesystem::path::preferred_separator == '\\';
  const size_t slash = journalPath.find_last_of(kBackslashToo ? "/\\" : "/");
  return slash == std::string::npos ? "" : journalPath.substr(0, slash + 1);
}

// A name the journal may hold: one file right in its folder, nothing above it.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\n\0", 4)) == std::string_view::npos;
}

// The file's name in the folder, or nullopt when it lies elsewhere.
std::optional<std::string> NameIn(const std::string& folder, const std::string& path) {
  if (!path.starts_with(folder)) return std::nullopt;
  std::string name = path.substr(folder.size());
  if (!IsPlainName(name)) return std::nullopt;
  return name;
}

// The journal of the change, or nullopt when it cannot have one: a file outside
// the folder, or more bytes than a start would read back.
std::optional<std::string> JournalOf(const FileChange& change, const std::string& folder) {
  // Measured before anything is copied: a change of megabytes is not doubled for nothing.
  size_t size = kHead.size() + kEnd.size();
  for (const WholeFile& file : change.writes) size += file.bytes.size() + file.path.size() + 32;
  for (const std::string& path : change.removals) size += path.size() + 16;
  if (size > static_cast<size_t>(kLargestFile)) return std::nullopt;
  FileChange named;
  for (const WholeFile& file : change.writes) {
    const auto name = NameIn(folder, file.path);
    if (!name) return std::nullopt;
    named.writes.push_back({*name, file.bytes});
  }
  for (const std::string& path : change.removals) {
    const auto name = NameIn(folder, path);
    if (!name) return std::nullopt;
    named.removals.push_back(*name);
  }
  return JournalBytes(named);
}

// The name in lower case (ASCII letters only), as a system that ignores the
// case compares it.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& ch : folded) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return folded;
}

// Removes a file (a missing one is removed already), through the fault hook.
int RemoveOne(const std::string& path, const FileSystem& files) {
  if (files.fault) {
    if (const int injected = files.fault(path, FileStep::kRemove); injected != 0) return injected;
  }
  std::error_code error;
  std::filesystem::remove(SystemPath(path), error);
  return error ? (error.value() != 0 ? error.value() : EIO) : 0;
}

WriteResult RemoveAll(const std::vector<std::string>& paths, const FileSystem& files,
                      std::string* failed) {
  for (const std::string& path : paths) {
    if (const int error = RemoveOne(path, files); error != 0) {
      if (failed) *failed = path;
      return {error};
    }
  }
  return {};
}

// The change without a journal: each file whole, the files all old after a
// failure while writing.
WriteResult WithoutJournal(const FileChange& change, const FileSystem& files, std::string* failed) {
  if (const WriteResult written = WriteWholeFiles(change.writes, files, failed); !written) {
    return written;
  }
  return RemoveAll(change.removals, files, failed);
}

// Reads one line from `at`, without its LF; false at the end of the bytes.
bool Line(std::string_view bytes, size_t& at, std::string_view& line) {
  const size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos) return false;
  line = bytes.substr(at, end - at);
  at = end + 1;
  return true;
}

// "write <length> <name>": the length and the name.
bool WriteLine(std::string_view line, size_t& length, std::string_view& name) {
  line.remove_prefix(kWrite.size());
  // The length as the journal writes it: no sign, no leading zero.
  if (line.size() > 1 && line[0] == '0' && line[1] != ' ') return false;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), length);
  if (error != std::errc() || end == line.data() || end == line.data() + line.size() ||
      *end != ' ') {
    return false;
  }
  name = line.substr(static_cast<size_t>(end - line.data()) + 1);
  return IsPlainName(name);
}

}  // namespace

std::string JournalBytes(const FileChange& change) {
  std::string bytes(kHead);
  for (const WholeFile& file : change.writes) {
    bytes += std::string(kWrite) + std::to_string(file.bytes.size()) + " " + file.path + "\n";
    bytes += file.bytes + "\n";
  }
  for (const std::string& path : change.removals) bytes += std::string(kRemove) + path + "\n";
  return bytes += kEnd;
}

std::optional<FileChange> ParseJournal(std::string_view bytes, const std::string& folder) {
  if (!bytes.starts_with(kHead)) return std::nullopt;
  FileChange change;
  // A name twice could never be finished: its second rename finds no temporary.
  std::set<std::string> names;
  const auto first = [&names](std::string_view name) { return names.insert(Folded(name)).second; };
  size_t at = kHead.size();
  for (std::string_view line; Line(bytes, at, line);) {
    if (line == kEnd.substr(0, kEnd.size() - 1)) {
      if (at != bytes.size()) return std::nullopt;
      return change;
    }
    if (line.starts_with(kRemove)) {
      const std::string_view name = line.substr(kRemove.size());
      if (!IsPlainName(name) || !first(name)) return std::nullopt;
      change.removals.push_back(folder + std::string(name));
      continue;
    }
    size_t length = 0;
    std::string_view name;
    // The writes come first, as the journal is written.
    if (!change.removals.empty() || !line.starts_with(kWrite) || !WriteLine(line, length, name) ||
        !first(name)) {
      return std::nullopt;
    }
    // The contents, then the LF that closes them.
    if (length >= bytes.size() - at || bytes[at + length] != '\n') return std::nullopt;
    change.writes.push_back({folder + std::string(name), std::string(bytes.substr(at, length))});
    at += length + 1;
  }
  return std::nullopt;
}

WriteResult CommitChange(const std::string& journalPath, const FileChange& change,
                         const FileSystem& files, ChangeReport& report) {
  // No change begins while a journal stands: written over, its change would
  // stay half made for good.
  std::string earlier;
  const WriteResult finished = FinishChange(journalPath, files, &report.failed, &earlier);
  if (!earlier.empty()) report.said.push_back(earlier);
  if (!finished) {
    report.pending = true;
    return finished;
  }
  const std::optional<std::string> journal = JournalOf(change, FolderPrefix(journalPath));
  if (!journal) return WithoutJournal(change, files, &report.failed);
  // The journal is the program's own name: a link planted there is replaced.
  FileSystem own = files;
  own.throughLinks = false;
  if (const WriteResult written = WriteWholeFile(journalPath, *journal, own); !written) {
    report.failed = journalPath;
    return written;
  }
  // Whether the files were being put in place when it failed: before that,
  // every old file still stands and the change is dropped with its journal.
  bool placing = false;
  FileSystem watched = files;
  watched.fault = [&placing, &files](const std::string& path, FileStep step) {
    placing = placing || step == FileStep::kRename;
    return files.fault ? files.fault(path, step) : 0;
  };
  WriteResult placed = WriteWholeFiles(change.writes, watched, &report.failed);
  if (placed) {
    placing = true;
    placed = RemoveAll(change.removals, files, &report.failed);
  }
  if (!placed && !placing) {
    RemoveOne(journalPath, files);
    return placed;
  }
  if (!placed) {
    // Part of the change is made: a second try finishes it, or the next save or start.
    placed = WriteWholeFiles(change.writes, files, &report.failed);
    if (placed) placed = RemoveAll(change.removals, files, &report.failed);
    if (!placed) {
      report.kept = true;
      return placed;
    }
  }
  if (const int error = RemoveOne(journalPath, files); error != 0) {
    // Every file is new; the journal names only what they hold now.
    report.said.push_back("Die Datei " + FullPath(journalPath) + " konnte nicht entfernt werden (" +
                          WriteResult{error}.Reason() +
                          "); die Speicherung ist vollständig, der nächste Start entfernt sie.");
  }
  return {};
}

WriteResult CommitChange(const std::string& journalPath, const FileChange& change,
                         const FileSystem& files, std::string* failed) {
  ChangeReport report;
  const WriteResult result = CommitChange(journalPath, change, files, report);
  if (failed && !result) *failed = report.failed;
  return result;
}

namespace {

// The line for a journal that can never be finished and is removed.
std::string RefusedLine(const std::string& journalPath, std::string_view why) {
  return "Die Datei " + FullPath(journalPath) + " " + std::string(why) +
         "; sie wird entfernt, die Dateien bleiben, wie sie sind.";
}

// The first file the change names that is a folder: a write or a removal of
// it could never be made.
std::optional<std::string> NamedFolder(const FileChange& change) {
  std::vector<std::string> paths = change.removals;
  for (const WholeFile& file : change.writes) paths.push_back(file.path);
  for (const std::string& path : paths) {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(SystemPath(path), error))) {
      return path;
    }
  }
  return std::nullopt;
}

// The writes whose files do not hold their new contents yet.
std::vector<WholeFile> StillToWrite(const std::vector<WholeFile>& writes) {
  std::vector<WholeFile> left;
  for (const WholeFile& file : writes) {
    if (ReadFile(file.path).bytes != file.bytes) left.push_back(file);
  }
  return left;
}

}  // namespace

WriteResult FinishChange(const std::string& journalPath, const FileSystem& files,
                         std::string* failed, std::string* said) {
  const FileRead read = ReadFile(journalPath);
  if (read.fault == ReadFault::kMissing) return {};
  const auto fail = [&](WriteResult result, const std::string& path) {
    if (failed) *failed = path;
    return result;
  };
  const auto refuse = [&](std::string_view why) {
    if (said) *said = RefusedLine(journalPath, why);
    const int error = RemoveOne(journalPath, files);
    return error == 0 ? WriteResult{} : fail({error}, journalPath);
  };
  if (!read.bytes) {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(SystemPath(journalPath), error);
    // Larger than any journal, or a pipe or a link to nowhere: none of ours.
    if (read.fault == ReadFault::kTooLarge || (read.fault == ReadFault::kNotRegular && !folder)) {
      return refuse("ist kein Journal dieses Programms (" + read.Reason() + ")");
    }
    if (said) *said = UnreadableLine(journalPath, read);
    return fail({read.error != 0 ? read.error : EISDIR}, journalPath);
  }
  const std::optional<FileChange> change = ParseJournal(*read.bytes, FolderPrefix(journalPath));
  // Journals are written whole: this one is none of ours, and changes nothing.
  if (!change) return refuse("ist kein vollständiges Journal");
  if (const auto folder = NamedFolder(*change)) {
    return refuse("nennt den Ordner " + FullPath(*folder) + " und lässt sich nie abschließen");
  }
  // The names come from a file: a link is replaced, never written through.
  FileSystem named = files;
  named.throughLinks = false;
  if (const WriteResult written = WriteWholeFiles(StillToWrite(change->writes), named, failed);
      !written) {
    return written;
  }
  if (const WriteResult removed = RemoveAll(change->removals, files, failed); !removed) {
    return removed;
  }
  const std::string prefix = FolderPrefix(journalPath);
  const std::string folder = prefix.empty() ? "." : prefix;
  // A file that was not written again may have got its name just before the kill.
  FlushFolder(folder, files);
  std::string done = "Die unterbrochene Speicherung in " + FullPath(folder) + " ist abgeschlossen.";
  if (const int error = RemoveOne(journalPath, files); error != 0) {
    // The files are whole; the journal names only what they hold, so a later
    // save or start that finds it writes nothing again.
    done += " Die Datei " + FullPath(journalPath) + " konnte nicht entfernt werden (" +
            WriteResult{error}.Reason() + ").";
  }
  if (said) *said = done;
  return {};
}

}  // namespace drill
