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

// The exam is over: its answers are added to the counts of stat.dat and its
// line to pruefung.log (of at most kExamLogLimit lines), both files as one
// change through the journal. A stat.dat or log that is
// there but cannot be read (or a damaged log) is left as it is and told; the
// other file is still written. True when everything was written.
bool SaveExam(LearningData& data, const std::vector<ExamAnswer>& answers, const ExamRecord& record);

// The mark on the chambers' 100-point scale, 1 … 6, and its name (UTF-8).
int MarkOf(int points);
const char* MarkName(int mark);
// 100 / questions points a right answer, rounded to whole points (halves up).
int PointsOf(int right, int questions);
inline constexpr int kPassPoints = 50;

}  // namespace drill
