// The course source folder: reading and writing its text files.
#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

#include "Course.h"
#include "Files.h"
#include "data/SafeFile.h"

namespace drill::bank {
namespace fs = std::filesystem;
namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) {
    text.pop_back();
  }
  return text;
}

// The line without blanks, tabs and CRs at its ends, as a view of it: a line
// of megabytes is not copied for it.
std::string_view Trimmed(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find_last_not_of(" \t\r") + 1);
}

// The word at the start of a line and the rest after it.
bool Keyword(std::string_view line, std::string_view word, std::string& rest) {
  if (line == word) {
    rest.clear();
    return true;
  }
  if (line.size() > word.size() && line.starts_with(word) &&
      (line[word.size()] == ' ' || line[word.size()] == '\t')) {
    rest = Trimmed(line.substr(word.size()));
    return true;
  }
  return false;
}

// Twice the lines of a course that fills every table: 1200 questions of ten
// lines and five answers of five, with a blank line after each, in one file.
constexpr size_t kMostLines = 100000;

// The lines of a source file; a trouble reading it goes into `problems`.
std::vector<std::string> ReadLines(const fs::path& file, const std::string& name,
                                   std::vector<Problem>& problems) {
  const FileBytes read = ReadRegularFile(file);
  if (!read.bytes) {
    problems.push_back({{name, 0}, true, read.trouble.reason});
    return {};
  }
  std::vector<std::string> lines;
  for (std::string_view line : SplitTextLines(WithoutByteOrderMark(*read.bytes), kMostLines + 1)) {
    lines.emplace_back(line);
  }
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    problems.push_back({{name, 0},
                        true,
                        "mehr als " + std::to_string(kMostLines) +
                            " Zeilen; was danach kommt, wird nicht gelesen"});
  }
  return lines;
}

bool IsAnswerLine(const std::string& line) {
  return !line.empty() && (line[0] == '+' || line[0] == '-') &&
         (line.size() == 1 || line[1] == ' ');
}

// "=" alone or "= TEXT": a line of the explanation after the answers.
bool IsExplanationLine(const std::string& line) {
  return !line.empty() && line[0] == '=' && (line.size() == 1 || line[1] == ' ');
}

// An explanation line ("=" first), or a fault of its place or form.
void ReadExplanationLine(const std::string& line, const SourcePlace& place,
                         SourceQuestion& question, std::vector<Problem>& problems) {
  if (question.IsTask() && !question.HasBody()) {
    problems.push_back({place, true,
                        "die Erläuterung (\"= \") folgt erst nach den Angaben der Aufgabe; "
                        "eine Textzeile, die mit \"=\" beginnt, bekommt ein \\ davor"});
  } else if (question.answers.empty() && !question.IsTask()) {
    problems.push_back({place, true,
                        "die Erläuterung (\"= \") folgt erst nach den Antworten; eine "
                        "Fragezeile, die mit \"=\" beginnt, bekommt ein \\ davor"});
  } else if (!IsExplanationLine(line)) {
    problems.push_back({place, true, "nach \"=\" folgt ein Leerzeichen, dann der Text"});
  } else {
    question.explanation.push_back(line.size() > 2 ? line.substr(2) : "");
    question.explanationLineNumbers.push_back(place.line);
  }
}

