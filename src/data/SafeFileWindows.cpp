// The Windows half of the crash-safe file layer (see FileHalf.h), with the
// promises of the POSIX half. What differs, and why:
// - Every path is the program's UTF-8 made UTF-16 and handed to the wide
//   calls, so a user named "Jürgen Öztürk" or "Łukasz" keeps his files.
// - Handles are the system's own, so no C runtime text mode ever turns the
//   files' CR LF into something else.
// - A rename does not replace with the C runtime's rename: MoveFileExW with
//   MOVEFILE_REPLACE_EXISTING does, and MOVEFILE_WRITE_THROUGH returns only
//   once the new name is on the disk. A folder cannot be opened or flushed, so
//   FlushFolder has nothing left to do.
// - A folder cannot be locked either: the first start locks a file beside it,
//   which goes when the last start that holds it ends.
// - Errors are handed on as the errno values the callers know (ENOSPC, EACCES).
// - A move over a link replaces the link itself, so no write goes through one
//   and FileSystem::throughLinks changes nothing here.
#include "data/FileHalf.h"

#if DRILL_WINDOWS_FILES
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "data/SafeFile.h"

namespace drill {
namespace {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// The system's error as the errno the callers and the messages know.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

int LastErrno() {
  return ErrnoOf(::GetLastError());
}

// A handle that is closed however the step ends.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    const bool closed = !Valid() || ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Runs one step: first the fault hook, then the step, which returns 0 or an errno.
template <typename Step>
int Run(const FileSystem& files, const std::string& path, FileStep which, Step step) {
  if (files.fault) {
    if (const int injected = files.fault(path, which); injected != 0) return injected;
  }
  return step();
}

int WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastErrno();
    bytes.remove_prefix(written);
  }
  return 0;
}

// Flushes the written file to the disk (unless told not to) and closes it.
int Finish(Handle& file, const FileSystem& files) {
  if (files.flush && !::FlushFileBuffers(file.Get())) return LastErrno();
  return file.Close() ? 0 : LastErrno();
}

DWORD Attributes(const std::string& path) {
  return ::GetFileAttributesW(Widen(path).c_str());
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A virus scanner or an indexer that has just opened a file keeps a rename
// from replacing it for a moment; a few short retries ride that out.
constexpr int kMoveTries = 10;
constexpr DWORD kMovePauseMs = 30;

int Move(const std::string& from, const std::string& to, DWORD flags) {
  const std::wstring source = Widen(from), target = Widen(to);
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(source.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = ::GetLastError();
    const bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!busy || attempt == kMoveTries) return ErrnoOf(error);
    ::Sleep(kMovePauseMs);
  }
}

void Remove(const std::string& path) {
  ::DeleteFileW(Widen(path).c_str());
}

// The file type of an open handle in the terms of FileRead::mode.
unsigned ModeOf(HANDLE file) {
  switch (::GetFileType(file)) {
    case FILE_TYPE_DISK:
      return S_IFREG;
    case FILE_TYPE_PIPE:
      return S_IFIFO;
    default:
      return S_IFCHR;
  }
}

// Opens a regular file of at most `largest` bytes for reading, or gives an
// invalid handle with the fault noted in `read`. A name that is a folder is
// refused before it is opened; a device or a pipe is opened (which never waits
// on Windows) and refused before anything is read from it.
HANDLE OpenRegular(const std::string& path, FileRead& read, size_t& size,
                   std::int64_t largest = kLargestFile) {
  const auto fail = [&read](ReadFault fault, int error = 0) {
    read.fault = fault;
    read.error = error;
    return INVALID_HANDLE_VALUE;
  };
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const int error = LastErrno();
    return error == ENOENT ? fail(ReadFault::kMissing) : fail(ReadFault::kFailed, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    read.mode = S_IFDIR;
    return fail(ReadFault::kNotRegular);
  }
  HANDLE file = ::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int error = LastErrno();
    // A link whose target is gone is there, but not as a file.
    if (error == ENOENT && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      read.mode = 0;
      return fail(ReadFault::kNotRegular);
    }
    return fail(ReadFault::kFailed, error);
  }
  read.mode = ModeOf(file);
  LARGE_INTEGER length{};
  if (read.mode != S_IFREG) {
    ::CloseHandle(file);
    return fail(ReadFault::kNotRegular);
  }
  if (!::GetFileSizeEx(file, &length)) {
    const int error = LastErrno();
    ::CloseHandle(file);
    return fail(ReadFault::kFailed, error);
  }
  if (length.QuadPart > largest) {
    ::CloseHandle(file);
    return fail(ReadFault::kTooLarge);
  }
  size = static_cast<size_t>(length.QuadPart);
  return file;
}

}  // namespace

