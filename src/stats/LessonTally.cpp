#include "stats/LessonTally.h"

#include <cstdlib>

#include "data/LearningList.h"

namespace drill {
namespace {

constexpr int kPatternWidth = 10;

}  // namespace

std::string LessonPattern(std::string_view indexCode, int j) {
  // The learning list's candidate without the "/" that ends it there: here the
  // pattern may stand anywhere in the Key text.
  return KeyCandidate(indexCode, j).substr(0, kPatternWidth);
}

LessonTally::LessonTally(const std::vector<std::string>& lessonKeys) : lessons_(lessonKeys.size()) {
  for (int k = 0; k < static_cast<int>(lessonKeys.size()); ++k) {
    const std::string& key = lessonKeys[k];
    for (size_t at = 0; at + kPatternWidth <= key.size(); ++at) {
      std::vector<int>& holders = holders_[key.substr(at, kPatternWidth)];
      if (holders.empty() || holders.back() != k) holders.push_back(k);
    }
  }
}

void LessonTally::Count(std::string_view indexCode, const AnswerCounts& counts) {
  const int32_t right = std::abs(static_cast<int32_t>(counts.Right));
  const int32_t wrong = counts.Wrong;
  // A question without answers adds nothing, wherever it belongs.
  if ((right == 0 && wrong == 0) || holders_.empty()) return;
  // Equal patterns of different lengths count separately, so all ten are tried.
  for (int j = 1; j <= kPatternWidth; ++j) {
    const auto found = holders_.find(LessonPattern(indexCode, j));
    if (found == holders_.end()) continue;
    for (int k : found->second) {
      lessons_[k].right += right;
      lessons_[k].wrong += wrong;
    }
  }
}

}  // namespace drill
