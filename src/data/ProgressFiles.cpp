#include "data/ProgressFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/NumberText.h"
#include "data/LearningData.h"
#include "data/SaveReport.h"

namespace drill {
namespace {

constexpr int kMaxCount = std::numeric_limits<int16_t>::max();

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Digits with an optional decimal point and exponent, as the number text writes them.
bool IsPlainNumber(std::string_view text) {
  size_t i = SkipDigits(text, 0);
  size_t digits = i;
  if (i < text.size() && text[i] == '.') {
    const size_t fraction = i + 1;
    i = SkipDigits(text, fraction);
    digits += i - fraction;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponent = i;
    i = SkipDigits(text, exponent);
    if (i == exponent) return false;
  }
  return i == text.size();
}

// A count as the tables hold it: its amount, whole, at most 32767.
int16_t CountOf(float value) {
  const double amount = std::nearbyint(std::fabs(static_cast<double>(value)));
  return static_cast<int16_t>(amount > kMaxCount ? kMaxCount : amount);
}

// Reads numbers[0 … count − 1] through `take`, which gets the value (0 for a
// missing or bad line).
template <typename Take>
ReadStatus ReadLines(std::string_view bytes, int count, Take take) {
  // Lines past the layout are never looked at, however many the file holds.
  const std::vector<std::optional<float>> numbers = ParseNumberLines(bytes, count);
  bool damaged = false;
  for (int i = 0; i < count; ++i) {
    const bool present = i < static_cast<int>(numbers.size()) && numbers[i].has_value();
    damaged |= i < static_cast<int>(numbers.size()) && !present;
    take(i, present ? *numbers[i] : 0.0f);
  }
  if (damaged) return ReadStatus::kDamaged;
  return static_cast<int>(numbers.size()) < count ? ReadStatus::kShort : ReadStatus::kComplete;
}

// A question number as read: a whole number 0 … 1200, or kNoSuchQuestion for
// anything the tables have no row for (a fraction, a negative or larger number).
constexpr int16_t kNoSuchQuestion = -1;
int16_t QuestionNumberOf(float value) {
  const bool whole = value >= 0 && value <= kMaxListLength && value == std::floor(value);
  return whole ? static_cast<int16_t>(value) : kNoSuchQuestion;
}

// A list read back after the bank shrank must not ask, save or copy into
// stat.dat a question that is gone: the first unknown number from position 1
// up ends the list. Position 0 holds no question of the list; an unknown
// number there is only dropped. Returns whether anything was dropped.
bool EndAtUnknownQuestion(LearningList& list, int questionCount) {
  const auto known = [questionCount](int16_t number) {
    return number == 0 || (number >= 1 && number <= questionCount);
  };
  const bool reservedDropped = !known(list[0].QuestionNumber);
  if (reservedDropped) list[0].QuestionNumber = 0;
  const auto unknown =
      std::find_if_not(list.begin() + 1, list.end(),
                       [&](const QuestionState& row) { return known(row.QuestionNumber); });
  std::fill(unknown, list.end(), QuestionState{});
  return reservedDropped || unknown != list.end();
}

// A question listed twice would be asked, counted and saved twice, and the
// adaptive choice counts on positions of different questions: each one after
// its first is dropped and the list closes up behind it. Returns how many.
int DropRepeatedQuestions(LearningList& list) {
  std::array<bool, kTableRows> seen{};
  int kept = 1;
  int dropped = 0;
  for (int p = 1; p < kTableRows && list[p].QuestionNumber != 0; ++p) {
    bool& listed = seen[list[p].QuestionNumber];
    if (listed) {
      ++dropped;
      continue;
    }
    listed = true;
    list[kept++] = list[p];
  }
  if (dropped > 0) std::fill(list.begin() + kept, list.begin() + kept + dropped, QuestionState{});
  return dropped;
}

template <typename Parse, typename Table>
ReadStatus ParseRead(const FileRead& read, Table& table, Parse parse) {
  if (!read.bytes) {
    table = {};
    return read.fault == ReadFault::kMissing ? ReadStatus::kMissing : ReadStatus::kUnreadable;
  }
  return parse(*read.bytes, table);
}

template <typename Parse, typename Table>
ReadStatus ReadTable(const std::string& path, Table& table, Parse parse) {
  return ParseRead(ReadFile(path), table, parse);
}

// The program's reading: a file that is there but cannot be read is told.
template <typename Parse, typename Table>
ReadStatus LoadTable(LearningData& data, const std::string& path, Table& table, Parse parse) {
  const FileRead read = ReadFile(path);
  if (!read.bytes && read.fault != ReadFault::kMissing) {
    data.Events().Notice(UnreadableLine(path, read));
  }
  return ParseRead(read, table, parse);
}

ReadStatus ParseStateOf(int questionCount, std::string_view bytes, LearningList& list) {
  return ParseStateFile(bytes, list, questionCount);
}

// A text that IsPlainNumber took, as a double. A library without the
// floating-point from_chars (the browser build's) reads it with strtod, which
// reads the same digits in the C locale that program never leaves.
std::optional<double> ParsePlainNumber(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
#else
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  if (errno == ERANGE) return std::nullopt;
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
#endif
}

}  // namespace

std::string NumberLine(float value) {
  return NumberText(value) + " \r\n";
}

void AppendCountLine(std::string& bytes, int value) {
  char digits[24];
  char* end = std::to_chars(digits, std::end(digits), std::abs(static_cast<long>(value))).ptr;
  bytes += value < 0 ? '-' : ' ';
  bytes.append(digits, end);
  bytes += " \r\n";
}

std::optional<float> ParseNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  // Nearly every line holds a whole count, read without the general conversion.
  if (!text.empty() && text.size() <= 9 && SkipDigits(text, 0) == text.size()) {
    int whole = 0;
    std::from_chars(text.data(), text.data() + text.size(), whole);
    const float magnitude = static_cast<float>(whole);
    return negative ? -magnitude : magnitude;
  }
  if (!IsPlainNumber(text)) return std::nullopt;
  const std::optional<double> value = ParsePlainNumber(text);
  // Only an exponent beyond the double's range fails here; such a value is no count.
  if (!value) return std::nullopt;
  constexpr double kLargest = std::numeric_limits<float>::max();
  const float magnitude = static_cast<float>(*value > kLargest ? kLargest : *value);
  return negative ? -magnitude : magnitude;
}

