// The POSIX half of the crash-safe file layer (see FileHalf.h).
#include "data/FileHalf.h"

#if DRILL_POSIX_FILES
#include "data/SafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace drill {
namespace {

// A file descriptor that is closed however the write ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a late write error) is seen.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Runs one step: first the fault hook, then the step itself. Returns 0 or the errno.
template <typename Step>
int Run(const FileSystem& files, const std::string& path, FileStep which, Step step) {
  if (files.fault) {
    if (const int injected = files.fault(path, which); injected != 0) return injected;
  }
  return step() ? 0 : errno;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool Sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Flushes the written file to the disk (unless told not to) and closes it.
bool Finish(Descriptor& file, const FileSystem& files) {
  if (files.flush && !Sync(file.Get())) return false;
  return file.Close() == 0;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Makes a rename or a new name in the folder last across a power cut. Some file
// systems cannot sync a folder; the file itself is already safe then.
void SyncFolder(const std::string& path) {
  Descriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) Sync(folder.Get());
}

// A data file that is a link is replaced where it points to, so the link stays;
// unless the name comes from a file (FileSystem::throughLinks).
std::string ResolvedTarget(const std::string& path, const FileSystem& files) {
  std::error_code error;
  if (!files.throughLinks || !std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

// Whether the folder is missing or empty, the only ones a whole folder may replace.
bool MissingOrEmpty(const std::string& folder) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(folder, error);
  if (!std::filesystem::exists(status)) return true;
  return std::filesystem::is_directory(status) && std::filesystem::is_empty(folder, error);
}

// Holds an advisory lock of a folder while it lives. A folder that cannot be
// opened or locked (some network file systems) is worked in without the lock.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (folder_.Valid()) {
      while (::flock(folder_.Get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }

 private:
  Descriptor folder_;
};

// Flushes the filled temporary and renames it into place.
int PutFolderInPlace(const std::string& temporary, const std::string& folder,
                     const FileSystem& files) {
  int error = Run(files, temporary, FileStep::kSync, [&] {
    Descriptor made(::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return made.Valid() && (!files.flush || Sync(made.Get()));
  });
  if (error == 0) {
    error = Run(files, folder, FileStep::kRename,
                [&] { return std::rename(temporary.c_str(), folder.c_str()) == 0; });
  }
  return error;
}

}  // namespace

std::string NotRegularReason(unsigned mode) {
  if (mode == 0) return "ist ein Verweis auf etwas, das fehlt";
  if (S_ISDIR(mode)) return "ist ein Ordner, keine Datei";
  if (S_ISFIFO(mode)) return "ist eine benannte Pipe (FIFO), keine Datei";
  if (S_ISSOCK(mode)) return "ist ein Socket, keine Datei";
  return "ist ein Gerät, keine Datei";
}

namespace {

// Opens a regular file of at most `largest` bytes for reading and gives its
// descriptor and size, or -1 with the fault noted in `read`. The name is looked
// at before it is opened, so no pipe or device is ever opened; O_NONBLOCK keeps
// a pipe put there meanwhile from waiting, and what was opened is looked at again.
int OpenRegular(const std::string& path, FileRead& read, size_t& size,
                std::int64_t largest = kLargestFile) {
  const auto fail = [&read](ReadFault fault, int error = 0) {
    read.fault = fault;
    read.error = error;
    return -1;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return fail(ReadFault::kFailed, errno);
    // A link whose target is gone is there, but not as a file.
    return ::lstat(path.c_str(), &info) == 0 ? fail(ReadFault::kNotRegular)
                                             : fail(ReadFault::kMissing);
  }
  read.mode = info.st_mode & S_IFMT;
  if (!S_ISREG(info.st_mode)) return fail(ReadFault::kNotRegular);
  if (info.st_size > largest) return fail(ReadFault::kTooLarge);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(ReadFault::kFailed, errno);
  const bool looked = ::fstat(fd, &info) == 0;
  const int error = errno;
  read.mode = info.st_mode & S_IFMT;
  if (looked && S_ISREG(info.st_mode)) {
    size = static_cast<size_t>(info.st_size);
    return fd;
  }
  ::close(fd);
  return looked ? fail(ReadFault::kNotRegular) : fail(ReadFault::kFailed, error);
}

}  // namespace

FileRead ReadFile(const std::string& path) {
  FileRead read;
  size_t size = 0;
  Descriptor file(OpenRegular(path, read, size));
  if (!file.Valid()) return read;
  // A byte of room past the size the file had, so that the read that finds
  // its end needs no larger buffer: a file is filled in once, not twice.
  std::string bytes(size + 1, '\0');
  size_t filled = 0;
  for (;;) {
    // One byte more than the limit shows a file that grew past it.
    if (bytes.size() == filled) bytes.resize(std::min<size_t>(filled * 2 + 4096, kLargestFile + 1));
    const ssize_t got = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      read.fault = ReadFault::kFailed;
      read.error = errno;
      return read;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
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
  Descriptor file(OpenRegular(path, read, size));
  return read;
}

PieceFile::PieceFile(const std::string& path) {
  size_t size = 0;
  native_ = OpenRegular(path, opening_, size, std::numeric_limits<std::int64_t>::max());
  if (Open()) length_ = static_cast<std::int64_t>(size);
}

PieceFile::~PieceFile() {
  if (Open()) ::close(static_cast<int>(native_));
}

size_t PieceFile::ReadAt(std::int64_t offset, char* into, size_t size) const {
  size_t filled = 0;
  while (Open() && filled < size) {
    const ssize_t got = ::pread(static_cast<int>(native_), into + filled, size - filled,
                                static_cast<off_t>(offset) + static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  return filled;
}

bool EndsWithLineEnd(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  if (info.st_size == 0) return true;
  char last = 0;
  return ::pread(file.Get(), &last, 1, info.st_size - 1) != 1 || last == '\n';
}

namespace {

// The first half of a whole-file write: the new contents in the temporary of
// `target`, flushed to the disk. A failure removes the temporary.
int PrepareTemporary(const std::string& path, const std::string& target, std::string_view bytes,
                     const FileSystem& files) {
  const std::string temporary = TemporaryPath(target);
  // The new file keeps the permissions of the one it replaces.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;

  int fd = -1;
  int error = Run(files, path, FileStep::kOpen, [&] {
    // A file the user may not write is not replaced, though the folder would
    // let the rename do it: the trainee protected it.
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    // A temporary left by a killed run, or a link planted under its name, goes
    // first: the new one is created, never opened, so no byte goes elsewhere.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  if (error != 0) return error;
  Descriptor file(fd);
  if (replacing) ::fchmod(file.Get(), old.st_mode & 07777);

  error = Run(files, path, FileStep::kWrite, [&] { return WriteAll(file.Get(), bytes); });
  if (error == 0) error = Run(files, path, FileStep::kSync, [&] { return Finish(file, files); });
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

// The second half: the prepared temporary renamed over `target`, the folder
// flushed. A failure removes the temporary.
int PutInPlace(const std::string& path, const std::string& target, const FileSystem& files) {
  const std::string temporary = TemporaryPath(target);
  const int error = Run(files, path, FileStep::kRename,
                        [&] { return std::rename(temporary.c_str(), target.c_str()) == 0; });
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  if (files.flush) SyncFolder(target);
  return 0;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

WriteResult WriteWholeFile(const std::string& path, std::string_view bytes,
                           const FileSystem& files) {
  const std::string target = ResolvedTarget(path, files);
  int error = PrepareTemporary(path, target, bytes, files);
  if (error == 0) error = PutInPlace(path, target, files);
  return {error};
}

WriteResult WriteWholeFiles(const std::vector<WholeFile>& wanted, const FileSystem& files,
                            std::string* failed) {
  std::vector<std::string> targets;
  // Each step removes its own temporary when it fails; these remove the others.
  const auto removeTemporaries = [&targets](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) ::unlink(TemporaryPath(targets[k]).c_str());
  };
  const auto fail = [&](size_t i, int error) {
    if (failed) *failed = wanted[i].path;
    return WriteResult{error};
  };
  for (size_t i = 0; i < wanted.size(); ++i) {
    targets.push_back(ResolvedTarget(wanted[i].path, files));
    // A folder under the name would refuse only the rename, when others may
    // already be in place: it is refused before anything is written.
    const int error = IsFolder(targets[i])
                          ? EISDIR
                          : PrepareTemporary(wanted[i].path, targets[i], wanted[i].bytes, files);
    if (error != 0) {
      removeTemporaries(0, i);
      return fail(i, error);
    }
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (const int error = PutInPlace(wanted[i].path, targets[i], files); error != 0) {
      removeTemporaries(i + 1, wanted.size());
      return fail(i, error);
    }
  }
  return {};
}

WriteResult WriteWholeFolder(const std::string& path,
                             const std::function<WriteResult(const std::string&)>& fill,
                             const FileSystem& files) {
  // "daten/" names the folder "daten", whose temporary stands beside it, not in it.
  std::string named = path;
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  const std::string folder = ResolvedTarget(named, files);
  const std::string temporary = TemporaryPath(folder);
  const FolderLock lock(FolderOf(folder));
  // The temporary is this write's own name: one a killed run left goes even
  // when the folder is refused.
  std::error_code ignored;
  std::filesystem::remove_all(temporary, ignored);
  if (!MissingOrEmpty(folder)) return {ENOTEMPTY};
  int error =
      Run(files, temporary, FileStep::kOpen, [&] { return ::mkdir(temporary.c_str(), 0777) == 0; });
  if (error != 0) return {error};
  // An empty folder that is replaced hands on its permissions.
  struct stat old {};
  if (::stat(folder.c_str(), &old) == 0) ::chmod(temporary.c_str(), old.st_mode & 07777);
  const WriteResult filled = fill(temporary);
  error = filled ? PutFolderInPlace(temporary, folder, files) : filled.error;
  if (error != 0) {
    std::filesystem::remove_all(temporary, ignored);
    return {error};
  }
  if (files.flush) SyncFolder(folder);
  return {};
}

WriteResult AppendLine(const std::string& path, std::string_view line, const FileSystem& files) {
  std::error_code ignored;
  const bool created = !std::filesystem::exists(path, ignored);
  int fd = -1;
  int error = Run(files, path, FileStep::kOpen, [&] {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  if (error != 0) return {error};
  Descriptor file(fd);
  struct stat before {};
  const bool sized = ::fstat(file.Get(), &before) == 0;
  // One write of the whole line, so that a crash never leaves half a line that
  // would run into the next one. Only a nearly full disk writes less at once;
  // the rest is then written after it.
  error = Run(files, path, FileStep::kWrite, [&] { return WriteAll(file.Get(), line); });
  if (error == 0) error = Run(files, path, FileStep::kSync, [&] { return Finish(file, files); });
  if (error != 0) {
    // What a full disk let through is taken back: the old file stays as it was.
    if (sized && file.Valid() && ::ftruncate(file.Get(), before.st_size) == 0 && files.flush) {
      Sync(file.Get());
    }
    return {error};
  }
  if (created && files.flush) SyncFolder(path);
  return {};
}

namespace {

// Puts the file under the new name unless something already stands there.
// Returns 0 or the errno (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
  int error = EINVAL;
#if defined(RENAME_NOREPLACE)
  error =
      ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
#endif
  // A file system without the flag (or a C library without the call): a new
  // hard link fails as well when the name is taken.
  if (error == EINVAL || error == ENOSYS) error = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  // One without hard links (the browser's) serves one program at a time: a
  // look, then a plain rename.
  if (error == EMLINK || error == EPERM || error == EOPNOTSUPP) {
    struct stat there {};
    error = ::lstat(to.c_str(), &there) == 0             ? EEXIST
            : std::rename(from.c_str(), to.c_str()) == 0 ? 0
                                                         : errno;
  }
  return error;
}

}  // namespace

int MoveUnlessThere(const std::string& from, const std::string& to, const FileSystem& files) {
  int error = files.fault ? files.fault(to, FileStep::kRename) : 0;
  if (error == 0) error = RenameNoReplace(from, to);
  ::unlink(from.c_str());
  return error;
}

int ExchangeFolders(const std::string& staged, const std::string& target, const FileSystem& files) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::chmod(staged.c_str(), old.st_mode & 07777);
  int error = files.fault ? files.fault(target, FileStep::kRename) : 0;
#if defined(RENAME_EXCHANGE)
  if (error == 0 &&
      ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    error = errno;
  }
#else
  // A C library without the call (the browser's): no exchange in one step.
  if (error == 0) error = ENOSYS;
#endif
  return error;
}

void FlushFolder(const std::string& folder, const FileSystem& files) {
  if (!files.flush) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path ProgramFile() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> RoamingAppData() {
  return std::nullopt;
}

}  // namespace drill

#endif  // DRILL_POSIX_FILES