std::string NotRegularReason(unsigned mode) {
  if (mode == 0) return "ist ein Verweis auf etwas, das fehlt";
  if (mode == S_IFDIR) return "ist ein Ordner, keine Datei";
  if (mode == S_IFIFO) return "ist eine benannte Pipe (FIFO), keine Datei";
  return "ist ein Gerät, keine Datei";
}

FileRead ReadFile(const std::string& path) {
  FileRead read;
  size_t size = 0;
  Handle file(OpenRegular(path, read, size));
  if (!file.Valid()) return read;
  // A byte of room past the size the file had, so that the read that finds
  // its end needs no larger buffer: a file is filled in once, not twice.
  std::string bytes(size + 1, '\0');
  size_t filled = 0;
  for (;;) {
    // One byte more than the limit shows a file that grew past it.
    if (bytes.size() == filled) bytes.resize(std::min<size_t>(filled * 2 + 4096, kLargestFile + 1));
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(bytes.size() - filled);
    if (!::ReadFile(file.Get(), bytes.data() + filled, wanted, &got, nullptr)) {
      read.fault = ReadFault::kFailed;
      read.error = LastErrno();
      return read;
    }
    if (got == 0) break;
    filled += got;
    if (filled > static_cast<size_t>(kLargestFile)) {
      read.fault = ReadFault::kTooLarge;
      return read;
    }
  }
  bytes.resize(filled);
  read.bytes = std::move(bytes);
  return read;
}

FileRead ProbeFile(const std::string& path) {
  FileRead read;
  size_t size = 0;
  Handle file(OpenRegular(path, read, size));
  return read;
}

PieceFile::PieceFile(const std::string& path) {
  size_t size = 0;
  HANDLE file = OpenRegular(path, opening_, size, std::numeric_limits<std::int64_t>::max());
  native_ = reinterpret_cast<std::intptr_t>(file);
  if (Open()) length_ = static_cast<std::int64_t>(size);
}

PieceFile::~PieceFile() {
  if (Open()) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
}

size_t PieceFile::ReadAt(std::int64_t offset, char* into, size_t size) const {
  size_t filled = 0;
  while (Open() && filled < size) {
    // Through a handle opened for synchronous use, the read starts at the
    // offset given and returns once its bytes are there.
    OVERLAPPED at{};
    const auto from = static_cast<std::uint64_t>(offset) + filled;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(size - filled, 1u << 30));
    DWORD got = 0;
    // Past the end the read fails with ERROR_HANDLE_EOF: nothing more to read.
    if (offset < 0 ||
        !::ReadFile(reinterpret_cast<HANDLE>(native_), into + filled, wanted, &got, &at) ||
        got == 0) {
      break;
    }
    filled += got;
  }
  return filled;
}

bool EndsWithLineEnd(const std::string& path) {
  FileRead read;
  size_t size = 0;
  Handle file(OpenRegular(path, read, size));
  if (!file.Valid() || size == 0) return true;
  LARGE_INTEGER last{};
  last.QuadPart = static_cast<LONGLONG>(size) - 1;
  char byte = 0;
  DWORD got = 0;
  if (!::SetFilePointerEx(file.Get(), last, nullptr, FILE_BEGIN) ||
      !::ReadFile(file.Get(), &byte, 1, &got, nullptr) || got != 1) {
    return true;
  }
  return byte == '\n';
}

