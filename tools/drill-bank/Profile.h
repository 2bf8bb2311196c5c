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
  int explained = 0;  // questions with an explanation
  // The tasks beside the questions, by their kind ("rechnen", ...), and those
  // with an explanation.
  std::map<std::string, int> tasks;
  int explainedTasks = 0;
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
  // The same for the questions of each number of answers alone.
  std::array<Pattern, kMaxAnswers + 1> commonestOf;
  // One-right questions whose right answer is the only longest.
  Pattern onlyLongest;
  // Answers with continuation lines, and how many of them are right.
  int rightAnswers = 0, wrongAnswers = 0;
  int rightContinued = 0, wrongContinued = 0;
  Pattern continuedRight;
  // Answers with an absolute word ("nur", "nie", "immer" ...), and how many of
  // them are wrong: a trainee learns to strike them out, or to tick them.
  int rightAbsolute = 0, wrongAbsolute = 0;
  Pattern absoluteWrong;
};

CourseProfile ProfileOf(const Course& course);
// The profile of some of a course's questions: a complex, a file.
CourseProfile ProfileOf(const std::vector<const SourceQuestion*>& questions);
// The lines `check` prints after its problems; the dated questions are
// counted against `year`, the year they are checked for.
std::string DescribeProfile(const CourseProfile& profile, int year = 0);
// A warning for every pattern a trainee could learn, at `place`, its message
// naming `scope` (a complex) when given.
std::vector<Problem> ProfileWarnings(const CourseProfile& profile,
                                     const SourcePlace& place = {kQuestionFolder, 0},
                                     const std::string& scope = "");
// The warnings of the whole course, of each complex and of each question file:
// a pattern hidden in one file is not evened out by the rest of the course.
std::vector<Problem> PatternWarnings(const Course& course);

}  // namespace drill::bank
