#include "Import.h"

#include <algorithm>
#include <cerrno>

#include "Aiken.h"
#include "Categories.h"
#include "Files.h"
#include "Gift.h"
#include "ImportText.h"
#include "MoodleXml.h"
#include "data/SafeFile.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;

RawQuestion RawOf(const XmlQuestion& q) {
  RawQuestion raw;
  raw.line = q.line;
  raw.text = q.text;
  raw.general = {q.general.text, q.general.line};
  raw.kind = q.kind;
  raw.taskLines = q.taskLines;
  for (const XmlAnswer& a : q.answers) {
    raw.answers.push_back({a.right, a.text, {a.feedback.text, a.feedback.line}});
  }
  return raw;
}

void ImportMoodle(std::string_view text, const std::string& name, CourseMaker& maker) {
  const XmlQuiz quiz = ReadMoodleXml(text);
  if (!quiz.fault.empty()) return maker.Error(quiz.faultLine, quiz.fault);
  Category category{{name, name, name}, 0};
  bool usable = true;
  for (const XmlQuestion& q : quiz.questions) {
    if (q.isCategory) {
      Category next;
      next.line = q.line;
      const auto trouble = CategoryNames(q.category, next, maker.Transliterated());
      usable = !trouble;
      if (trouble) {
        maker.Warn(q.line, *trouble + "; ihre Fragen werden ausgelassen");
      } else {
        category = next;
      }
    } else if (!q.refusal.empty()) {
      maker.LeaveOut(q.line, q.refusal);
    } else if (!usable) {
      maker.LeaveOut(q.line, "ihre Kategorie ist unbrauchbar");
    } else {
      maker.Add(RawOf(q), category);
    }
  }
}

std::string NotEmpty(const fs::path& dir) {
  return "der Ordner " + dir.string() + " ist nicht leer; »import« schreibt einen neuen Kurs";
}

}  // namespace

Course ImportQuestions(std::string_view bytes, const std::string& file, const std::string& name,
                       std::vector<Problem>& problems, ImportNotes* notes) {
  CourseMaker maker(file, problems);
  const DecodedText decoded = AsUtf8(bytes);
  const std::string_view text = decoded.utf8;
  if (IsMoodleXml(text)) {
    ImportMoodle(text, name, maker);
  } else if (IsAiken(text)) {
    ImportAiken(text, name, maker);
  } else {
    ImportGift(text, name, maker);
  }
  if (notes) *notes = {decoded.readAs, maker.Transliterated()};
  Course course = maker.Take();
  // An imported course is the first edition of a course named after its file.
  course.identity = {
      {name.empty() ? "Importierter Kurs" : name, "1", "", {}}, true, {kIdentitySource, 0}};
  return course;
}

std::vector<std::string> ImportSummary(const Course& course, const std::vector<Problem>& problems,
                                       const ImportNotes& notes, const std::string& file) {
  std::vector<std::string> lines;
  if (notes.readAs == kWindows1252) {
    lines.push_back(file + " ist kein gültiges UTF-8 und wurde als Windows-1252 gelesen");
  }
  const auto leftOut =
      std::count_if(problems.begin(), problems.end(), [](const Problem& p) { return p.error; });
  lines.push_back(std::to_string(course.questions.size()) + " Fragen übernommen, " +
                  std::to_string(leftOut) + " ausgelassen");
  if (notes.transliterated > 0) {
    lines.push_back(std::to_string(notes.transliterated) +
                    " Zeichen, die Codepage 437 nicht hat, wurden umschrieben (etwa „ “ als \", "
                    "– als -, € als EUR)");
  }
  return lines;
}

std::optional<std::string> ImportTargetTrouble(const fs::path& dir) {
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return dir.string() + " ist kein Ordner";
    const bool empty = fs::is_empty(dir, error);
    if (error) return "der Ordner " + dir.string() + " ist nicht lesbar: " + error.message();
    if (!empty) return NotEmpty(dir);
  }
  const fs::path parent = fs::absolute(dir, error).parent_path();
  if (!error) fs::create_directories(parent, error);
  if (error)
    return "der Ordner " + parent.string() + " kann nicht angelegt werden: " + error.message();
  // The course is written beside its place and renamed into it: a folder
  // made and taken away there shows that the write can succeed.
  const fs::path probe = SystemPath(TemporaryPath(dir.string()));
  if (!fs::exists(fs::symlink_status(probe, error))) {
    if (!fs::create_directory(probe, error) || error) {
      return "in den Ordner " + parent.string() +
             " kann nicht geschrieben werden: " + error.message();
    }
    fs::remove(probe, error);
  }
  return std::nullopt;
}

bool WriteImportedCourse(const Course& course, const fs::path& dir, std::string* error) {
  std::string said;
  const WriteResult made = WriteWholeFolder(dir.string(), [&](const std::string& temporary) {
    const bool written = WriteSource(course, SystemPath(temporary), &said, dir);
    return written ? WriteResult{} : WriteResult{EIO};
  });
  if (made) return true;
  if (error) {
    if (!said.empty()) {
      *error = said;
    } else if (made.error == ENOTEMPTY || made.error == EEXIST) {
      *error = NotEmpty(dir);
    } else {
      *error = "der Ordner " + dir.string() + " kann nicht angelegt werden: " + made.Reason();
    }
  }
  return false;
}

}  // namespace drill::bank
