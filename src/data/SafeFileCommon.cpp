// The parts of the file layer that are the same on every system; the rest is
// in SafeFilePosix.cpp and SafeFileWindows.cpp (FileHalf.h picks one).
#include "data/SafeFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/FileHalf.h"

namespace drill {

std::string WriteResult::Reason() const {
  return std::strerror(error);
}

std::string FileRead::Reason() const {
  switch (fault) {
    case ReadFault::kNone:
      return "";
    case ReadFault::kMissing:
      return "sie fehlt";
    case ReadFault::kNotRegular:
      return NotRegularReason(mode);
    case ReadFault::kTooLarge:
      return "größer als " + std::to_string(kLargestFile >> 20) + " MiB";
    case ReadFault::kFailed:
      break;
  }
  return std::strerror(error);
}

std::string TemporaryPath(const std::string& path) {
  return path + ".tmp";
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  return ReadFile(path).bytes;
}

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(SystemPath(path), error);
  return error ? path : Utf8Of(full.lexically_normal());
}

std::string UnreadableLine(const std::string& path, const FileRead& read) {
  return "Die Datei " + FullPath(path) + " kann nicht gelesen werden (" + read.Reason() + ").";
}

std::vector<std::string_view> SplitLines(std::string_view bytes, size_t limit) {
  std::vector<std::string_view> lines;
  while (!bytes.empty() && lines.size() < limit) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return lines;
}

std::filesystem::path SystemPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace drill
