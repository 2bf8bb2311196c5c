// The right and wrong answers of each lesson: a question counts for a lesson
// once for every prefix length whose pattern the lesson's Key text contains.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/ProgressFiles.h"

namespace drill {

// The answers counted for one lesson. 32 bits: ten patterns of 1200 questions
// with 32767 answers each stay far below the limit.
struct LessonCounts {
  int32_t right = 0;
  int32_t wrong = 0;
  bool operator==(const LessonCounts&) const = default;
};

class LessonTally {
 public:
  // The Key texts of the lessons, in catalogue order.
  explicit LessonTally(const std::vector<std::string>& lessonKeys);

  // Adds the counts of one question (the amount of Right, and Wrong) to every
  // lesson it falls under, once for each matching prefix length.
  void Count(std::string_view indexCode, const AnswerCounts& counts);

  const std::vector<LessonCounts>& Lessons() const { return lessons_; }

 private:
  // Every 10-character piece of the Key texts and the lessons whose text holds
  // it, each lesson once: the substring search becomes one lookup per pattern.
  std::unordered_map<std::string, std::vector<int>> holders_;
  std::vector<LessonCounts> lessons_;
};

// The pattern of prefix length j (1 … 10): the first j characters of the code
// filled up with "x" to 10 characters ("AB", 3: "ABxxxxxxxx").
std::string LessonPattern(std::string_view indexCode, int j);

}  // namespace drill
