// Which course a data folder holds, and in which edition: kurs.txt, written by
// the course tool beside frage.asc. The start compares the user's folder with
// the bundled course through it, so that a revised course reaches the trainee.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drill {

inline constexpr char kCourseFile[] = "kurs.txt";
// Beside the trainer's files of a data folder: the years of the dated
// questions, one line each ("record code year"), which the course tool writes.
inline constexpr char kYearFile[] = "jahre.txt";

// kurs.txt, UTF-8, one "Schlüssel: Wert" line each, CR LF:
//   Kurs: the course's name
//   Fassung: its edition, numbers joined by "." or "-" ("2027-01-04", "3")
//   Fragen: the fingerprint of its frage.asc (a built data folder only)
//   Vorfassung: the fingerprint of an earlier frage.asc of this course that
//     came without kurs.txt (any number of such lines)
// Blank lines and lines beginning with "#" say nothing.
struct CourseEdition {
  std::string name;
  std::string edition;
  std::string fingerprint;
  std::vector<std::string> earlier;
};

// The course file's contents, or nullopt with `error` saying why (German).
std::optional<CourseEdition> ParseCourseEdition(std::string_view bytes,
                                                std::string* error = nullptr);
// The lines as ParseCourseEdition reads them; "Fragen:" only when the
// fingerprint is known.
std::string CourseEditionBytes(const CourseEdition& course);

// 16 hexadecimal digits of the bank's bytes (FNV-1a, 64 bits): it tells two
// banks apart, and a kurs.txt that belongs to another bank.
std::string BankFingerprint(std::string_view bank);

// Whether the text is an edition: numbers joined by single "." or "-".
bool IsEdition(std::string_view edition);
// Below, equal to or above zero as `a` is earlier than, the same as or later
// than `b`, number by number; no edition (empty) is the earliest of all.
int CompareEditions(std::string_view a, std::string_view b);

}  // namespace drill
