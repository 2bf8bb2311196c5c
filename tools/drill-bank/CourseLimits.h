// What a course can hold, as the trainer shows and stores it: the widths of the
// lines, the rows of the quiz screen, the catalogues' entries. `check` holds a
// course to these figures and `import` fits every question into them.
#pragma once

#include <cstddef>

#include "data/Explanations.h"
#include "data/QuestionBank.h"

namespace drill::bank {

constexpr int kMaxLineWidth = 75;
constexpr int kMaxContinuationWidth = 70;  // the solution view shows no more
constexpr int kMaxContinuationLines = 4;
constexpr int kMaxAnswerRows = 11;  // rows 16 … 26 of the quiz screen
constexpr int kMaxNameWidth = 50;
constexpr int kLessonDetailsWidth = 28;  // the lesson details show no more of a name
constexpr int kMaxEntries = 301;
constexpr int kMaxLessonFiles = 41;
constexpr size_t kKeyWidth = 10;
constexpr int kMaxExplanationLines = ExplanationRecord::kLines;
constexpr int kMaxExplanationWidth = ExplanationRecord::kWidth;  // the panel's width

}  // namespace drill::bank