std::vector<std::optional<float>> ParseNumberLines(std::string_view bytes, size_t limit) {
  std::vector<std::optional<float>> numbers;
  for (std::string_view line : SplitLines(bytes, limit)) numbers.push_back(ParseNumber(line));
  return numbers;
}

std::string StateFileBytes(const LearningList& list) {
  std::string bytes;
  bytes.reserve(kStateFileLines * 8);
  for (const QuestionState& row : list) {
    AppendCountLine(bytes, std::abs(static_cast<int>(row.RightCount)));
    AppendCountLine(bytes, row.WrongCount);
    AppendCountLine(bytes, row.QuestionNumber);
  }
  return bytes;
}

std::string AnswerStatsBytes(const AnswerStats& stats) {
  std::string bytes;
  bytes.reserve(kStatFileLines * 8);
  for (const AnswerCounts& row : stats) {
    AppendCountLine(bytes, row.Right);
    AppendCountLine(bytes, row.Wrong);
  }
  return bytes;
}

ReadStatus ParseStateFile(std::string_view bytes, LearningList& list, int questionCount,
                          int* repeated) {
  list = {};
  const ReadStatus status = ReadLines(bytes, kStateFileLines, [&list](int i, float value) {
    QuestionState& row = list[i / 3];
    switch (i % 3) {
      case 0:
        row.RightCount = CountOf(value);
        break;
      case 1:
        row.WrongCount = CountOf(value);
        break;
      default:
        row.QuestionNumber = QuestionNumberOf(value);
        break;
    }
  });
  const bool ended = EndAtUnknownQuestion(list, questionCount);
  const int dropped = DropRepeatedQuestions(list);
  if (repeated) *repeated = dropped;
  return ended || dropped > 0 ? ReadStatus::kDamaged : status;
}

