#include "quiz/Exam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "quiz/ExamScreens.h"

namespace drill {

std::string ExamClock(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d", seconds / 60, seconds % 60);
  return text;
}

std::string PaddedText(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::vector<int> DrawExamQuestions(const LearningList& list, int selectedCount, int size,
                                   ScreenServices& screen) {
  std::vector<int> pool;
  for (int p = 1; p <= selectedCount && p <= kMaxListLength; ++p) {
    if (list[p].QuestionNumber > 0) pool.push_back(list[p].QuestionNumber);
  }
  const size_t n = std::min(pool.size(), static_cast<size_t>(std::max(size, 0)));
  // The first n places of a shuffle: each question at most once.
  for (size_t i = 0; i < n; ++i) {
    const size_t rest = pool.size() - i;
    size_t j = i + static_cast<size_t>(screen.Random() * static_cast<float>(rest));
    j = std::min(j, pool.size() - 1);
    std::swap(pool[i], pool[j]);
  }
  pool.resize(n);
  return pool;
}

std::vector<int> AskableQuestions(LearningData& data, const std::vector<int>& questions) {
  std::vector<int> askable;
  for (const int q : questions) {
    LoadQuestion(data.bank, q);
    if (!RecordIsTask(data.bank) || CurrentTask(data, q) != nullptr) askable.push_back(q);
  }
  return askable;
}

ExamRecord RecordOf(const ExamRun& run, ScreenServices& screen) {
  ExamRecord r;
  const std::string date = screen.DateText();  // mm-dd-yyyy
  r.date = date.substr(3, 2) + "." + date.substr(0, 2) + "." + date.substr(6, 4);
  r.time = screen.TimeText();
  r.questions = static_cast<int>(run.questions.size());
  r.right = static_cast<int>(std::count_if(run.answers.begin(), run.answers.end(),
                                           [](const ExamAnswer& a) { return a.right; }));
  r.points = PointsOf(r.right, r.questions);
  r.mark = MarkOf(r.points);
  const double limit = run.deadline - run.started;
  const double took = std::min(screen.ElapsedSeconds() - run.started, limit);
  r.seconds = static_cast<int>(std::lround(std::max(took, 0.0)));
  r.endedEarly = run.endedEarly;
  return r;
}

void RunExam(Ui& ui, LearningData& data, const QuizChoice& exam) {
  if (exam.SelectedCount <= 0) return;
  const ExamChoice choice = ConfirmExam(ui, exam.SelectedCount);
  if (!choice.start) return;
  ExamRun run;
  run.questions = AskableQuestions(
      data, DrawExamQuestions(exam.LearningList, exam.SelectedCount, choice.size, ui.screen));
  run.started = ui.screen.ElapsedSeconds();
  // Two minutes for each question drawn, which may be fewer than the size chosen.
  run.deadline = run.started + kExamSecondsPerQuestion * static_cast<double>(run.questions.size());
  ExamSaver saver(data);
  // Each answer is kept at once, the exam logged as ended early with the
  // points so far until a later save replaces its line.
  const auto answered = [&] {
    if (run.answers.size() >= run.questions.size()) return;  // the final save follows
    ExamRecord sofar = RecordOf(run, ui.screen);
    sofar.endedEarly = true;
    saver.Save(run.answers, sofar);
  };
  try {
    AskExamQuestions(ui, data, run, answered);
  } catch (const QuitRequest&) {
    // A window closed in the exam keeps the answers given; the exam counts as ended.
    run.endedEarly = true;
    saver.Save(run.answers, RecordOf(run, ui.screen));
    throw;
  }
  const ExamRecord record = RecordOf(run, ui.screen);
  saver.Save(run.answers, record);
  const ExamHistory history = ReadExamHistory(data);
  const std::vector<ComplexShare> breakdown = ExamBreakdown(data, run);
  // The result and the review take turns until "OK".
  while (ShowExamResult(ui, record, run, breakdown, history, HasReview(run)) ==
         ResultChoice::kReview) {
    ReviewExam(ui, data, run);
  }
}

}  // namespace drill
