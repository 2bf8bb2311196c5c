#include "data/LearningList.h"

#include <algorithm>

#include "app/ProgramState.h"
#include "data/QuestionBank.h"
#include "data/SaveReport.h"
#include "base/Cp437.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr int kKeyWidth = 10;
constexpr Panel kProgressBox{20, 8, 60, 15};
constexpr Panel kProgressTrack{22, 12, 58, 13};
// The progress runs over 288 pixels from x = 176, between y = 192 and 208.
constexpr float kProgressLeft = 176, kProgressWidth = 288;
constexpr double kProgressTop = 192, kProgressBottom = 208;

// Reads the codes from the bank, one record at a time, on a bank of its own so
// that the current question stays as it is. Writes index.dat when all were read.
std::vector<std::string> DeriveIndexCodes(ProgramState& state) {
  QuestionBank bank;
  bank.DataPath = state.bank.DataPath;
  bank.QuestionCount = state.bank.QuestionCount;
  std::vector<std::string> codes(static_cast<size_t>(bank.QuestionCount) + 1);
  std::string index;
  bool complete = true;
  for (int q = 1; q <= bank.QuestionCount; ++q) {
    complete &= LoadQuestion(bank, q);
    codes[q] = ReadField(bank.CurrentIndexCode);
    index += bank.CurrentIndexCode + "\r\n";
  }
  if (complete) {
    const std::string path = IndexPath(bank);
    if (const WriteResult result = WriteWholeFile(path, index, state.files); !result) {
      state.screen.GetDevice().ErrorLine("Die Datei " + FullPath(path) +
                                         " konnte nicht erneuert werden (" + result.Reason() +
                                         ").");
    }
  }
  return codes;
}

void DrawProgress(ScreenServices& screen, ProgressStyle style, float x) {
  if (style == ProgressStyle::kLines) {
    screen.Line(x, kProgressTop, x, kProgressBottom, 8);
  } else {
    screen.FillBox(kProgressLeft, kProgressTop, x, kProgressBottom, 8);
  }
}

void FillPositions(ProgramState& state) {
  state.SelectedPositions = {};
  int place = 0;
  for (int p = 0; p <= kLastLessonWithFile; ++p) {
    if (state.CatalogueTable[p].Chosen()) state.SelectedPositions[place++] = std::to_string(p);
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

std::vector<std::string> IndexCodes(ProgramState& state) {
  const int count = state.bank.QuestionCount;
  const std::optional<std::string> bytes = ReadWholeFile(IndexPath(state.bank));
  std::vector<std::string_view> lines;
  if (bytes) lines = SplitLines(*bytes);
  if (count > 0 && static_cast<int>(lines.size()) < count) return DeriveIndexCodes(state);
  std::vector<std::string> codes(static_cast<size_t>(std::max(count, 0)) + 1);
  for (int q = 1; q <= count; ++q) codes[q] = ReadField(lines[q - 1]);
  return codes;
}

void RebuildLearningList(ProgramState& state, ProgressStyle style, bool fillPositions) {
  ScreenServices& screen = state.screen;
  DrawPanel(state.ui, kProgressBox, "", kRaised);
  DrawPanel(state.ui, kProgressTrack, "", kSunken);
  screen.PrintAt(10, 22, Cp437("Aktualisiere die Lernliste..."));
  const int count = state.bank.QuestionCount;
  // Single precision, so that the lines fall on the same pixels as ever.
  const float step = count > 0 ? kProgressWidth / static_cast<float>(count) : 0;

  state.LearningList = {};
  const std::vector<std::string> codes = IndexCodes(state);
  const KeyMatcher matcher(state.SelectedKeys);
  int next = 1;
  for (int q = 1; q <= count; ++q) {
    DrawProgress(screen, style, kProgressLeft + static_cast<float>(q) * step);
    // The table has room for 1200 questions; any beyond are not taken.
    if (next <= kMaxListLength && matcher.Selects(codes[q])) {
      state.LearningList[next++].QuestionNumber = static_cast<int16_t>(q);
    }
    screen.Refresh();
  }

  LoadAnswerStats(state);
  for (QuestionState& row : state.LearningList) {
    const AnswerCounts& counts = state.AnswerStats[row.QuestionNumber];
    row.RightCount = counts.Right;
    row.WrongCount = counts.Wrong;
  }
  if (fillPositions) FillPositions(state);

  if (state.LearningList[1].QuestionNumber == 0) {
    DrawPanel(state.ui, kProgressBox, "", kRaised);
    screen.PrintAt(10, 22, Cp437("Keine Fragen ausgewählt!"));
    PauseForInput(state.ui, 2);
  }
}

void RepeatTopics(ProgramState& state) {
  LoadCatalogue(state, kTopicCatalogue);
  SaveSelection(state, kTopicCatalogue);
  RebuildLearningList(state, ProgressStyle::kBar, false);
}

}  // namespace drill