// "stand 2027": four digits, the year of the question's figures or law.
int YearOf(const std::string& rest) {
  if (rest.size() != 4 || rest.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(rest);
}

// The line "stand YEAR", which stands directly after "frage CODE"; anywhere
// else in the question text it is a fault, since the year would be lost in it.
void ReadYearLine(const std::string& rest, const SourcePlace& place, bool afterCode,
                  SourceQuestion& question, std::vector<Problem>& problems) {
  if (!afterCode) {
    problems.push_back({place, true,
                        "\"stand\" steht direkt nach der Zeile \"frage\"; eine Fragezeile, die "
                        "mit \"stand\" beginnt, bekommt ein \\ davor"});
  } else if (const int year = YearOf(rest); year > 0) {
    question.year = year;
    question.yearPlace = place;
  } else {
    problems.push_back(
        {place, true, "nach \"stand\" folgt ein Jahr mit vier Ziffern, z. B. \"stand 2027\""});
  }
}

// Whether the line is one of a task's own (a value, a formula, an option, a
// statement or a step) rather than a line of its text.
bool IsTaskLine(const std::string& kind, std::string_view line) {
  std::string rest;
  if (kind == "rechnen") {
    for (const char* word : {"wert", "rechne", "ergebnis", "stellen", "einheit"}) {
      if (Keyword(line, word, rest)) return true;
    }
    return false;
  }
  if (line.starts_with("> ") || line == ">") return true;
  return kind == "zuordnung" && line.size() >= 2 && line[0] >= '0' && line[0] <= '9' &&
         line[1] == ' ';
}

// The word that starts a question or a task, and the rest of its line.
bool StartWord(std::string_view line, std::string& kind, std::string& rest) {
  for (const char* word : {"frage", "rechnen", "zuordnung", "reihenfolge"}) {
    if (Keyword(line, word, rest)) {
      kind = word;
      return true;
    }
  }
  return false;
}

// A line of a task after its code: its text, then its own lines.
void ReadTaskLine(const std::string& line, const SourcePlace& place, SourceQuestion& task,
                  std::vector<Problem>& problems) {
  if (IsTaskLine(task.kind, line)) {
    task.taskLines.push_back(line);
    task.taskLineNumbers.push_back(place.line);
  } else if (!task.taskLines.empty()) {
    problems.push_back({place, true,
                        "nach den Angaben der Aufgabe kommt nur die Erläuterung (\"= \"); eine "
                        "Textzeile steht davor"});
  } else {
    task.text.push_back(line[0] == '\\' ? line.substr(1) : line);
    task.textLineNumbers.push_back(place.line);
  }
}

void ReadQuestions(const fs::path& file, const std::string& name, Course& course,
                   std::vector<Problem>& problems) {
  const auto lines = ReadLines(file, name, problems);
  SourceQuestion* question = nullptr;
  bool afterCode = false;  // the line before was "frage CODE"
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourcePlace place{name, static_cast<int>(i + 1)};
    const std::string& raw = lines[i];
    const std::string line = TrimRight(raw);
    std::string rest;
    if (line.empty() || line[0] == '#') continue;
    if (line.find('\t') != std::string::npos) {
      problems.push_back({place, true, "Tabulator in der Zeile; bitte Leerzeichen verwenden"});
    }
    if (std::string kind; StartWord(line, kind, rest)) {
      course.questions.push_back({});
      question = &course.questions.back();
      question->kind = kind;
      question->code = rest;
      question->place = place;
      afterCode = true;
      continue;
    }
    if (!question) {
      problems.push_back({place, true, "Text vor der ersten Zeile \"frage\""});
      continue;
    }
    const bool first = std::exchange(afterCode, false);
    if (!question->HasBody() && Keyword(line, "stand", rest)) {
      ReadYearLine(rest, place, first, *question, problems);
      continue;
    }
    if (line[0] == '=') {
      ReadExplanationLine(line, place, *question, problems);
      continue;
    }
    if (!question->explanation.empty()) {
      problems.push_back({place, true,
                          "nach der Erläuterung kommt nur die nächste \"frage\"; Antworten "
                          "und Folgezeilen stehen davor"});
      continue;
    }
    if (question->IsTask()) {
      ReadTaskLine(line, place, *question, problems);
      continue;
    }
    if (IsAnswerLine(line)) {
      SourceAnswer answer;
      answer.right = line[0] == '+';
      answer.lines.push_back(line.size() > 2 ? line.substr(2) : "");
      answer.lineNumbers.push_back(place.line);
      answer.place = place;
      question->answers.push_back(std::move(answer));
    } else if (!question->answers.empty()) {
      if (line.size() > 2 && line[0] == ' ' && line[1] == ' ') {
        question->answers.back().lines.push_back(line.substr(2));
        question->answers.back().lineNumbers.push_back(place.line);
      } else {
        problems.push_back(
            {place, true, "nach den Antworten: eine Folgezeile beginnt mit zwei Leerzeichen"});
      }
    } else {
      // A leading "\" lets a question line begin like an answer or a comment.
      question->text.push_back(line[0] == '\\' ? line.substr(1) : line);
      question->textLineNumbers.push_back(place.line);
    }
  }
}

void ReadCatalogue(const fs::path& dir, const char* fileName, const std::string& word,
                   std::vector<SourceEntry>& entries, std::vector<Problem>& problems) {
  const auto lines = ReadLines(dir / fileName, fileName, problems);
  SourceEntry* entry = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourcePlace place{fileName, static_cast<int>(i + 1)};
    const std::string_view line = Trimmed(lines[i]);
    std::string rest;
    if (line.empty() || line[0] == '#') continue;
    if (Keyword(line, word, rest)) {
      entries.push_back({});
      entry = &entries.back();
      entry->name = rest;
      entry->place = place;
    } else if (!entry) {
      problems.push_back({place, true, "Text vor dem ersten Eintrag \"" + word + "\""});
    } else if (Keyword(line, "schluessel", rest) || Keyword(line, "schlüssel", rest)) {
      entry->key = rest;
    } else if (word == "lektion" && Keyword(line, "themen", rest)) {
      std::istringstream keys(rest);
      for (std::string key; keys >> key;) entry->topics.push_back(key);
    } else if (line == "gewaehlt" || line == "gewählt") {
      entry->chosen = true;
    } else {
      problems.push_back({place, true, "unbekannte Angabe: " + std::string(line)});
    }
  }
}