namespace {

// The first half of a whole-file write: the new contents in the temporary of
// `path`, flushed to the disk. A failure removes the temporary.
int PrepareTemporary(const std::string& path, std::string_view bytes, const FileSystem& files) {
  const std::string temporary = TemporaryPath(path);
  HANDLE opened = INVALID_HANDLE_VALUE;
  int error = Run(files, path, FileStep::kOpen, [&] {
    // A file marked read-only is not replaced, though the folder would let
    // the rename do it: the trainee protected it.
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      return EACCES;
    }
    // A temporary left by a killed run, or a link planted under its name, goes
    // first (DeleteFileW removes a link itself); the new one is created, never
    // opened, and a link put there meanwhile is not followed.
    if (!::DeleteFileW(Widen(temporary).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
      return LastErrno();
    }
    opened = ::CreateFileW(Widen(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return opened == INVALID_HANDLE_VALUE ? LastErrno() : 0;
  });
  if (error != 0) return error;
  Handle file(opened);
  error = Run(files, path, FileStep::kWrite, [&] { return WriteAll(file.Get(), bytes); });
  if (error == 0) error = Run(files, path, FileStep::kSync, [&] { return Finish(file, files); });
  if (error != 0) {
    file.Close();
    Remove(temporary);
  }
  return error;
}

// The second half: the prepared temporary moved over `path`, written through.
// A failure removes the temporary.
int PutInPlace(const std::string& path, const FileSystem& files) {
  const std::string temporary = TemporaryPath(path);
  const int error = Run(files, path, FileStep::kRename, [&] {
    // A folder under the name refuses as on POSIX, not as a denied access.
    return IsFolder(path) ? EISDIR : Move(temporary, path, MOVEFILE_REPLACE_EXISTING);
  });
  if (error != 0) Remove(temporary);
  return error;
}

// Whether the folder is missing or empty, the only ones a whole folder may replace.
bool MissingOrEmpty(const std::string& folder) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(SystemPath(folder), error);
  if (!std::filesystem::exists(status)) return true;
  return std::filesystem::is_directory(status) &&
         std::filesystem::is_empty(SystemPath(folder), error);
}

// Opens "<folder>.lock", removed when the last handle on it closes. A lock
// file that the last holder is just removing refuses to be opened for a
// moment; the next try makes a new one.
HANDLE OpenLockFile(const std::string& folder) {
  const std::wstring name = Widen(folder + ".lock");
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE file =
        ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_ACCESS_DENIED) return file;
    ::Sleep(10);
  }
  return INVALID_HANDLE_VALUE;
}

// Holds the lock of a folder's first fill while it lives. A folder cannot be
// locked, so the file beside it is. A lock that cannot be had (a network share
// without locks) lets the work go on without it, as on POSIX.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : file_(OpenLockFile(folder)) {
    OVERLAPPED whole{};
    if (file_.Valid()) ::LockFileEx(file_.Get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole);
  }

 private:
  Handle file_;
};

// Moves the filled temporary into place. An empty folder under the name goes
// first: a folder cannot be moved over another one.
int PutFolderInPlace(const std::string& temporary, const std::string& folder,
                     const FileSystem& files) {
  // Each file in it was flushed as it was written; a folder cannot be.
  int error = Run(files, temporary, FileStep::kSync, [&] { return IsFolder(temporary) ? 0 : EIO; });
  if (error == 0) {
    error = Run(files, folder, FileStep::kRename, [&] {
      if (IsFolder(folder)) ::RemoveDirectoryW(Widen(folder).c_str());
      return Move(temporary, folder, 0);
    });
  }
  return error;
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

WriteResult WriteWholeFile(const std::string& path, std::string_view bytes,
                           const FileSystem& files) {
  int error = PrepareTemporary(path, bytes, files);
  if (error == 0) error = PutInPlace(path, files);
  return {error};
}

WriteResult WriteWholeFiles(const std::vector<WholeFile>& wanted, const FileSystem& files,
                            std::string* failed) {
  const auto removeTemporaries = [&wanted](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) Remove(TemporaryPath(wanted[k].path));
  };
  const auto fail = [&](size_t i, int error) {
    if (failed) *failed = wanted[i].path;
    return WriteResult{error};
  };
  for (size_t i = 0; i < wanted.size(); ++i) {
    // A folder under the name would refuse only the move, when others may
    // already be in place: it is refused before anything is written.
    const int error = IsFolder(wanted[i].path)
                          ? EISDIR
                          : PrepareTemporary(wanted[i].path, wanted[i].bytes, files);
    if (error != 0) {
      removeTemporaries(0, i);
      return fail(i, error);
    }
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (const int error = PutInPlace(wanted[i].path, files); error != 0) {
      removeTemporaries(i + 1, wanted.size());
      return fail(i, error);
    }
  }
  return {};
}