ReadStatus ParseAnswerStats(std::string_view bytes, AnswerStats& stats) {
  stats = {};
  return ReadLines(bytes, kStatFileLines, [&stats](int i, float value) {
    AnswerCounts& row = stats[i / 2];
    (i % 2 == 0 ? row.Right : row.Wrong) = CountOf(value);
  });
}

ReadStatus ReadStateFile(const std::string& path, LearningList& list, int questionCount) {
  return ReadTable(path, list, [questionCount](std::string_view bytes, LearningList& table) {
    return ParseStateOf(questionCount, bytes, table);
  });
}

ReadStatus ReadAnswerStats(const std::string& path, AnswerStats& stats) {
  return ReadTable(path, stats, ParseAnswerStats);
}

int CountSelected(const LearningList& list) {
  int count = 0;
  while (count < kMaxListLength && list[count + 1].QuestionNumber != 0) ++count;
  return count;
}

int16_t AddToCount(int16_t count) {
  const int amount = std::abs(static_cast<int>(count));
  return static_cast<int16_t>(std::min(amount + 1, kMaxCount));
}

void CountRightAnswer(QuestionState& row) {
  row.RightCount = static_cast<int16_t>(-AddToCount(row.RightCount));
}

void CountWrongAnswer(QuestionState& row) {
  row.WrongCount = AddToCount(row.WrongCount);
}

ReadStatus LoadStateFile(LearningData& data, std::string_view fileName) {
  const int count = data.bank.QuestionCount;
  int repeated = 0;
  const std::string path = data.PathOf(fileName);
  const ReadStatus status = LoadTable(data, path, data.LearningList,
                                      [&](std::string_view bytes, LearningList& table) {
                                        return ParseStateFile(bytes, table, count, &repeated);
                                      });
  if (repeated > 0) {
    data.Events().Notice("Die Datei " + FullPath(path) + " nennt " + std::to_string(repeated) +
                         (repeated == 1 ? " Frage" : " Fragen") +
                         " ein weiteres Mal; jede gilt nur an ihrer ersten Stelle.");
  }
  return status;
}

ReadStatus LoadAnswerStats(LearningData& data) {
  return LoadAnswerStats(data, data.AnswerStats);
}

ReadStatus LoadAnswerStats(LearningData& data, AnswerStats& stats) {
  return LoadTable(data, data.PathOf(kStatFileName), stats, ParseAnswerStats);
}

bool SaveProgress(LearningData& data, std::string_view stateFile, const LearningList& list) {
  FinishEarlierSave(data);
  const std::string listPath = data.PathOf(stateFile);
  std::string listBytes = StateFileBytes(list);
  if (LoadAnswerStats(data) == ReadStatus::kUnreadable) {
    // Written back, the counts of every question not in the list would be lost.
    SaveDataFile(data, listPath, listBytes);
    ReportKeptUnread(data, data.PathOf(kStatFileName));
    return false;
  }
  for (const QuestionState& row : list) {
    if (row.QuestionNumber <= 0 || row.QuestionNumber > kMaxListLength) continue;
    // The counts replace what stat.dat held for the question; they are not added.
    AnswerCounts& counts = data.AnswerStats[row.QuestionNumber];
    counts.Right = CountOf(row.RightCount);
    counts.Wrong = row.WrongCount;
  }
  // One change: a kill never leaves the list new and its counts in stat.dat old.
  return SaveDataChange(data, {{{listPath, std::move(listBytes)},
                                {data.PathOf(kStatFileName), AnswerStatsBytes(data.AnswerStats)}},
                               {}});
}

}  // namespace drill
