// The exam's four screens, one file each: the size panel (ExamConfirm.cpp),
// the questions (ExamQuestion.cpp), the result (ExamResult.cpp) and the review
// of the mistakes (ExamReview.cpp). Exam.cpp hands over from one to the next.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quiz/Exam.h"

namespace drill {

// Seconds as minutes and seconds, the minutes on two places: " 3:05".
std::string ExamClock(int seconds);

// A text filled with blanks to `width`, so that it covers a longer one before it.
std::string PaddedText(std::string text, size_t width);

// Asks the questions of `run` from the first, until the last is answered, the
// time is up or the exam is ended; the run holds the answers given.
// `answered` runs after each answer, before the next question is shown.
void AskExamQuestions(Ui& ui, LearningData& data, ExamRun& run,
                      const std::function<void()>& answered);

// The right answers of one complex of komplex.dat among the exam's questions;
// a question not reached counts as asked and wrong.
struct ComplexShare {
  std::string name;  // code page 437
  int right = 0;
  int asked = 0;
  bool operator==(const ComplexShare&) const = default;
};
// The complexes that hold questions of the exam, in catalogue order; none when
// komplex.dat cannot be read. A question counts for the first complex whose
// Key selects it.
std::vector<ComplexShare> ExamBreakdown(const LearningData& data, const ExamRun& run);

// What the result panel decided.
enum class ResultChoice { kNone, kOk, kReview };
// The result: the figures, a note when the time ran out or the exam was ended,
// the share of right answers by complex, the last exams of the log, "OK" and,
// with `review`, "Fehler ansehen".
ResultChoice ShowExamResult(Ui& ui, const ExamRecord& record, const ExamRun& run,
                            const std::vector<ComplexShare>& breakdown, const ExamHistory& history,
                            bool review);

// The questions to review: each answered wrong, then each not reached.
bool HasReview(const ExamRun& run);
// The review, one question at a time, until "Ende" or Esc, or "weiter" after the last.
void ReviewExam(Ui& ui, LearningData& data, const ExamRun& run);

}  // namespace drill
