// The trainer's data folder, written from a course and read back into one,
// through the same readers and writers the trainer uses.
#include <algorithm>
#include <set>

#include "Course.h"
#include "data/Catalogue.h"
#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "data/SafeFile.h"
#include "base/Cp437.h"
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

bool Write(const fs::path& file, std::string_view bytes, std::string* error) {
  const WriteResult result = WriteWholeFile(file.string(), bytes);
  if (!result && error) *error = "cannot write " + file.string() + ": " + result.Reason();
  return static_cast<bool>(result);
}

bool WriteCatalogue(const fs::path& file, const CatalogueTable& table, int count,
                    std::string* error) {
  const WriteResult result = WriteCatalogueFile(file.string(), table, count);
  if (!result && error) *error = "cannot write " + file.string() + ": " + result.Reason();
  return static_cast<bool>(result);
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

std::vector<SourceEntry> EntriesOf(const fs::path& dir, const char* fileName,
                                   std::vector<Problem>& problems, CatalogueTable& table) {
  const CatalogueLoad load = ReadCatalogueFile((dir / fileName).string(), table);
  if (!load.found) problems.push_back({{fileName, 0}, true, "Datei fehlt oder ist nicht lesbar"});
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
    const CatalogueLoad load = ReadCatalogueFile((dir / name).string(), table);
    if (!load.found) {
      problems.push_back({{name, 0}, true, "die Lektionsdatei fehlt"});
      continue;
    }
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

void ReadLogo(const fs::path& dir, Logo& logo, std::vector<Problem>& problems) {
  const auto bytes = ReadWholeFile((dir / kLogoFile).string());
  if (!bytes) return;
  const std::vector<uint8_t> data(bytes->begin(), bytes->end());
  Framebuffer frame;
  std::string reason;
  if (!LoadScreenImageBytes(frame, data, &reason)) {
    problems.push_back({{kLogoFile, 0}, true, reason});
    return;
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

bool BuildDataFolder(const Course& course, const fs::path& dir, std::string* error) {
  std::error_code fsError;
  fs::create_directories(dir, fsError);
  if (fsError) {
    if (error) *error = "cannot create " + dir.string();
    return false;
  }
  std::string bank;
  for (const SourceQuestion& q : course.questions) {
    const QuestionRecord record = RecordOf(q);
    bank.append(record.bytes.data(), record.bytes.size());
  }
  // The last record is never asked: a spare one follows the questions.
  const QuestionRecord spare = EncodeRecord({});
  bank.append(spare.bytes.data(), spare.bytes.size());
  if (!Write(dir / kBankFileName, bank, error)) return false;

  QuestionBank index;
  index.DataPath = dir.string() + "/";
  CountQuestions(index);
  if (!WriteIndex(index)) {
    if (error) *error = "cannot write " + IndexPath(index);
    return false;
  }
  if (!WriteCatalogue(dir / kLessonCatalogue, TableOf(course.lessons), Count(course.lessons),
                      error) ||
      !WriteCatalogue(dir / kTopicCatalogue, TableOf(course.topics), Count(course.topics), error) ||
      !WriteCatalogue(dir / kComplexCatalogue, TableOf(course.complexes), Count(course.complexes),
                      error)) {
    return false;
  }
  for (int p = 0; p < Count(course.lessons) && p <= kLastLessonWithFile; ++p) {
    if (!WriteCatalogue(dir / LessonFileName(p), LessonTable(course.lessons[p], course.topics),
                        Count(course.topics), error)) {
      return false;
    }
  }
  if (!Write(dir / kStatsFile, AnswerStatsBytes(AnswerStats{}), error)) return false;
  for (const char* name : kStateFiles) {
    if (!Write(dir / name, StateFileBytes(LearningList{}), error)) return false;
  }
  if (course.logo.present) {
    const auto image = EncodeScreenImage(course.logo.white, course.logo.width, course.logo.height);
    if (!Write(dir / kLogoFile, std::string(image.begin(), image.end()), error)) return false;
  }
  return true;
}

Course ReadDataFolder(const fs::path& dir, std::vector<Problem>& problems) {
  Course course;
  QuestionBank bank;
  bank.DataPath = dir.string() + "/";
  if (!CountQuestions(bank).readable) {
    problems.push_back({{kBankFileName, 0}, true, "Datei fehlt oder ist nicht lesbar"});
  }
  for (int n = 1; n <= bank.QuestionCount; ++n) {
    LoadQuestion(bank, n);
    course.questions.push_back(QuestionOf(bank, kBankFileName, n));
  }
  CatalogueTable topics, scratch;
  course.lessons = EntriesOf(dir, kLessonCatalogue, problems, scratch);
  course.topics = EntriesOf(dir, kTopicCatalogue, problems, topics);
  course.complexes = EntriesOf(dir, kComplexCatalogue, problems, scratch);
  ReadLessonFiles(dir, course, topics, problems);
  ReadLogo(dir, course.logo, problems);
  return course;
}

}  // namespace drill::bank
