// The trainer's data folder, written from a course and read back into one,
// through the same readers and writers the trainer uses.
#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "Course.h"
#include "Files.h"
#include "base/Cp437.h"
#include "data/Catalogue.h"
#include "data/Explanations.h"
#include "data/Journal.h"
#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "data/SafeFile.h"
#include "data/TaskFile.h"
#include "ui/ScreenImage.h"

namespace drill::bank {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStateFiles[] = {"stand.lek", "stand.the", "stand.kpx"};
constexpr const char* kStatsFile = "stat.dat";
constexpr const char* kLogoFile = "logo.bld";

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

QuestionRecord RecordOf(const SourceQuestion& q) {
  QuestionFields fields;
  fields.IndexCode = Cp437(q.code);
  for (size_t i = 0; i < q.text.size() && i < QuestionRecord::kTextLines; ++i) {
    fields.Lines[i + 1] = Cp437(q.text[i]);
  }
  for (size_t k = 0; k < q.answers.size() && k < QuestionRecord::kAnswerSlots; ++k) {
    const SourceAnswer& a = q.answers[k];
    for (size_t l = 0; l < a.lines.size() && l < QuestionRecord::kAnswerLines; ++l) {
      fields.Answers[k + 1][l + 1] =
          (l == 0 ? std::string(a.right ? "+" : "-") : "") + Cp437(a.lines[l]);
    }
  }
  return EncodeRecord(fields);
}

CatalogueTable TableOf(const std::vector<SourceEntry>& entries) {
  CatalogueTable table;
  for (size_t i = 0; i < entries.size() && i < kCatalogueEntries; ++i) {
    table[i] = {Cp437(entries[i].name), Cp437(entries[i].key), entries[i].chosen ? "+" : "-"};
  }
  return table;
}

// The lesson file of one lesson: every topic, marked "+" when it belongs to the lesson.
CatalogueTable LessonTable(const SourceEntry& lesson, const std::vector<SourceEntry>& topics) {
  CatalogueTable table = TableOf(topics);
  const std::set<std::string> own(lesson.topics.begin(), lesson.topics.end());
  for (size_t h = 0; h < topics.size() && h < kCatalogueEntries; ++h) {
    table[h].Mark = own.count(topics[h].key) ? "+" : "-";
  }
  return table;
}

int Count(const std::vector<SourceEntry>& entries) {
  return static_cast<int>(std::min<size_t>(entries.size(), kCatalogueEntries));
}

// Writes the files of a data folder into `dir`; messages name them as they will
// be called once the folder is in place, under `shown`.
struct FolderWriter {
  fs::path dir, shown;
  const FileSystem& files;
  std::string* error;

