#include "data/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/Journal.h"
#include "data/LearningData.h"
#include "data/ProgressFiles.h"
#include "data/SaveReport.h"

namespace drill {
namespace {

bool IsLineEnd(char ch) {
  return ch == '\r' || ch == '\n';
}

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// What stands behind the 301st entry, whose Mark the reader has just read.
std::string OverflowAfter(std::string_view bytes, const FieldReader& reader) {
  std::string_view rest = bytes.substr(reader.Position());
  // The Mark's line end stays with it: the table's own entries end in CR LF.
  if (rest.starts_with('\n')) rest.remove_prefix(1);
  return IsBlankText(rest) ? std::string() : std::string(rest);
}

// A field as it stands, unless the reader would read it otherwise: cut at a
// comma or a line end, a first double quote taken for a quote, blanks at its
// ends dropped. Such a field goes in double quotes, each inner one doubled,
// which the reader takes whole, so that every file written reads back as the
// same table.
bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  return field.find_first_of(",\r\n") != std::string_view::npos || field.front() == '"' ||
         field.front() == ' ' || field.front() == '\t' || field.back() == ' ';
}

void AppendField(std::string& bytes, std::string_view field) {
  if (!NeedsQuotes(field)) {
    bytes += field;
    return;
  }
  bytes += '"';
  for (const char ch : field) {
    if (ch == '"') bytes += '"';
    bytes += ch;
  }
  bytes += '"';
}

// A Name whose star the reset removed keeps the blank before it bare, as these
// files have always had it; the reader drops it again.
void AppendBareEndedName(std::string& bytes, std::string_view name) {
  const size_t end = name.find_last_not_of(' ') + 1;
  if (NeedsQuotes(name.substr(0, end))) {
    AppendField(bytes, name.substr(0, end));
  } else {
    bytes += name;
  }
}

}  // namespace

std::string LessonFileName(std::string_view position) {
  return "lektion." + std::string(position);
}

std::string LessonFileName(int position) {
  return LessonFileName(std::to_string(position));
}

std::optional<std::string> FieldReader::Next() {
  while (pos_ < bytes_.size() &&
         (bytes_[pos_] == ' ' || bytes_[pos_] == '\t' || bytes_[pos_] == '\n')) {
    ++pos_;
  }
  if (pos_ >= bytes_.size()) return std::nullopt;
  if (bytes_[pos_] == '"') {
    // A doubled quote inside the quotes is one quote of the field.
    std::string field;
    size_t end = pos_ + 1;
    for (;;) {
      const size_t quote = std::min(bytes_.find('"', end), bytes_.size());
      field += bytes_.substr(end, quote - end);
      end = quote;
      if (quote + 1 >= bytes_.size() || bytes_[quote + 1] != '"') break;
      field += '"';
      end = quote + 2;
    }
    pos_ = std::min(end + 1, bytes_.size());
    // What stands between the closing quote and the comma or line end is dropped.
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] != '\n') ++pos_;
    return field;
  }
  size_t end = pos_;
  while (end < bytes_.size() && bytes_[end] != ',' && !IsLineEnd(bytes_[end])) ++end;
  std::string field(bytes_.substr(pos_, end - pos_));
  field.erase(field.find_last_not_of(' ') + 1);
  // The comma or CR ends this field; an LF is skipped ahead of the next one.
  pos_ = end < bytes_.size() && bytes_[end] != '\n' ? end + 1 : end;
  return field;
}

std::string ReadField(std::string_view line) {
  return FieldReader(line).Next().value_or("");
}

CatalogueLoad ParseCatalogue(std::string_view bytes, CatalogueTable& table) {
  table = {};
  CatalogueLoad load;
  load.found = true;
  FieldReader reader(bytes);
  while (load.count < kCatalogueEntries) {
    std::optional<std::string> name = reader.Next();
    if (!name) break;
    std::optional<std::string> key = reader.Next();
    std::optional<std::string> mark = reader.Next();
    table[load.count++] = {std::move(*name), key.value_or(""), mark.value_or("")};
    if (!mark) break;
  }
  if (load.count == kCatalogueEntries) load.overflow = OverflowAfter(bytes, reader);
  load.tooLong = !load.overflow.empty();
  // Blank lines at the end of the file are no entries; in front of an overflow
  // they are entries, as the file goes on behind them.
  while (!load.tooLong && load.count > 0 && table[load.count - 1] == CatalogueEntry{}) {
    --load.count;
  }
  return load;
}

