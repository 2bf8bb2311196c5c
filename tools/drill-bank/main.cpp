// drill-bank: builds a trainer's data folder from a course written in text
// files, turns a data folder back into such a course, and checks either.
#include <algorithm>
#include <clocale>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>

#include "../LastLine.h"
#include "Contents.h"
#include "Course.h"
#include "Files.h"
#include "Import.h"
#include "Migrate.h"
#include "Profile.h"
#include "data/SafeFile.h"

namespace {

namespace fs = std::filesystem;
using drill::bank::Course;
using drill::bank::Problem;

constexpr const char* kUsage =
    "Aufruf: drill-bank BEFEHL ...\n"
    "  drill-bank build KURSORDNER DATENORDNER      einen Datenordner aus dem Kurs bauen\n"
    "  drill-bank check [--jahr JAHR] ORDNER        einen Kurs- oder Datenordner prüfen\n"
    "  drill-bank dump DATENORDNER KURSORDNER       einen Datenordner als Kurs ausgeben\n"
    "  drill-bank import FRAGENDATEI KURSORDNER     GIFT, Moodle-XML oder Aiken als neuen Kurs\n"
    "  drill-bank inhalt KURSORDNER                 die Seite dessen, was der Kurs abdeckt\n"
    "  drill-bank migrate DATENORDNER NEUER-DATENORDNER\n"
    "                                               einen neuen Kurs einspielen, Lernstand bleibt\n"
    "  drill-bank profile ORDNER                    wo die richtigen Antworten stehen\n";

// A folder with anything named frage.asc, even a broken link, is a data folder;
// its reader then says what is wrong with the bank.
bool IsDataFolder(const fs::path& dir) {
  std::error_code error;
  return fs::exists(fs::symlink_status(dir / "frage.asc", error));
}

// A message when the folder to read cannot be one.
bool ReadableFolder(const fs::path& dir) {
  const auto trouble = drill::bank::FolderTrouble(dir);
  if (trouble) std::cerr << "drill-bank: " << dir.string() << ": " << *trouble << '\n';
  return !trouble;
}

// Prints the problems; true when none is an error.
bool Report(std::vector<Problem> problems, const fs::path& dir) {
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
    return std::tie(a.place.file, a.place.line) < std::tie(b.place.file, b.place.line);
  });
  for (const Problem& p : problems) std::cerr << (dir / "").string() << Describe(p) << '\n';
  return !drill::bank::HasErrors(problems);
}

int Build(const fs::path& source, const fs::path& out) {
  if (!ReadableFolder(source)) return 1;
  std::vector<Problem> problems;
  const Course course = drill::bank::ReadSource(source, problems);
  const auto found = drill::bank::CheckCourse(course);
  problems.insert(problems.end(), found.begin(), found.end());
  if (!Report(problems, source)) {
    std::cerr << "drill-bank: " << source.string() << " enthält Fehler; nichts geschrieben\n";
    return 1;
  }
  std::string error;
  if (!drill::bank::BuildDataFolder(course, out, &error)) {
    std::cerr << "drill-bank: " << error << '\n';
    return 1;
  }
  return 0;
}

int Dump(const fs::path& data, const fs::path& source) {
  if (!ReadableFolder(data)) return 1;
  std::vector<Problem> problems;
  const Course course = drill::bank::ReadDataFolder(data, problems);
  if (!Report(problems, data)) return 1;
  std::string error;
  if (!drill::bank::WriteSource(course, source, &error)) {
    std::cerr << "drill-bank: " << error << '\n';
    return 1;
  }
  return 0;
}

// A question dated before `year` (0: this year) is told.
int Check(const fs::path& dir, int year) {
  if (!ReadableFolder(dir)) return 1;
  std::vector<Problem> problems;
  const Course course = IsDataFolder(dir) ? drill::bank::ReadDataFolder(dir, problems)
                                          : drill::bank::ReadSource(dir, problems);
  if (year == 0) year = drill::bank::CurrentYear();
  const auto found = drill::bank::CheckCourse(course, year);
  problems.insert(problems.end(), found.begin(), found.end());
  const bool ok = Report(problems, dir);
  std::cerr << course.questions.size() << " Fragen, " << course.lessons.size() << " Lektionen, "
            << course.topics.size() << " Themen, " << course.complexes.size() << " Komplexe";
  std::cerr << (problems.empty() ? ": keine Probleme\n" : "\n");
  std::cerr << drill::bank::DescribeProfile(drill::bank::ProfileOf(course), year);
  return ok ? 0 : 1;
}