WriteResult WriteWholeFolder(const std::string& path,
                             const std::function<WriteResult(const std::string&)>& fill,
                             const FileSystem& files) {
  const std::string folder = WithoutTrailingSeparators(path);
  const std::string temporary = TemporaryPath(folder);
  const FolderLock lock(folder);
  // The temporary is this write's own name: one a killed run left goes even
  // when the folder is refused.
  std::error_code ignored;
  std::filesystem::remove_all(SystemPath(temporary), ignored);
  if (!MissingOrEmpty(folder)) return {ENOTEMPTY};
  int error = Run(files, temporary, FileStep::kOpen, [&] {
    return ::CreateDirectoryW(Widen(temporary).c_str(), nullptr) ? 0 : LastErrno();
  });
  if (error != 0) return {error};
  const WriteResult filled = fill(temporary);
  error = filled ? PutFolderInPlace(temporary, folder, files) : filled.error;
  if (error != 0) {
    std::filesystem::remove_all(SystemPath(temporary), ignored);
    return {error};
  }
  return {};
}

WriteResult AppendLine(const std::string& path, std::string_view line, const FileSystem& files) {
  HANDLE opened = INVALID_HANDLE_VALUE;
  int error = Run(files, path, FileStep::kOpen, [&] {
    // Appending access alone: every write goes to the end, as O_APPEND does.
    opened = ::CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return opened == INVALID_HANDLE_VALUE ? LastErrno() : 0;
  });
  if (error != 0) return {error};
  Handle file(opened);
  // One write of the whole line, so that a crash never leaves half a line
  // that would run into the next one.
  error = Run(files, path, FileStep::kWrite, [&] { return WriteAll(file.Get(), line); });
  if (error == 0) error = Run(files, path, FileStep::kSync, [&] { return Finish(file, files); });
  return {error};
}

int MoveUnlessThere(const std::string& from, const std::string& to, const FileSystem& files) {
  int error = files.fault ? files.fault(to, FileStep::kRename) : 0;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
  if (error == 0) error = Move(from, to, 0);
  Remove(from);
  return error;
}

int ExchangeFolders(const std::string& staged, const std::string& target, const FileSystem& files) {
  const std::string aside = staged + ".alt.tmp";
  int error = files.fault ? files.fault(target, FileStep::kRename) : 0;
  if (error == 0) error = Move(target, aside, 0);
  if (error != 0) return error;
  error = Move(staged, target, 0);
  if (error != 0) {
    Move(aside, target, 0);
    return error;
  }
  return Move(aside, staged, 0);
}

void FlushFolder(const std::string&, const FileSystem&) {
  // The moves that made the names were written through.
}

std::filesystem::path ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(words[i]));
  ::LocalFree(words);
  return arguments;
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const wchar_t* value = ::_wgetenv(Widen(name).c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return Narrow(value);
}

std::optional<std::filesystem::path> RoamingAppData() {
  PWSTR folder = nullptr;
  std::optional<std::filesystem::path> found;
  if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK) {
    found = std::filesystem::path(folder);
  }
  ::CoTaskMemFree(folder);
  return found;
}

}  // namespace drill

#endif  // DRILL_WINDOWS_FILES