CatalogueLoad ReadCatalogueFile(const std::string& path, CatalogueTable& table) {
  FileRead read = ReadFile(path);
  if (!read.bytes) {
    table = {};
    CatalogueLoad load;
    load.unreadable = read.fault != ReadFault::kMissing;
    load.read = std::move(read);
    return load;
  }
  return ParseCatalogue(*read.bytes, table);
}

std::string CatalogueBytes(const CatalogueTable& table, int count, std::string_view overflow,
                           const std::vector<bool>& bareNameEnds) {
  std::string bytes;
  for (int i = 0; i < std::clamp(count, 0, kCatalogueEntries); ++i) {
    if (static_cast<size_t>(i) < bareNameEnds.size() && bareNameEnds[i]) {
      AppendBareEndedName(bytes, table[i].Name);
    } else {
      AppendField(bytes, table[i].Name);
    }
    bytes += "\r\n";
    for (const std::string* field : {&table[i].Key, &table[i].Mark}) {
      AppendField(bytes, *field);
      bytes += "\r\n";
    }
  }
  if (count >= kCatalogueEntries) bytes += overflow;
  return bytes;
}

WriteResult WriteCatalogueFile(const std::string& path, const CatalogueTable& table, int count,
                               std::string_view overflow, const FileSystem& files) {
  return WriteWholeFile(path, CatalogueBytes(table, count, overflow), files);
}

int UsedEntries(const CatalogueTable& table) {
  const auto firstEmpty = std::find_if(table.begin(), table.end(),
                                       [](const CatalogueEntry& e) { return e.Name.empty(); });
  return static_cast<int>(firstEmpty - table.begin());
}

std::string ChosenKeys(const CatalogueTable& table, int count) {
  std::string keys;
  for (int i = 0; i < std::clamp(count, 0, kCatalogueEntries); ++i) {
    if (table[i].Chosen()) keys += table[i].Key + "/";
  }
  return keys;
}

std::string RunTimeLine(float seconds) {
  return NumberLine(seconds);
}

std::vector<float> ReadRunTimes(const std::string& path) {
  std::vector<float> times;
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return times;
  // Every number counts, whatever stands between them: a line that two runs
  // wrote into each other holds both their times.
  constexpr std::string_view kBetween = " \t\r\n";
  const std::string_view text = *bytes;
  for (size_t start = text.find_first_not_of(kBetween); start != std::string_view::npos;) {
    const size_t end = std::min(text.find_first_of(kBetween, start), text.size());
    if (const std::optional<float> number = ParseNumber(text.substr(start, end - start))) {
      times.push_back(*number);
    }
    start = text.find_first_not_of(kBetween, end);
  }
  return times;
}

CatalogueLoad LoadCatalogue(LearningData& data, std::string_view fileName) {
  const std::string path = data.PathOf(fileName);
  CatalogueLoad load = ReadCatalogueFile(path, data.CatalogueTable);
  data.UnreadCatalogue = load.unreadable ? std::string(fileName) : std::string();
  if (load.unreadable) data.Events().Notice(UnreadableLine(path, load.read));
  if (load.tooLong) {
    data.Events().Notice("Die Datei " + FullPath(path) + " hat mehr als " +
                         std::to_string(kCatalogueEntries) +
                         " Einträge; verwendet werden nur die ersten " +
                         std::to_string(kCatalogueEntries) + ", die übrigen bleiben unverändert.");
  }
  data.CatalogueOverflow = load.overflow;
  return load;
}

bool SaveSelection(LearningData& data, std::string_view fileName) {
  const int count = UsedEntries(data.CatalogueTable);
  data.SelectedKeys = ChosenKeys(data.CatalogueTable, count);
  const std::string path = data.PathOf(fileName);
  if (data.UnreadCatalogue == fileName) {
    ReportKeptUnread(data, path);
    return false;
  }
  std::error_code error;
  if (!std::filesystem::exists(SystemPath(path), error)) return false;
  return SaveDataFile(data, path,
                      CatalogueBytes(data.CatalogueTable, count, data.CatalogueOverflow));
}

