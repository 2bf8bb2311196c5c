// drill-bank: builds a trainer's data folder from a course written in text
// files, turns a data folder back into such a course, and checks either.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>

#include "Course.h"

namespace {

namespace fs = std::filesystem;
using drill::bank::Course;
using drill::bank::Problem;

constexpr const char* kUsage =
    "usage: drill-bank build SOURCE_DIR OUT_DIR\n"
    "       drill-bank dump DATA_DIR SOURCE_DIR\n"
    "       drill-bank check DIR\n";

bool IsDataFolder(const fs::path& dir) {
  return fs::exists(dir / "frage.asc");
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
  std::vector<Problem> problems;
  const Course course = drill::bank::ReadSource(source, problems);
  const auto found = drill::bank::CheckCourse(course);
  problems.insert(problems.end(), found.begin(), found.end());
  if (!Report(problems, source)) {
    std::cerr << "drill-bank: " << source.string() << " has errors; nothing written\n";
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

int Check(const fs::path& dir) {
  std::vector<Problem> problems;
  const Course course = IsDataFolder(dir) ? drill::bank::ReadDataFolder(dir, problems)
                                          : drill::bank::ReadSource(dir, problems);
  const auto found = drill::bank::CheckCourse(course);
  problems.insert(problems.end(), found.begin(), found.end());
  const bool ok = Report(problems, dir);
  std::cerr << course.questions.size() << " Fragen, " << course.lessons.size() << " Lektionen, "
            << course.topics.size() << " Themen, " << course.complexes.size() << " Komplexe";
  std::cerr << (problems.empty() ? ": keine Probleme\n" : "\n");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
  if (command == "dump" && argc == 4) return Dump(argv[2], argv[3]);
  if (command == "check" && argc == 3) return Check(argv[2]);
  std::cerr << kUsage;
  return 2;
}
