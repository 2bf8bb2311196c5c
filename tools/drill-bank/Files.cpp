#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drill::bank {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

FileTrouble FromErrno(const std::filesystem::path& file, int error) {
  if (error != ENOENT) return {false, std::string("nicht lesbar: ") + std::strerror(error)};
  struct stat link {};
  if (::lstat(file.c_str(), &link) == 0) return {false, "ist ein Verweis auf etwas, das fehlt"};
  return {true, "die Datei fehlt"};
}

std::optional<FileTrouble> NotAFile(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return FileTrouble{false, "ist ein Ordner, keine Datei"};
  if (S_ISFIFO(mode)) return FileTrouble{false, "ist eine benannte Pipe (FIFO), keine Datei"};
  if (S_ISSOCK(mode)) return FileTrouble{false, "ist ein Socket, keine Datei"};
  return FileTrouble{false, "ist ein Gerät, keine Datei"};
}

// Closes the file however the read ends.
class Opened {
 public:
  explicit Opened(int fd) : fd_(fd) {}
  ~Opened() {
    if (fd_ >= 0) ::close(fd_);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Opens the file for reading. The name is looked at first, so that no device is
// ever opened; O_NONBLOCK keeps a FIFO put there meanwhile from waiting for a
// writer, and what was opened is looked at again.
std::optional<FileTrouble> Open(const std::filesystem::path& file, int& fd) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return FromErrno(file, errno);
  if (auto trouble = NotAFile(info.st_mode)) return trouble;
  fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FromErrno(file, errno);
  if (::fstat(fd, &info) != 0) return FromErrno(file, errno);
  return NotAFile(info.st_mode);
}

}  // namespace

std::optional<FileTrouble> Probe(const std::filesystem::path& file) {
  int fd = -1;
  auto trouble = Open(file, fd);
  const Opened opened(fd);
  return trouble;
}

FileBytes ReadRegularFile(const std::filesystem::path& file) {
  int fd = -1;
  auto trouble = Open(file, fd);
  const Opened opened(fd);
  if (trouble) return {std::nullopt, *trouble};
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(opened.Get(), buffer, sizeof buffer);
    if (got == 0) return {std::move(bytes), {}};
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    } else if (errno != EINTR) {
      return {std::nullopt, FromErrno(file, errno)};
    }
  }
}

std::optional<std::string> FolderTrouble(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return "der Ordner fehlt";
    return std::string("nicht lesbar: ") + std::strerror(errno);
  }
  if (!S_ISDIR(info.st_mode)) return "ist kein Ordner";
  return std::nullopt;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

}  // namespace drill::bank