void MarkLessonTopics(LearningData& data) {
  FinishEarlierSave(data);
  const CatalogueLoad topics = LoadCatalogue(data, kTopicCatalogue);
  // The program only rewrites catalogues that exist.
  if (!topics.found) return;
  const auto lesson = std::make_unique<CatalogueTable>();
  for (const std::string& position : data.SelectedPositions) {
    if (position.empty()) break;
    // A missing or short lesson file adds the topics it names, no others.
    const CatalogueLoad read = ReadCatalogueFile(data.PathOf(LessonFileName(position)), *lesson);
    for (int h = 0; h < std::min(read.count, topics.count); ++h) {
      if ((*lesson)[h].Chosen()) data.CatalogueTable[h].Mark = "+";
    }
  }
  SaveDataFile(data, data.PathOf(kTopicCatalogue),
               CatalogueBytes(data.CatalogueTable, topics.count, data.CatalogueOverflow));
}

namespace {

// The bytes of lektion.dat with the star of every chosen lesson, or nullopt
// when there is no catalogue to write (missing, or unreadable: that is told).
std::optional<std::string> StarredLessons(LearningData& data) {
  const CatalogueLoad lessons = LoadCatalogue(data, kLessonCatalogue);
  if (!lessons.found) return std::nullopt;
  for (int i = 0; i < lessons.count; ++i) {
    CatalogueEntry& entry = data.CatalogueTable[i];
    if (entry.Chosen() && !entry.Name.ends_with('*')) entry.Name += " *";
  }
  return CatalogueBytes(data.CatalogueTable, lessons.count, data.CatalogueOverflow);
}

// timer.log whole with the run's time added, or nullopt when the log cannot be
// read whole (then the time is only appended).
std::optional<std::string> LoggedTime(LearningData& data, float seconds) {
  FileRead log = ReadFile(data.PathOf(kTimeLogFile));
  if (!log.bytes && log.fault != ReadFault::kMissing) return std::nullopt;
  std::string bytes = std::move(log.bytes).value_or("");
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  return bytes + RunTimeLine(seconds);
}

}  // namespace

void MarkChosenLessons(LearningData& data) {
  FinishEarlierSave(data);
  if (const auto bytes = StarredLessons(data)) {
    SaveDataFile(data, data.PathOf(kLessonCatalogue), *bytes);
  }
}

void SaveRunEnd(LearningData& data, float seconds) {
  FinishEarlierSave(data);
  const std::optional<std::string> lessons = StarredLessons(data);
  if (!lessons) {
    AppendRunTime(data, seconds);
    return;
  }
  const std::string lessonPath = data.PathOf(kLessonCatalogue);
  if (const auto log = LoggedTime(data, seconds)) {
    const FileChange both{{{lessonPath, *lessons}, {data.PathOf(kTimeLogFile), *log}}, {}};
    ChangeReport report;
    const WriteResult made = CommitChange(data.PathOf(kJournalFile), both, data.files, report);
    if (made) {
      for (const std::string& line : report.said) data.Events().Notice(line);
      return;
    }
    // A journal stays: this change's, which holds the time and is finished by
    // the next start (appended as well, the time would count twice), or an
    // earlier one, while which nothing is saved.
    if (report.kept || report.pending) {
      ReportFailedChange(data, both, made, report);
      return;
    }
    for (const std::string& line : report.said) data.Events().Notice(line);
  }
  // Each alone, as before: a catalogue that cannot be written keeps the time.
  SaveDataFile(data, lessonPath, *lessons);
  AppendRunTime(data, seconds);
}

bool AppendRunTime(LearningData& data, float seconds) {
  const std::string path = data.PathOf(kTimeLogFile);
  // A log whose last line was cut short gets its line end first, so the new
  // number does not run into the old one.
  const std::string lead = EndsWithLineEnd(path) ? "" : "\r\n";
  return AppendDataLine(data, path, lead + RunTimeLine(seconds));
}

}  // namespace drill
