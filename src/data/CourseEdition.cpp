#include "data/CourseEdition.h"

#include <cstdint>

namespace drill {
namespace {

constexpr std::string_view kNameKey = "Kurs:";
constexpr std::string_view kEditionKey = "Fassung:";
constexpr std::string_view kFingerprintKey = "Fragen:";
constexpr std::string_view kEarlierKey = "Vorfassung:";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsFingerprint(std::string_view text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// One line into the course; false with the reason for a line that is none.
bool TakeLine(std::string_view line, CourseEdition& course, std::string* error) {
  const auto valueAfter = [&](std::string_view key) { return Trimmed(line.substr(key.size())); };
  if (line.starts_with(kNameKey)) {
    course.name = valueAfter(kNameKey);
  } else if (line.starts_with(kEditionKey)) {
    course.edition = valueAfter(kEditionKey);
    if (!IsEdition(course.edition)) {
      return Fail(error, "die Fassung »" + course.edition +
                             "« ist keine: Zahlen, getrennt durch ».« oder »-«");
    }
  } else if (line.starts_with(kFingerprintKey)) {
    course.fingerprint = valueAfter(kFingerprintKey);
    if (!IsFingerprint(course.fingerprint))
      return Fail(error, "die Zeile »Fragen:« ist beschädigt");
  } else if (line.starts_with(kEarlierKey)) {
    const std::string earlier(valueAfter(kEarlierKey));
    if (!IsFingerprint(earlier)) {
      return Fail(error, "»Vorfassung:« braucht 16 Hexadezimalziffern (klein)");
    }
    course.earlier.push_back(earlier);
  } else if (!Trimmed(line).empty() && !Trimmed(line).starts_with('#')) {
    return Fail(error, "unbekannte Zeile »" + std::string(Trimmed(line)) +
                           "« (erlaubt: Kurs:, Fassung:, Fragen:, Vorfassung:)");
  }
  return true;
}

}  // namespace

std::optional<CourseEdition> ParseCourseEdition(std::string_view bytes, std::string* error) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  CourseEdition course;
  // CR, LF or CR LF ends a line, as editors on every system write them.
  while (!bytes.empty()) {
    const size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos
                ? std::string_view()
                : bytes.substr(bytes.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    if (!TakeLine(line, course, error)) return std::nullopt;
  }
  if (course.name.empty()) {
    Fail(error, "die Zeile »Kurs:« mit dem Namen fehlt");
    return std::nullopt;
  }
  if (course.edition.empty()) {
    Fail(error, "die Zeile »Fassung:« fehlt");
    return std::nullopt;
  }
  return course;
}

std::string CourseEditionBytes(const CourseEdition& course) {
  std::string bytes = std::string(kNameKey) + " " + course.name + "\r\n" +
                      std::string(kEditionKey) + " " + course.edition + "\r\n";
  if (!course.fingerprint.empty()) {
    bytes += std::string(kFingerprintKey) + " " + course.fingerprint + "\r\n";
  }
  for (const std::string& earlier : course.earlier) {
    bytes += std::string(kEarlierKey) + " " + earlier + "\r\n";
  }
  return bytes;
}

std::string BankFingerprint(std::string_view bank) {
  uint64_t hash = 14695981039346656037ull;
  for (const char ch : bank) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[i] = kDigits[hash & 15];
  return text;
}

bool IsEdition(std::string_view edition) {
  bool digit = false;  // the last character was a digit
  for (const char ch : edition) {
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if ((ch == '.' || ch == '-') && digit) {
      digit = false;
    } else {
      return false;
    }
  }
  return digit;
}

int CompareEditions(std::string_view a, std::string_view b) {
  // Number by number; leading zeros count for nothing, a longer run of
  // numbers that agrees so far is the later one.
  size_t i = 0, j = 0;
  for (;;) {
    if (i >= a.size() || j >= b.size()) {
      return (i < a.size()) - (j < b.size());
    }
    while (i < a.size() && a[i] == '0' && i + 1 < a.size() && a[i + 1] >= '0' && a[i + 1] <= '9')
      ++i;
    while (j < b.size() && b[j] == '0' && j + 1 < b.size() && b[j + 1] >= '0' && b[j + 1] <= '9')
      ++j;
    size_t ie = i, je = j;
    while (ie < a.size() && a[ie] >= '0' && a[ie] <= '9') ++ie;
    while (je < b.size() && b[je] >= '0' && b[je] <= '9') ++je;
    if (ie - i != je - j) return ie - i < je - j ? -1 : 1;
    if (const int c = a.substr(i, ie - i).compare(b.substr(j, je - j)); c != 0)
      return c < 0 ? -1 : 1;
    i = ie + 1;
    j = je + 1;
  }
}

}  // namespace drill