  WriteResult Bytes(const char* name, std::string_view bytes) const {
    return Said(name, WriteWholeFile((dir / name).string(), bytes, files));
  }
  WriteResult Catalogue(const std::string& name, const CatalogueTable& table, int count) const {
    return Said(name, WriteCatalogueFile((dir / name).string(), table, count, {}, files));
  }
  WriteResult Said(const std::string& name, WriteResult result) const {
    if (!result && error) {
      *error = (shown / name).string() + " kann nicht geschrieben werden: " + result.Reason();
    }
    return result;
  }
};

// The question bank, and the index of its codes as the trainer's /INDEX reads them.
std::pair<std::string, std::string> BankAndIndex(const Course& course) {
  std::string bank, index;
  for (const SourceQuestion& q : course.questions) {
    const QuestionRecord record = RecordOf(q);
    bank.append(record.bytes.data(), record.bytes.size());
    index += DecodeRecord(record).IndexCode + "\r\n";
  }
  // The last record is never asked: a spare one follows the questions.
  const QuestionRecord spare = EncodeRecord({});
  bank.append(spare.bytes.data(), spare.bytes.size());
  return {bank, index};
}

// The explanations, one record for each question, in code page 437.
std::string ExplanationBytes(const Course& course) {
  std::vector<ExplainedQuestion> records;
  for (const SourceQuestion& q : course.questions) {
    ExplainedQuestion record{Cp437(q.code), {}};
    for (const std::string& line : q.explanation) record.lines.push_back(Cp437(line));
    records.push_back(std::move(record));
  }
  return ExplanationFileBytes(records);
}

// The years of the dated questions, for the way back to the source: a line
// "record code year" each, in the order of frage.asc. A course without any
// has no such file, so that its data folder is what it always was.
std::string YearBytes(const Course& course) {
  std::string text;
  for (size_t n = 0; n < course.questions.size(); ++n) {
    const SourceQuestion& q = course.questions[n];
    if (q.year == 0) continue;
    text += std::to_string(n + 1) + " " + Cp437(q.code) + " " + std::to_string(q.year) + "\r\n";
  }
  return text;
}

// The tasks' own lines, for the trainer and the way back; a course without
// tasks has no such file, so that its data folder is what it always was.
std::string TaskBytes(const Course& course) {
  std::vector<StoredTask> tasks;
  for (size_t n = 0; n < course.questions.size(); ++n) {
    const SourceQuestion& q = course.questions[n];
    if (!q.IsTask()) continue;
    StoredTask task{static_cast<int>(n + 1), TrimRight(Cp437(q.code)), *TaskKindOf(q.kind), {}};
    for (const std::string& line : q.taskLines) task.lines.push_back(Cp437(line));
    tasks.push_back(std::move(task));
  }
  if (tasks.empty()) return "";
  return TaskFileBytes(tasks, static_cast<int>(course.questions.size()));
}

WriteResult WriteCatalogues(const Course& course, const FolderWriter& out) {
  WriteResult result =
      out.Catalogue(kLessonCatalogue, TableOf(course.lessons), Count(course.lessons));
  if (result) result = out.Catalogue(kTopicCatalogue, TableOf(course.topics), Count(course.topics));
  if (result) {
    result = out.Catalogue(kComplexCatalogue, TableOf(course.complexes), Count(course.complexes));
  }
  for (int p = 0; result && p < Count(course.lessons) && p <= kLastLessonWithFile; ++p) {
    result = out.Catalogue(LessonFileName(p), LessonTable(course.lessons[p], course.topics),
                           Count(course.topics));
  }
  return result;
}

WriteResult WriteDataFiles(const Course& course, const FolderWriter& out) {
  const auto [bank, index] = BankAndIndex(course);
  WriteResult result = out.Bytes(kBankFileName, bank);
  if (result) result = out.Bytes(kIndexFileName, index);
  if (result) result = out.Bytes(kExplanationFileName, ExplanationBytes(course));
  if (const std::string years = YearBytes(course); result && !years.empty()) {
    result = out.Bytes(kYearFile, years);
  }
  if (const std::string tasks = TaskBytes(course); result && !tasks.empty()) {
    result = out.Bytes(kTaskFileName, tasks);
  }
  if (result) result = WriteCatalogues(course, out);
  if (result) result = out.Bytes(kStatsFile, AnswerStatsBytes(AnswerStats{}));
  for (const char* name : kStateFiles) {
    if (result) result = out.Bytes(name, StateFileBytes(LearningList{}));
  }
  if (result && course.identity.present) {
    CourseEdition identity = course.identity.edition;
    identity.fingerprint = BankFingerprint(bank);
    result = out.Bytes(kCourseFile, CourseEditionBytes(identity));
  }
  if (result && course.logo.present) {
    const auto image = EncodeScreenImage(course.logo.white, course.logo.width, course.logo.height);
    result = out.Bytes(kLogoFile, std::string(image.begin(), image.end()));
  }
  return result;
}

std::string NotEmpty(const fs::path& dir) {
  return "der Ordner " + dir.string() +
         " ist nicht leer: »build« schreibt nur in einen neuen oder leeren Ordner, denn über "
         "einem alten Kurs blieben dessen übrige Dateien stehen, und der Lernstand eines "
         "Auszubildenden (stat.dat, stand.*) ginge verloren (eine Aktualisierung des Kurses "
         "übernimmt später »drill-bank migrate«)";
}

// Why `build` must not write to the folder, or nullopt when it is new or empty.
std::optional<std::string> Refusal(const fs::path& dir) {
  std::error_code error;
  const fs::file_status status = fs::status(dir, error);
  if (!fs::exists(status)) {
    if (!error || error == std::errc::no_such_file_or_directory) return std::nullopt;
    return dir.string() + " kann nicht geprüft werden: " + error.message();
  }
  if (!fs::is_directory(status)) return dir.string() + " ist kein Ordner";
  const bool empty = fs::is_empty(dir, error);
  if (error) return "der Ordner " + dir.string() + " ist nicht lesbar: " + error.message();
  if (!empty) return NotEmpty(dir);
  return std::nullopt;
}

// The folder that will hold the data folder; a message when it cannot be made.
std::string MakeParent(const fs::path& dir) {
  std::error_code error;
  const fs::path parent = fs::absolute(dir, error).parent_path();
  if (!error) fs::create_directories(parent, error);
  if (!error) return "";
  return "der Ordner " + parent.string() + " kann nicht angelegt werden: " + error.message();
}

// Writes the data folder whole; a message when it could not be put in place.
std::string WriteFolder(const Course& course, const fs::path& dir, const FileSystem& files) {
  std::string said;
  FolderWriter out{{}, dir, files, &said};
  const WriteResult made = WriteWholeFolder(
      dir.string(),
      [&](const std::string& temporary) {
        out.dir = SystemPath(temporary);
        return WriteDataFiles(course, out);
      },
      files);
  if (made || !said.empty()) return said;
  if (made.error == ENOTEMPTY || made.error == EEXIST) return NotEmpty(dir);
  return "der Ordner " + dir.string() + " kann nicht angelegt werden: " + made.Reason();
}

SourceQuestion QuestionOf(const QuestionBank& bank, const std::string& fileName, int number) {
  SourceQuestion q;
  q.place = {fileName, number};
  q.code = Utf8(TrimRight(bank.CurrentIndexCode));
  for (int line = 1; line <= QuestionRecord::kTextLines; ++line) {
    q.text.push_back(Utf8(TrimRight(bank.QuestionLines[line])));
  }
  while (!q.text.empty() && q.text.back().empty()) q.text.pop_back();
  for (int slot = 1; slot <= QuestionRecord::kAnswerSlots; ++slot) {
    const auto& lines = bank.AnswerLines[slot];
    if (lines[1].empty() || lines[1][0] == ' ') continue;  // no answer in this slot
    SourceAnswer a;
    a.place = q.place;
    a.right = lines[1][0] == '+';
    a.lines.push_back(Utf8(TrimRight(lines[1].substr(1))));
    for (int line = 2; line <= QuestionRecord::kAnswerLines; ++line) {
      if (!lines[line].empty() && lines[line][0] != ' ')
        a.lines.push_back(Utf8(TrimRight(lines[line])));
    }
    q.answers.push_back(std::move(a));
  }
  return q;
}

// The explanations of erlaeut.asc into the questions read from frage.asc,
// whose codes as stored are `codes`. A folder built before there were
// explanations has no such file; a damaged one is a warning, since the course
// is whole without it.
void ReadExplanations(const fs::path& dir, Course& course, const std::vector<std::string>& codes,
                      std::vector<Problem>& problems) {
  const FileBytes read = ReadRegularFile(dir / kExplanationFileName);
  if (!read.bytes) {
    if (!read.trouble.missing) {
      problems.push_back({{kExplanationFileName, 0}, true, read.trouble.reason});
    }
    return;
  }
  std::string reason;
  const auto records =
      ParseExplanationFile(*read.bytes, static_cast<int>(course.questions.size()), &reason);
  const auto warn = [&](const std::string& why) {
    problems.push_back({{kExplanationFileName, 0}, false, why + "; ohne die Erläuterungen"});
  };
  if (!records) return warn("beschädigt: " + reason);
  for (size_t n = 0; n < records->size(); ++n) {
    if ((*records)[n].code != codes[n]) {
      return warn("der Eintrag " + std::to_string(n + 1) + " gehört zur Frage " +
                  Utf8(TrimRight((*records)[n].code)) + ", frage.asc hat dort " +
                  Utf8(TrimRight(codes[n])));
    }
  }
  for (size_t n = 0; n < records->size(); ++n) {
    for (const std::string& line : (*records)[n].lines) {
      course.questions[n].explanation.push_back(Utf8(line));
    }
  }
}

// One line of jahre.txt: the question it belongs to and its year; false when
// the line is broken or names another question than frage.asc has there.
bool ReadYearLine(std::string_view line, const std::vector<std::string>& codes, size_t& number,
                  int& year) {
  std::istringstream words{std::string(line)};
  std::string code, rest;
  if (!(words >> number >> code >> year) || (words >> rest)) return false;
  if (number < 1 || number > codes.size() || year < 1000 || year > 9999) return false;
  return TrimRight(codes[number - 1]) == code;
}

// The years of jahre.txt into the questions; a folder built before there were
// years, or a course without dated questions, has no such file. A damaged one
// is a warning, since the course is whole without it.
void ReadYears(const fs::path& dir, Course& course, const std::vector<std::string>& codes,
               std::vector<Problem>& problems) {
  const FileBytes read = ReadRegularFile(dir / kYearFile);
  if (!read.bytes) {
    if (!read.trouble.missing) problems.push_back({{kYearFile, 0}, true, read.trouble.reason});
    return;
  }
  std::vector<std::pair<size_t, int>> years;
  int lineNumber = 0;
  for (std::string_view line : SplitTextLines(*read.bytes)) {
    ++lineNumber;
    if (line.empty()) continue;
    size_t number = 0;
    int year = 0;
    if (!ReadYearLine(line, codes, number, year)) {
      problems.push_back({{kYearFile, lineNumber},
                          false,
                          "keine Zeile \"Nummer Indexcode Jahr\" einer Frage von frage.asc; "
                          "ohne die Jahre"});
      return;
    }
    years.emplace_back(number, year);
  }
  for (const auto& [number, year] : years) {
    SourceQuestion& q = course.questions[number - 1];
    q.year = year;
    q.yearPlace = q.place;
  }
}

// The tasks of aufgaben.dat into the records read from frage.asc. A task
// without its entry is an error: dump would write it as a question without
// answers.
void ReadTasks(const fs::path& dir, Course& course, const std::vector<std::string>& codes,
               const std::vector<bool>& taskRecords, std::vector<Problem>& problems) {
  const auto missing = [&](const std::vector<bool>& records) {
    for (size_t n = 0; n < course.questions.size(); ++n) {
      if (!records[n]) continue;
      problems.push_back({{kBankFileName, static_cast<int>(n + 1)},
                          true,
                          "der Eintrag " + std::to_string(n + 1) + " (" + course.questions[n].code +
                              ") hat keine Antworten und keine Aufgabe in " + kTaskFileName});
    }
  };
  const FileBytes read = ReadRegularFile(dir / kTaskFileName);
  if (!read.bytes) {
    if (!read.trouble.missing) problems.push_back({{kTaskFileName, 0}, true, read.trouble.reason});
    return missing(taskRecords);
  }
  std::string reason;
  const auto tasks = ParseTaskFile(*read.bytes, static_cast<int>(course.questions.size()), &reason);
  if (!tasks) {
    problems.push_back({{kTaskFileName, 0}, true, "beschädigt: " + reason});
    return missing(taskRecords);
  }
  std::vector<bool> found(course.questions.size(), false);
  for (const StoredTask& task : *tasks) {
    const size_t n = static_cast<size_t>(task.number - 1);
    if (TrimRight(codes[n]) != task.code || !taskRecords[n]) {
      problems.push_back({{kTaskFileName, 0},
                          true,
                          "die Aufgabe " + std::to_string(task.number) + " (" + Utf8(task.code) +
                              ") gehört nicht zum Eintrag von frage.asc dort"});
      continue;
    }
    SourceQuestion& q = course.questions[n];
    q.kind = TaskWord(task.kind);
    for (const std::string& line : task.lines) {
      q.taskLines.push_back(Utf8(line));
      q.taskLineNumbers.push_back(q.place.line);
    }
    found[n] = true;
  }
  for (size_t n = 0; n < found.size(); ++n) found[n] = taskRecords[n] && !found[n];
  missing(found);
}

// Whether the file can be read; else its trouble goes into `problems`. The
// trainer's readers only say that a file is missing or not readable.
bool Readable(const fs::path& dir, const std::string& name, std::vector<Problem>& problems) {
  const auto trouble = Probe(dir / name);
  if (trouble) problems.push_back({{name, 0}, true, trouble->reason});
  return !trouble;
}

// A catalogue read through the trainer's own reader; why it could not be read
// goes into `problems`. False when it was not read.
bool ReadCatalogueInto(const fs::path& dir, const std::string& name, CatalogueTable& table,
                       CatalogueLoad& load, std::vector<Problem>& problems) {
  load = ReadCatalogueFile((dir / name).string(), table);
  if (!load.found) problems.push_back({{name, 0}, true, TroubleOf(load.read).reason});
  return load.found;
}

std::vector<SourceEntry> EntriesOf(const fs::path& dir, const char* fileName,
                                   std::vector<Problem>& problems, CatalogueTable& table) {
  CatalogueLoad load;
  if (!ReadCatalogueInto(dir, fileName, table, load, problems)) return {};
  if (load.tooLong) problems.push_back({{fileName, 0}, true, "mehr als 301 Einträge"});
  std::vector<SourceEntry> entries;
  for (int i = 0; i < load.count; ++i) {
    SourceEntry e;
    e.name = Utf8(table[i].Name);
    e.key = Utf8(table[i].Key);
    e.chosen = table[i].Chosen();
    e.place = {fileName, 3 * i + 1};
    entries.push_back(std::move(e));
  }
  return entries;
}

void ReadLessonFiles(const fs::path& dir, Course& course, const CatalogueTable& topics,
                     std::vector<Problem>& problems) {
  const int lessons =
      std::min<int>(static_cast<int>(course.lessons.size()), kLastLessonWithFile + 1);
  for (int p = 0; p < lessons; ++p) {
    const std::string name = LessonFileName(p);
    CatalogueTable table;
    CatalogueLoad load;
    if (!ReadCatalogueInto(dir, name, table, load, problems)) continue;
    if (load.count < static_cast<int>(course.topics.size())) {
      problems.push_back({{name, 0},
                          true,
                          "die Lektionsdatei hat " + std::to_string(load.count) +
                              " Einträge, themen.dat aber " +
                              std::to_string(course.topics.size())});
    }
    for (int h = 0; h < load.count && h < static_cast<int>(course.topics.size()); ++h) {
      if (table[h].Chosen()) course.lessons[p].topics.push_back(Utf8(topics[h].Key));
    }
  }
}

// A colour the image format never writes, to see which pixels the image set.
constexpr int kUntouched = 7;

bool AnyPixelSet(const Framebuffer& frame) {
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (frame.Get(x, y) != kUntouched) return true;
    }
  }
  return false;
}