// A plain PBM: "P1", width, height, then one digit a pixel ("1" black).
void ReadLogo(const fs::path& dir, Logo& logo, std::vector<Problem>& problems) {
  const SourcePlace place{kLogoSource, 1};
  const FileBytes read = ReadRegularFile(dir / kLogoSource);
  if (!read.bytes) {
    // No logo is allowed; a logo that cannot be read is a fault.
    if (!read.trouble.missing) problems.push_back({{kLogoSource, 0}, true, read.trouble.reason});
    return;
  }
  logo.present = true;
  logo.place = place;
  std::string text;
  for (std::string_view line : SplitTextLines(WithoutByteOrderMark(*read.bytes))) {
    text += std::string(line.substr(0, line.find('#'))) + "\n";
  }
  std::istringstream words(text);
  std::string magic;
  if (!(words >> magic >> logo.width >> logo.height) || magic != "P1" || logo.width <= 0 ||
      logo.height <= 0 || logo.width > 4096 || logo.height > 4096) {
    problems.push_back({place, true, "kein PBM-Bild (P1) mit Breite und Höhe"});
    logo.present = false;
    return;
  }
  logo.white.reserve(static_cast<size_t>(logo.width) * logo.height);
  for (char ch; logo.white.size() < logo.white.capacity() && words.get(ch);) {
    if (ch == '0' || ch == '1') logo.white.push_back(ch == '0');
  }
  if (logo.white.size() < static_cast<size_t>(logo.width) * logo.height) {
    problems.push_back({place, true, "das Bild hat weniger Bildpunkte, als Breite und Höhe sagen"});
    logo.white.resize(static_cast<size_t>(logo.width) * logo.height, 0);
  }
}

}  // namespace

void ReadIdentity(const fs::path& dir, const char* name, Identity& identity,
                  std::vector<Problem>& problems) {
  const FileBytes read = ReadRegularFile(dir / name);
  if (!read.bytes) {
    // Missing, it is a fault of the check; unreadable, a fault here.
    if (!read.trouble.missing) problems.push_back({{name, 0}, true, read.trouble.reason});
    return;
  }
  std::string why;
  const auto edition = ParseCourseEdition(*read.bytes, &why);
  if (!edition) {
    problems.push_back({{name, 0}, true, why});
    return;
  }
  identity = {*edition, true, {name, 0}};
}

namespace {

// The source's kurs.txt: the data folder's without the bank's fingerprint.
std::string IdentityText(const Identity& identity) {
  CourseEdition source = identity.edition;
  source.fingerprint.clear();
  std::string text;
  for (const char ch : CourseEditionBytes(source)) {
    if (ch != '\r') text += ch;
  }
  return text;
}

// Writes one file of the folder; a message names it under `shown`, the folder
// as the user named it.
struct SourceWriter {
  fs::path dir, shown;
  std::string* error;