// The page of what the course covers, to stdout; the folder as the user named it.
int Contents(const std::string& shown, const fs::path& dir) {
  if (!ReadableFolder(dir)) return 1;
  std::vector<Problem> problems;
  const Course course = drill::bank::ReadSource(dir, problems);
  if (!Report(problems, dir)) return 1;
  std::cout << drill::bank::CourseContents(course, shown);
  return 0;
}

// The report goes to stdout, line by line, once the new course is in place;
// an error to stderr.
int Migrate(const fs::path& data, const fs::path& course) {
  const auto result = drill::bank::MigrateCheckedCourse(data, course);
  if (!result.error.empty()) {
    std::cerr << "drill-bank: " << result.error << '\n';
    return 1;
  }
  for (const std::string& line : result.report) std::cout << line << '\n';
  std::cout << (data / "").string() << ": der neue Kurs ist eingespielt\n";
  return 0;
}

// The profile alone: where the right answers stand, for a course or a data folder.
int ProfileOf(const fs::path& dir) {
  if (!ReadableFolder(dir)) return 1;
  std::vector<Problem> problems;
  const Course course = IsDataFolder(dir) ? drill::bank::ReadDataFolder(dir, problems)
                                          : drill::bank::ReadSource(dir, problems);
  if (!Report(problems, dir)) return 1;
  std::cout << drill::bank::DescribeProfile(drill::bank::ProfileOf(course));
  return 0;
}

// A GIFT, Moodle XML or Aiken file into a new course source folder; what is
// left out is reported, and only a file without a single usable question
// writes nothing. A folder that cannot take the course is said first, before
// a long list of problems would hide it.
int Import(const fs::path& file, const fs::path& out) {
  const drill::bank::FileBytes read = drill::bank::ReadRegularFile(file);
  if (!read.bytes) {
    std::cerr << "drill-bank: " << file.string() << ": " << read.trouble.reason << '\n';
    return 1;
  }
  if (const auto trouble = drill::bank::ImportTargetTrouble(out)) {
    std::cerr << "drill-bank: " << *trouble << '\n';
    return 1;
  }
  std::vector<Problem> problems;
  drill::bank::ImportNotes notes;
  const Course course = drill::bank::ImportQuestions(*read.bytes, file.string(),
                                                     file.stem().string(), problems, &notes);
  for (const Problem& p : problems) std::cerr << Describe(p) << '\n';
  for (const std::string& line : drill::bank::ImportSummary(course, problems, notes, file.string()))
    std::cerr << line << '\n';
  if (course.questions.empty()) {
    std::cerr << "drill-bank: keine Frage passt in den Kurs; nichts geschrieben\n";
    return 1;
  }
  std::string error;
  if (!drill::bank::WriteImportedCourse(course, out, &error)) {
    std::cerr << "drill-bank: " << error << '\n';
    return 1;
  }
  return 0;
}

// "2028": the year `check --jahr` checks the dated questions for; 0 when it is none.
int YearArgument(const std::string& word) {
  if (word.size() != 4 || word.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(word);
}

int Run(const std::vector<std::string>& words) {
  const size_t argc = words.size();
  const std::string command = argc > 1 ? words[1] : "";
  // The paths as UTF-8, whatever the system's own code page.
  const auto path = [&words](size_t i) { return drill::SystemPath(words[i]); };
  if (command == "build" && argc == 4) return Build(path(2), path(3));
  if (command == "dump" && argc == 4) return Dump(path(2), path(3));
  if (command == "check" && argc == 3) return Check(path(2), 0);
  if (command == "check" && argc == 5 && words[2] == "--jahr") {
    if (const int year = YearArgument(words[3]); year > 0) return Check(path(4), year);
  }
  if (command == "inhalt" && argc == 3) return Contents(words[2], path(2));
  if (command == "migrate" && argc == 4) return Migrate(path(2), path(3));
  if (command == "import" && argc == 4) return Import(path(2), path(3));
  if (command == "profile" && argc == 3) return ProfileOf(path(2));
  if (command == "--help" || command == "-h" || command == "hilfe") {
    std::cout << kUsage;
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  return drill::RunToTheEnd("drill-bank", [&] { return Run(drill::ProgramArguments(argc, argv)); });
}