void ReadLogo(const fs::path& dir, Logo& logo, std::vector<Problem>& problems) {
  const FileBytes read = ReadRegularFile(dir / kLogoFile);
  if (!read.bytes) {
    if (!read.trouble.missing) problems.push_back({{kLogoFile, 0}, true, read.trouble.reason});
    return;
  }
  const std::vector<uint8_t> data(read.bytes->begin(), read.bytes->end());
  Framebuffer frame;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) frame.Set(x, y, kUntouched);
  }
  std::string reason;
  if (!LoadScreenImageBytes(frame, data, &reason)) {
    problems.push_back({{kLogoFile, 0}, true, reason});
    return;
  }
  if (!AnyPixelSet(frame)) {
    problems.push_back({{kLogoFile, 0}, false, "das Bild hat keine Bildpunkte auf dem Bildschirm"});
  }
  logo.present = true;
  logo.place = {kLogoFile, 0};
  logo.width = Framebuffer::kWidth;
  const long rows = (static_cast<long>(data.size()) - kScreenImageHeader + 79) / 80;
  logo.height = static_cast<int>(std::clamp(rows, 1L, long{Framebuffer::kHeight}));
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) logo.white.push_back(frame.Get(x, y) == 15);
  }
}

}  // namespace

bool BuildDataFolder(const Course& course, const fs::path& dir, std::string* error,
                     const FileSystem& files) {
  std::string said = Refusal(dir).value_or("");
  if (said.empty()) said = MakeParent(dir);
  if (said.empty()) said = WriteFolder(course, dir, files);
  if (error) *error = said;
  return said.empty();
}

