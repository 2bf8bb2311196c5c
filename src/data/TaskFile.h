// The tasks of a course, aufgaben.dat: beside frage.asc, which holds each
// task's record (its IndexCode and its text, no answers), so that the index,
// the catalogues, the statistics and every progress file count a task like a
// question. This file holds what only a task has: its kind and its lines.
//
// Plain text in code page 437, CR LF:
//   DRILL-AUFGABEN 1 COUNT        COUNT: the questions of frage.asc
//   NUMBER CODE KIND LINES        for each task, in the order of frage.asc:
//   ... LINES lines ...           its record's number and IndexCode, its kind
//                                 (rechnen, zuordnung, reihenfolge), its lines
// The count and the codes tie the file to its bank: a file of another bank is
// found out when it is read, and its tasks are then unavailable, never shown
// with the wrong record.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Task.h"

namespace drill {

inline constexpr char kTaskFileName[] = "aufgaben.dat";

// One task as the file holds it.
struct StoredTask {
  int number = 0;    // its record in frage.asc (1-based)
  std::string code;  // its IndexCode, trailing blanks dropped
  TaskKind kind = TaskKind::kCalculation;
  std::vector<std::string> lines;
};

std::string TaskFileBytes(const std::vector<StoredTask>& tasks, int questions);

// The tasks of the file, or nullopt with the reason (German) when the bytes are
// not such a file or not one of a bank of `questions` questions.
std::optional<std::vector<StoredTask>> ParseTaskFile(std::string_view bytes, int questions,
                                                     std::string* reason);

// Whether a record of frage.asc is a task's: it has no answer at all, which no
// question of a course may lack.
struct QuestionBank;
bool RecordIsTask(const QuestionBank& bank);

// The tasks of a run, read once.
struct TaskTable {
  bool loaded = false;
  std::map<int, StoredTask> stored;  // by record number
  std::map<int, Task> tasks;         // the readable ones, by record number
  std::string trouble;               // the stderr line (UTF-8) when the file is missing or broken
  bool told = false;
};

// Reads `dataPath` + aufgaben.dat into the table for a bank of `questions`.
void LoadTasks(TaskTable& table, const std::string& dataPath, int questions);

struct LearningData;
// The task of record `number`, loaded as the current question, or nullptr when
// the record is a question, or a task that cannot be shown (no file, a file of
// another bank, lines the trainer cannot read). The file is read at the first
// record that asks; its trouble goes out once as a notice of the data's events.
const Task* CurrentTask(LearningData& data, int number);
// Whether the current record (`number`) can be asked: a question, or a task
// that CurrentTask gives.
bool Askable(LearningData& data, int number);

}  // namespace drill
