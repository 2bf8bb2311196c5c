// The exam's files: pruefung.log, one line for every exam that was finished or
// ended early, and the exam's answers added to stat.dat. The log is written
// whole like every other data file; a log that cannot be read, or that holds a
// line which is no exam, shows no history and is never written over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ProgressFiles.h"

namespace drill {

struct LearningData;

inline constexpr char kExamLogFile[] = "pruefung.log";
// The newest exams the log keeps, the oldest lines going first: about half a
// megabyte, far below what a reader refuses, so the log and the journal of an
// exam's save stay readable however many exams follow.
inline constexpr size_t kExamLogLimit = 10000;

// One exam: when it ended, its size, the right answers, the points and mark it
// earned, how long it took and whether it was ended before its last question.
struct ExamRecord {
  std::string date;  // dd.mm.yyyy
  std::string time;  // hh:mm:ss
  int questions = 0;
  int right = 0;
  int points = 0;
  int mark = 6;  // 1 "sehr gut" … 6 "ungenügend"
  int seconds = 0;
  bool endedEarly = false;
  bool operator==(const ExamRecord&) const = default;
};

// "01.06.2026;10:00:00;30;24;80;3;befriedigend;1234;abgebrochen\r\n" (the last
// field only for an exam ended early). The mark's name is code page 437.
std::string ExamLogLine(const ExamRecord& record);
// Every line of a log, or nullopt when a line is not one that ExamLogLine makes.
std::optional<std::vector<ExamRecord>> ParseExamLog(std::string_view bytes);

// The log as the result panel shows it.
struct ExamHistory {
  bool readable = true;  // false: missing is readable, damaged or unreadable is not
  std::vector<ExamRecord> records;
};
ExamHistory ReadExamHistory(LearningData& data);

// One answer of an exam, by question number.
struct ExamAnswer {
  int question = 0;
  bool right = false;
};

// An exam's saves: one after each answer, so that a kill or a closed tab
// loses at most the answer being given, and one at its end. Each adds the
// answers not yet counted to stat.dat and writes the exam's line of
// pruefung.log (of at most kExamLogLimit lines) in place of the line its
// previous save wrote, both files as one change through the journal: the log
// holds one line for the exam however often it was saved. A stat.dat or log
// that is there but cannot be read (or a damaged log) is left as it is and
// told once an exam: an unreadable stat.dat is not read again in the exam, so
// its answers go uncounted. Answers whose save failed are counted by the next.
class ExamSaver {
 public:
  explicit ExamSaver(LearningData& data) : data_(data) {}
  // `answers` are all of the exam's so far; true when everything was written.
  bool Save(const std::vector<ExamAnswer>& answers, const ExamRecord& record);

 private:
  bool AddCounts(const std::vector<ExamAnswer>& answers, std::vector<WholeFile>& files);
  std::optional<std::string> NewLog(const ExamRecord& record);

  LearningData& data_;
  size_t counted_ = 0;     // the answers in stat.dat
  std::string line_;       // the line the last save wrote, "" before the first
  bool statKept_ = false;  // stat.dat could not be read: left as it is
  bool logTold_ = false;   // an unreadable log was told
};

// An exam saved once, at its end.
bool SaveExam(LearningData& data, const std::vector<ExamAnswer>& answers, const ExamRecord& record);

// The mark on the chambers' 100-point scale, 1 … 6, and its name (UTF-8).
int MarkOf(int points);
const char* MarkName(int mark);
// 100 / questions points a right answer, rounded to whole points (halves up).
int PointsOf(int right, int questions);
inline constexpr int kPassPoints = 50;

}  // namespace drill