Course ReadDataFolder(const fs::path& dir, std::vector<Problem>& problems) {
  Course course;
  // Only looked at: the trainer's next start (or migrate) finishes the save.
  if (!Probe(dir / kJournalFile)) {
    problems.push_back({{kJournalFile, 0},
                        false,
                        "eine unterbrochene Speicherung des Trainers ist noch nicht "
                        "abgeschlossen; sein nächster Start schließt sie ab"});
  }
  QuestionBank bank;
  bank.DataPath = dir.string() + "/";
  if (Readable(dir, kBankFileName, problems) && !CountQuestions(bank).readable) {
    problems.push_back({{kBankFileName, 0}, true, "nicht lesbar"});
  }
  std::vector<std::string> codes;
  std::vector<bool> taskRecords;
  for (int n = 1; n <= bank.QuestionCount; ++n) {
    LoadQuestion(bank, n);
    course.questions.push_back(QuestionOf(bank, kBankFileName, n));
    codes.push_back(bank.CurrentIndexCode);
    taskRecords.push_back(RecordIsTask(bank));
  }
  if (std::find(taskRecords.begin(), taskRecords.end(), true) != taskRecords.end()) {
    ReadTasks(dir, course, codes, taskRecords, problems);
  }
  ReadExplanations(dir, course, codes, problems);
  ReadYears(dir, course, codes, problems);
  CatalogueTable topics, scratch;
  course.lessons = EntriesOf(dir, kLessonCatalogue, problems, scratch);
  course.topics = EntriesOf(dir, kTopicCatalogue, problems, topics);
  course.complexes = EntriesOf(dir, kComplexCatalogue, problems, scratch);
  ReadLessonFiles(dir, course, topics, problems);
  ReadLogo(dir, course.logo, problems);
  ReadIdentity(dir, kCourseFile, course.identity, problems);
  const FileBytes bankBytes = ReadRegularFile(dir / kBankFileName);
  if (course.identity.present && bankBytes.bytes &&
      course.identity.edition.fingerprint != BankFingerprint(*bankBytes.bytes)) {
    problems.push_back({{kCourseFile, 0},
                        true,
                        "der Fingerabdruck (Fragen:) passt nicht zu frage.asc: kurs.txt gehört "
                        "zu einer anderen Fassung der Fragen"});
  }
  return course;
}

}  // namespace drill::bank
