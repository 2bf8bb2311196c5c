#include "data/ExamLog.h"

#include <charconv>

#include "base/Cp437.h"
#include "data/Journal.h"
#include "data/LearningData.h"
#include "data/SaveReport.h"

namespace drill {
namespace {

constexpr char kEndedEarly[] = "abgebrochen";
constexpr char kSeparator = ';';

// The lowest points of marks 1 … 5; below the last, mark 6.
constexpr int kMarkFloors[] = {92, 81, 67, 50, 30};
constexpr const char* kMarkNames[] = {"sehr gut",    "gut",        "befriedigend",
                                      "ausreichend", "mangelhaft", "ungenügend"};

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(kSeparator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::optional<int> WholeNumber(std::string_view text, int least, int most) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  if (value < least || value > most) return {};
  return value;
}

// "dd.mm.yyyy" or "hh:mm:ss": digits with the separator at places 2 and 5.
bool Shaped(std::string_view text, size_t length, char separator) {
  if (text.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    const bool sep = (i == 2 || i == 5);
    if (sep ? text[i] != separator : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

std::optional<ExamRecord> ParseLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  const std::vector<std::string_view> f = Fields(line);
  if (f.size() != 8 && f.size() != 9) return {};
  ExamRecord r;
  if (!Shaped(f[0], 10, '.') || !Shaped(f[1], 8, ':')) return {};
  r.date = f[0];
  r.time = f[1];
  const auto questions = WholeNumber(f[2], 1, kMaxListLength);
  if (!questions) return {};
  const auto right = WholeNumber(f[3], 0, *questions);
  const auto points = WholeNumber(f[4], 0, 100);
  const auto mark = WholeNumber(f[5], 1, 6);
  const auto seconds = WholeNumber(f[7], 0, 1 << 30);
  if (!right || !points || !mark || !seconds) return {};
  if (f[6] != Cp437(MarkName(*mark))) return {};
  if (f.size() == 9 && f[8] != kEndedEarly) return {};
  r.questions = *questions;
  r.right = *right;
  r.points = *points;
  r.mark = *mark;
  r.seconds = *seconds;
  r.endedEarly = f.size() == 9;
  return r;
}

// The last `keep` lines of the bytes, each with its line end.
std::string_view NewestLines(std::string_view bytes, size_t keep) {
  if (keep == 0) return {};
  size_t at = bytes.ends_with('\n') ? bytes.size() - 1 : bytes.size();
  for (size_t lines = 0; at > 0;) {
    at = bytes.rfind('\n', at - 1);
    if (at == std::string_view::npos) return bytes;
    if (++lines == keep) return bytes.substr(at + 1);
  }
  return bytes;
}

}  // namespace

std::string ExamLogLine(const ExamRecord& r) {
  std::string line = r.date + kSeparator + r.time;
  for (int value : {r.questions, r.right, r.points, r.mark}) {
    line += kSeparator + std::to_string(value);
  }
  line += kSeparator + Cp437(MarkName(r.mark)) + kSeparator + std::to_string(r.seconds);
  if (r.endedEarly) line += std::string(1, kSeparator) + kEndedEarly;
  return line + "\r\n";
}

std::optional<std::vector<ExamRecord>> ParseExamLog(std::string_view bytes) {
  std::vector<ExamRecord> records;
  for (std::string_view line : SplitLines(bytes)) {
    std::optional<ExamRecord> record = ParseLine(line);
    if (!record) return {};
    records.push_back(*record);
  }
  return records;
}

ExamHistory ReadExamHistory(LearningData& data) {
  const FileRead read = ReadFile(data.PathOf(kExamLogFile));
  if (read.fault == ReadFault::kMissing) return {};
  if (!read.bytes) return {false, {}};
  std::optional<std::vector<ExamRecord>> records = ParseExamLog(*read.bytes);
  if (!records) return {false, {}};
  return {true, std::move(*records)};
}

bool ExamSaver::AddCounts(const std::vector<ExamAnswer>& answers, std::vector<WholeFile>& files) {
  // Read again, an unreadable stat.dat would be told again after every answer.
  if (statKept_) return false;
  if (LoadAnswerStats(data_) == ReadStatus::kUnreadable) {
    // Written back, the counts of every other question would be lost.
    ReportKeptUnread(data_, data_.PathOf(kStatFileName));
    statKept_ = true;
    return false;
  }
  for (size_t i = counted_; i < answers.size(); ++i) {
    const ExamAnswer& a = answers[i];
    if (a.question <= 0 || a.question > kMaxListLength) continue;
    AnswerCounts& counts = data_.AnswerStats[a.question];
    if (a.right) {
      counts.Right = AddToCount(counts.Right);
    } else {
      counts.Wrong = AddToCount(counts.Wrong);
    }
  }
  files.push_back({data_.PathOf(kStatFileName), AnswerStatsBytes(data_.AnswerStats)});
  return true;
}

// The log with the exam's line in place of the one the last save wrote, or
// nullopt (told once) when the old log must be kept.
std::optional<std::string> ExamSaver::NewLog(const ExamRecord& record) {
  const std::string path = data_.PathOf(kExamLogFile);
  const FileRead read = ReadFile(path);
  if (read.fault == ReadFault::kMissing) return ExamLogLine(record);
  if (!read.bytes || !ParseExamLog(*read.bytes)) {
    if (!logTold_) ReportKeptUnread(data_, path);
    logTold_ = true;
    return {};
  }
  std::string_view old = *read.bytes;
  // The exam's own line from its last save is the log's last line.
  if (!line_.empty() && old.ends_with(line_) &&
      (old.size() == line_.size() || old[old.size() - line_.size() - 1] == '\n')) {
    old.remove_suffix(line_.size());
  }
  std::string_view kept = NewestLines(old, kExamLogLimit - 1);
  // A last line without its line end keeps the new one from running into it.
  const std::string_view lead = kept.empty() || kept.ends_with('\n') ? "" : "\r\n";
  return std::string(kept) + std::string(lead) + ExamLogLine(record);
}

bool ExamSaver::Save(const std::vector<ExamAnswer>& answers, const ExamRecord& record) {
  FinishEarlierSave(data_);
  std::vector<WholeFile> files;
  bool whole = AddCounts(answers, files);
  const bool counts = whole;
  std::optional<std::string> log = NewLog(record);
  if (log) {
    files.push_back({data_.PathOf(kExamLogFile), std::move(*log)});
  } else {
    whole = false;
  }
  if (files.empty()) return false;
  // One change through the journal: a kill leaves both files old or both new.
  if (!SaveDataChange(data_, FileChange{std::move(files), {}})) return false;
  if (counts) counted_ = answers.size();
  if (log) line_ = ExamLogLine(record);
  return whole;
}

bool SaveExam(LearningData& data, const std::vector<ExamAnswer>& answers,
              const ExamRecord& record) {
  return ExamSaver(data).Save(answers, record);
}

int MarkOf(int points) {
  int mark = 1;
  for (int floor : kMarkFloors) {
    if (points >= floor) return mark;
    mark += 1;
  }
  return mark;
}

const char* MarkName(int mark) {
  return kMarkNames[(mark < 1 || mark > 6) ? 5 : mark - 1];
}

int PointsOf(int right, int questions) {
  if (questions <= 0) return 0;
  return (200 * right + questions) / (2 * questions);
}

}  // namespace drill
