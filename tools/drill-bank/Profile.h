// The profile of a course: where its right answers stand in the files, how many
// of a question's answers are right, and whether the length of an answer gives
// it away. A trainee who learns such a pattern scores without knowing the
// subject; the quiz's shuffle is too short to hide the order of the files.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "Course.h"

namespace drill::bank {

// How often a course shows a pattern, beside what an even spread would give.
struct Pattern {
  int hits = 0;         // questions or answers that show it
  int of = 0;           // out of
  double even = 0;      // the hits an even spread would give
  double variance = 0;  // of the hits under an even spread
};

inline constexpr int kMaxAnswers = 5;

struct CourseProfile {
  int questions = 0;
  int explained = 0;         // questions with an explanation
  std::map<int, int> years;  // dated questions ("stand"), by their year
  // Questions with exactly one right answer: where it stands in the file.
  int oneRight = 0;
  std::array<Pattern, kMaxAnswers> oneRightAt;
  // All questions: the right answers among all answers at each place.
  std::array<Pattern, kMaxAnswers> rightAt;
  // withRight[n][k]: questions with n answers, k of them right.
  std::array<std::array<int, kMaxAnswers + 1>, kMaxAnswers + 1> withRight{};
  // The questions whose number of right answers is the commonest for their number of answers.
  Pattern commonestCount;
  // One-right questions whose right answer is the only longest.
  Pattern onlyLongest;
  // Answers with continuation lines, and how many of them are right.
  int rightAnswers = 0, wrongAnswers = 0;
  int rightContinued = 0, wrongContinued = 0;
  Pattern continuedRight;
};

CourseProfile ProfileOf(const Course& course);
// The lines `check` prints after its problems; the dated questions are
// counted against `year`, the year they are checked for.
std::string DescribeProfile(const CourseProfile& profile, int year = 0);
// A warning for every pattern a trainee could learn.
std::vector<Problem> ProfileWarnings(const CourseProfile& profile);

}  // namespace drill::bank