  bool Text(const fs::path& name, const std::string& text) const {
    const WriteResult result = WriteWholeFile((dir / name).string(), text);
    if (!result && error)
      *error = (shown / name).string() + " kann nicht geschrieben werden: " + result.Reason();
    return static_cast<bool>(result);
  }
};

// The question files of the folder in the order of their names. An entry that is
// not a regular file is listed too, so that its reader says what it is.
std::vector<fs::path> QuestionFiles(const fs::path& folder, std::vector<Problem>& problems) {
  std::vector<fs::path> files;
  if (const auto trouble = FolderTrouble(folder)) {
    problems.push_back({{kQuestionFolder, 0}, true, *trouble});
    return files;
  }
  std::error_code error;
  for (fs::directory_iterator item(folder, error), end; !error && item != end;
       item.increment(error)) {
    if (item->path().extension() == ".txt") files.push_back(item->path());
  }
  if (error) {
    problems.push_back({{kQuestionFolder, 0}, true, "nicht lesbar: " + error.message()});
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string QuestionText(const SourceQuestion& q) {
  std::string out = q.kind + " " + q.code + "\n";
  if (q.year > 0) out += "stand " + std::to_string(q.year) + "\n";
  for (const std::string& line : q.text) {
    std::string kind, rest;
    const bool escape = line.empty() || line[0] == '\\' || line[0] == '#' || IsAnswerLine(line) ||
                        line[0] == '+' || line[0] == '-' || line[0] == '=' ||
                        line.rfind("frage", 0) == 0 || line.rfind("stand", 0) == 0 ||
                        StartWord(line, kind, rest) || (q.IsTask() && IsTaskLine(q.kind, line));
    out += (escape ? "\\" : "") + line + "\n";
  }
  for (const std::string& line : q.taskLines) out += line + "\n";
  for (const SourceAnswer& a : q.answers) {
    out += a.right ? "+" : "-";
    out += a.lines.empty() || a.lines[0].empty() ? "\n" : " " + a.lines[0] + "\n";
    for (size_t l = 1; l < a.lines.size(); ++l) out += "  " + a.lines[l] + "\n";
  }
  for (const std::string& line : q.explanation) out += line.empty() ? "=\n" : "= " + line + "\n";
  return out + "\n";
}

std::string CatalogueText(const std::vector<SourceEntry>& entries, const std::string& word) {
  std::string out;
  for (const SourceEntry& e : entries) {
    out += word + " " + e.name + "\nschluessel " + e.key + "\n";
    if (word == "lektion" && !e.topics.empty()) {
      out += "themen";
      for (const std::string& key : e.topics) out += " " + key;
      out += "\n";
    }
    if (e.chosen) out += "gewaehlt\n";
    out += "\n";
  }
  return out;
}

std::string LogoText(const Logo& logo) {
  std::string out = "P1\n" + std::to_string(logo.width) + " " + std::to_string(logo.height) + "\n";
  const size_t count = static_cast<size_t>(logo.width) * logo.height;
  for (size_t i = 0; i < count; ++i) {
    out += logo.white[i] ? '0' : '1';
    if (i % 70 == 69 || i + 1 == count) out += '\n';
  }
  return out;
}

// The question files: one for each run of questions of the same complex,
// numbered in order with as many digits as the last number has (three at
// least), so that the order of the names is the order of the questions.
std::map<std::string, std::string> QuestionFileTexts(const Course& course) {
  std::vector<std::pair<std::string, std::string>> runs;  // complex, texts
  std::string prefix = "\x01";
  for (const SourceQuestion& q : course.questions) {
    const std::string complex = q.code.substr(0, 2);
    if (complex != prefix || runs.empty()) {
      prefix = complex;
      const bool digits =
          !complex.empty() && complex.find_first_not_of("0123456789") == std::string::npos;
      runs.push_back({digits ? complex : "fragen", ""});
    }
    runs.back().second += QuestionText(q);
  }
  const int width = std::max<int>(3, static_cast<int>(std::to_string(runs.size()).size()));
  std::map<std::string, std::string> files;
  for (size_t i = 0; i < runs.size(); ++i) {
    std::string number = std::to_string(i + 1);
    number.insert(0, static_cast<size_t>(width) - number.size(), '0');
    files[number + "-" + runs[i].first + ".txt"] = std::move(runs[i].second);
  }
  return files;
}

}  // namespace

std::string Describe(const Problem& p) {
  std::string where = p.place.file;
  if (p.place.line > 0) where += ":" + std::to_string(p.place.line);
  return where + ": " + (p.error ? "Fehler: " : "Warnung: ") + p.message;
}

bool HasErrors(const std::vector<Problem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return p.error; });
}

Course ReadSource(const fs::path& dir, std::vector<Problem>& problems) {
  Course course;
  for (const fs::path& file : QuestionFiles(dir / kQuestionFolder, problems)) {
    ReadQuestions(file, std::string(kQuestionFolder) + "/" + file.filename().string(), course,
                  problems);
  }
  ReadIdentity(dir, kIdentitySource, course.identity, problems);
  ReadCatalogue(dir, kLessonSource, "lektion", course.lessons, problems);
  ReadCatalogue(dir, kTopicSource, "thema", course.topics, problems);
  ReadCatalogue(dir, kComplexSource, "komplex", course.complexes, problems);
  ReadLogo(dir, course.logo, problems);
  return course;
}

bool WriteSource(const Course& course, const fs::path& dir, std::string* error,
                 const fs::path& shown) {
  std::error_code fsError;
  fs::create_directories(dir / kQuestionFolder, fsError);
  const SourceWriter out{dir, shown.empty() ? dir : shown, error};
  if (fsError) {
    if (error) {
      *error = "der Ordner " + (out.shown / kQuestionFolder).string() +
               " kann nicht angelegt werden: " + fsError.message();
    }
    return false;
  }
  for (const auto& [name, text] : QuestionFileTexts(course)) {
    if (!out.Text(fs::path(kQuestionFolder) / name, text)) return false;
  }
  if (course.identity.present && !out.Text(kIdentitySource, IdentityText(course.identity))) {
    return false;
  }
  return out.Text(kLessonSource, CatalogueText(course.lessons, "lektion")) &&
         out.Text(kTopicSource, CatalogueText(course.topics, "thema")) &&
         out.Text(kComplexSource, CatalogueText(course.complexes, "komplex")) &&
         (!course.logo.present || out.Text(kLogoSource, LogoText(course.logo)));
}

}  // namespace drill::bank
