// Reading data files whole or in pieces, and writing them so that no crash,
// power cut or full disk leaves a torn file behind: a file the trainer rewrites
// always holds either its old or its new contents. These functions know nothing
// of the screen; the program reports failures through SaveReport.h, tools
// through the result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drill {

// The steps of a write, as a fault hook sees them.
enum class FileStep { kOpen, kWrite, kSync, kRename, kRemove };

// The file operations every data file goes through. `fault` lets a test make one
// step fail as a full disk or a read-only folder would: it is asked before each
// step and returns the errno to fail with, or 0 to go on.
struct FileSystem {
  std::function<int(const std::string& path, FileStep step)> fault;
  // Off only where losing the newest contents to a power cut does no harm, as in
  // measurements: nothing is flushed to the disk then, but a write still goes
  // through its temporary and the rename, so a crash of the program still leaves
  // the old file or the new one.
  bool flush = true;
  // A data file that is a link is replaced where it points to, so the link
  // stays. Off for names that come from a file rather than from the program (a
  // journal read back): a link is then replaced itself, and nothing outside the
  // folder is written.
  bool throughLinks = true;
};

// What a write did: 0, or the errno of the step that failed.
struct WriteResult {
  int error = 0;
  explicit operator bool() const { return error == 0; }
  // The system's text for the error ("No space left on device").
  std::string Reason() const;
};

// Hundreds of times the largest file of a valid course: a larger one is not
// read at all, so that no file can make a reader take gigabytes of memory.
inline constexpr long kLargestFile = 16L << 20;

// Why a file could not be read.
enum class ReadFault {
  kNone,
  kMissing,     // no such file
  kNotRegular,  // a folder, a pipe, a socket, a device, a link to nowhere
  kTooLarge,    // more than kLargestFile bytes
  kFailed,      // the system refused (permissions, an I/O error): `error` says why
};

struct FileRead {
  std::optional<std::string> bytes;  // the whole file, when it was read
  ReadFault fault = ReadFault::kNone;
  int error = 0;
  unsigned mode = 0;  // the file type, for a file that is not regular (0: a link to nowhere)
  // The reason in German, for messages ("größer als 16 MiB").
  std::string Reason() const;
};

// Reads a regular file whole. A pipe or a device is never opened for reading,
// so no reader waits for one; a file that grows past the limit while it is read
// counts as too large.
FileRead ReadFile(const std::string& path);

// Whether ReadFile would find the file readable, without reading it: opens it
// as ReadFile does and closes it again. `fault` is kNone when it can be read.
FileRead ProbeFile(const std::string& path);

// The whole file, or nullopt when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A regular file held open for reading pieces of it where they stand, as the
// bank's fixed records are read: of any length, since only what is asked for
// is read. It is opened as ReadFile opens (a pipe or a device never, so no
// read waits for one) and closed when it goes.
class PieceFile {
 public:
  explicit PieceFile(const std::string& path);
  ~PieceFile();
  PieceFile(const PieceFile&) = delete;
  PieceFile& operator=(const PieceFile&) = delete;

  // Whether the file is open; `Opening()` says why not.
  bool Open() const { return native_ != kClosed; }
  const FileRead& Opening() const { return opening_; }
  // The file's length when it was opened; 0 when it is not open.
  std::int64_t Length() const { return length_; }
  // Reads up to `size` bytes from `offset` on and gives how many it read:
  // fewer at the file's end, none past it, nor from a file that is not open;
  // a read the system refuses ends the piece where it failed.
  size_t ReadAt(std::int64_t offset, char* into, size_t size) const;

 private:
  // The descriptor or the handle, as the system's half made it; -1 for none
  // on either (it is INVALID_HANDLE_VALUE on Windows).
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t native_ = kClosed;
  std::int64_t length_ = 0;
  FileRead opening_;
};

// Whether the file's last byte ends a line; true for a missing or empty file,
// and for one that cannot be read (its append will say why it fails).
bool EndsWithLineEnd(const std::string& path);

// The path as messages show it: absolute and without "./" or "../" steps.
std::string FullPath(const std::string& path);

// The stderr line for a file that exists but cannot be read, naming its full path.
std::string UnreadableLine(const std::string& path, const FileRead& read);

// The lines of a file read whole, their CR LF or LF dropped; a last line
// without a line end counts too. At most `limit` lines are split off: a
// reader asks for no more than its format holds.
std::vector<std::string_view> SplitLines(std::string_view bytes, size_t limit = SIZE_MAX);

