#include "data/LearningList.h"

#include <algorithm>
#include <optional>

#include "data/LearningData.h"
#include "data/QuestionBank.h"
#include "data/SaveReport.h"

namespace drill {
namespace {

constexpr int kKeyWidth = 10;

// Reads the codes from the bank, one record at a time, on a bank of its own so
// that the current question stays as it is. `index` gets the lines of index.dat;
// false when a record could not be read.
bool CodesFromBank(const QuestionBank& dataBank, std::vector<std::string>& codes,
                   std::string& index) {
  QuestionBank bank;
  bank.DataPath = dataBank.DataPath;
  bank.QuestionCount = dataBank.QuestionCount;
  codes.assign(static_cast<size_t>(bank.QuestionCount) + 1, std::string());
  bool complete = true;
  for (int q = 1; q <= bank.QuestionCount; ++q) {
    complete &= LoadQuestion(bank, q);
    codes[q] = ReadField(bank.CurrentIndexCode);
    index += bank.CurrentIndexCode + "\r\n";
  }
  return complete;
}

// The codes from the bank, and index.dat written anew when all were read.
std::vector<std::string> DeriveIndexCodes(LearningData& data) {
  std::vector<std::string> codes;
  std::string index;
  if (CodesFromBank(data.bank, codes, index)) {
    const std::string path = IndexPath(data.bank);
    if (const WriteResult result = WriteWholeFile(path, index, data.files); !result) {
      data.Events().Notice("Die Datei " + FullPath(path) + " konnte nicht erneuert werden (" +
                           result.Reason() + ").");
    }
  }
  return codes;
}

// The codes from index.dat, or nothing when it is missing or has fewer lines
// than there are questions.
std::optional<std::vector<std::string>> CodesFromIndex(const QuestionBank& bank) {
  const int count = bank.QuestionCount;
  const std::optional<std::string> bytes = ReadWholeFile(IndexPath(bank));
  std::vector<std::string_view> lines;
  // Lines past the last question are never looked at, however many there are.
  if (bytes) lines = SplitLines(*bytes, static_cast<size_t>(std::max(count, 0)));
  if (count > 0 && static_cast<int>(lines.size()) < count) return std::nullopt;
  std::vector<std::string> codes(static_cast<size_t>(std::max(count, 0)) + 1);
  for (int q = 1; q <= count; ++q) codes[q] = ReadField(lines[q - 1]);
  return codes;
}

void FillPositions(LearningData& data) {
  data.SelectedPositions = {};
  int place = 0;
  for (int p = 0; p <= kLastLessonWithFile; ++p) {
    if (data.CatalogueTable[p].Chosen()) data.SelectedPositions[place++] = std::to_string(p);
  }
}

}  // namespace

std::string KeyCandidate(std::string_view indexCode, int k) {
  std::string text(indexCode.substr(0, static_cast<size_t>(k)));
  text.resize(kKeyWidth, 'x');
  return text + "/";
}

KeyMatcher::KeyMatcher(std::string_view selectedKeys) {
  for (size_t end = selectedKeys.find('/'); end != std::string_view::npos;
       end = selectedKeys.find('/', end + 1)) {
    if (end >= kKeyWidth) windows_.emplace(selectedKeys.substr(end - kKeyWidth, kKeyWidth + 1));
  }
}

bool KeyMatcher::Selects(std::string_view indexCode) const {
  if (windows_.empty()) return false;
  // Prefixes longer than the code give the same text as the whole code.
  const int longest = std::clamp(static_cast<int>(indexCode.size()), 1, kKeyWidth);
  for (int k = 1; k <= longest; ++k) {
    if (windows_.contains(KeyCandidate(indexCode, k))) return true;
  }
  return false;
}

std::vector<std::string> IndexCodes(LearningData& data) {
  if (std::optional<std::vector<std::string>> codes = CodesFromIndex(data.bank)) return *codes;
  return DeriveIndexCodes(data);
}

std::vector<std::string> ReadIndexCodes(const LearningData& data) {
  if (std::optional<std::vector<std::string>> codes = CodesFromIndex(data.bank)) return *codes;
  std::vector<std::string> codes;
  std::string index;
  CodesFromBank(data.bank, codes, index);
  return codes;
}

void RebuildLearningList(LearningData& data, ProgressStyle style, bool fillPositions) {
  DataEvents& events = data.Events();
  events.RebuildBegun(style);
  const int count = data.bank.QuestionCount;
  data.LearningList = {};
  const std::vector<std::string> codes = IndexCodes(data);
  const KeyMatcher matcher(data.SelectedKeys);
  int next = 1;
  for (int q = 1; q <= count; ++q) {
    events.RebuildProgress(style, q, count);
    // The table has room for 1200 questions; any beyond are not taken.
    if (next <= kMaxListLength && matcher.Selects(codes[q])) {
      data.LearningList[next++].QuestionNumber = static_cast<int16_t>(q);
    }
  }

  LoadAnswerStats(data);
  for (QuestionState& row : data.LearningList) {
    const AnswerCounts& counts = data.AnswerStats[row.QuestionNumber];
    row.RightCount = counts.Right;
    row.WrongCount = counts.Wrong;
  }
  if (fillPositions) FillPositions(data);
  if (data.LearningList[1].QuestionNumber == 0) events.NothingSelected();
}

void RepeatTopics(LearningData& data) {
  LoadCatalogue(data, kTopicCatalogue);
  SaveSelection(data, kTopicCatalogue);
  RebuildLearningList(data, ProgressStyle::kBar, false);
}

}  // namespace drill
