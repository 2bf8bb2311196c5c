// What the quiz keeps for the whole run, across quizzes and modes: the question
// being asked, its try, the counters since the quiz was entered, where lesson
// mode stands and which questions were asked last. The marks of the answers
// are part of the current question in the bank.
#pragma once

#include <array>

namespace drill {

// The questions held back by the adaptive choice: entries 1 … 10, entry 1 the latest.
inline constexpr int kRecentEntries = 10;
using RecentList = std::array<int, kRecentEntries + 1>;  // entry 0 unused

struct QuizState {
  // The question number being asked; 0 when no question could be chosen.
  int CurrentQuestion = 0;
  // Set by the first miss of the current question.
  bool TriedOnce = false;
  // The outcomes since the quiz was last left by Quit.
  int RightThisRun = 0;
  int WrongThisRun = 0;
  // The list position asked last in lesson mode; a later lesson quiz goes on after it.
  int LessonPosition = 0;
  RecentList RecentQuestions{};
};

}  // namespace drill