// Replaces the file with `bytes`: written to TemporaryPath in the same folder,
// flushed to the disk, renamed over the old file, and the folder flushed. A
// failure at any step leaves the old file as it was and removes the temporary.
// A file that exists and that the user may not write fails at the open step.
WriteResult WriteWholeFile(const std::string& path, std::string_view bytes,
                           const FileSystem& files = {});

// One file of a change of several files that belong together.
struct WholeFile {
  std::string path;
  std::string bytes;
};

// Replaces several files as one change: every file is first written to its
// temporary and flushed as WriteWholeFile does, and only when all of them are
// written are they renamed into place, in order. A failure while writing (a
// full disk, a read-only folder or file, a folder under a file's name) leaves
// every old file as it was and removes every temporary; `failed` then names
// the file. After that only the renames are left, each of which replaces its
// file whole; should one fail, the files before it hold their new contents.
WriteResult WriteWholeFiles(const std::vector<WholeFile>& files, const FileSystem& system = {},
                            std::string* failed = nullptr);

// Appends one whole line in a single write to the file opened for appending,
// which is created when missing, and flushes it to the disk. A write that
// fails part way (a full disk) is taken back: the file keeps its old length.
WriteResult AppendLine(const std::string& path, std::string_view line,
                       const FileSystem& files = {});

// Puts a new folder in place whole: `fill` writes its files into the temporary
// folder TemporaryPath(folder) beside it, which is then flushed and renamed to
// `folder`, so that a failure or a crash leaves no folder or a complete one. A
// temporary folder left by a killed run is removed first; the work runs under a
// lock of the parent folder, so two runs never share one. `folder` must not
// exist or be an empty folder (else EEXIST or ENOTEMPTY, and nothing changes
// but the removal of the stale temporary).
// The fault hook sees the temporary folder made (kOpen), flushed (kSync) and
// renamed (kRename, with the name of `folder`); `fill` gets the path of the
// temporary and returns what its writes did. A failure removes the temporary.
WriteResult WriteWholeFolder(const std::string& folder,
                             const std::function<WriteResult(const std::string&)>& fill,
                             const FileSystem& files = {});

// The name a whole-file write prepares its contents under. No data file the
// trainer reads ends in ".tmp", so one left by a crash is never taken for data;
// the next write of the same file removes it and creates its temporary anew,
// never through a link planted under the name.
std::string TemporaryPath(const std::string& path);

// Moves the file `from` to the name `to` unless something already stands there,
// and removes `from` either way: the one already there wins. Returns 0, EEXIST
// when the name was taken, or the errno of the failure. The fault hook sees the
// move as kRename with the name `to`.
int MoveUnlessThere(const std::string& from, const std::string& to, const FileSystem& files = {});

// Makes the new names in the folder last across a power cut (unless
// `files.flush` is off). Where a folder cannot be flushed, the moves that made
// the names were already written through.
void FlushFolder(const std::string& folder, const FileSystem& files = {});

// Puts the folder `staged` in the place of the folder `target`, which must
// exist, and leaves the old one under the name `staged`, for the caller to
// remove. `staged` gets the permissions of `target` first. On POSIX one
// rename exchanges the two; Windows has no such rename, and there a crash
// between its two moves leaves the old folder under "<staged>.alt.tmp" and
// the new one under `staged`. Returns 0 or the errno; the fault hook sees
// the exchange as kRename with the name `target`.
int ExchangeFolders(const std::string& staged, const std::string& target,
                    const FileSystem& files = {});

// The program's paths are UTF-8 everywhere; these make the system's path of
// one and back. On Windows a narrow path would go through the ANSI code page
// and lose every name outside it ("Jürgen Öztürk" mostly survives, "Łukasz" not).
std::filesystem::path SystemPath(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);

// The running program's own file, for finding what is installed beside it;
// empty when the system does not say.
std::filesystem::path ProgramFile();

// The program's command line as UTF-8 words: argv as it is on POSIX, the
// wide command line on Windows (argv there would be in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The environment variable's value as UTF-8; nullopt when unset or empty.
std::optional<std::string> EnvironmentValue(const char* name);

// The folder where the user's programs keep their own data that follows the
// user from computer to computer (%APPDATA% on Windows); nullopt where the
// system has none and the XDG rules apply instead.
std::optional<std::filesystem::path> RoamingAppData();

}  // namespace drill
