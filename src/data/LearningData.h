// The learning data of one run: the bank with the current question, the list the
// quiz works through, the counts of stat.dat, the catalogue being worked on and
// what was chosen from it. Every data operation takes this, and nothing of the
// screen: what the user must see goes out through its events.
#pragma once

#include <string>
#include <utility>

#include "data/Catalogue.h"
#include "data/DataEvents.h"
#include "data/Explanations.h"
#include "data/LearningList.h"
#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "data/SafeFile.h"
#include "data/TaskFile.h"

namespace drill {

struct LearningData {
  // `events` must outlive the data; without them the lines are only collected.
  explicit LearningData(std::string dataPath = "", DataEvents* events = nullptr)
      : events_(events != nullptr ? events : &collected_) {
    bank.DataPath = std::move(dataPath);
  }
  LearningData(const LearningData&) = delete;
  LearningData& operator=(const LearningData&) = delete;

  DataEvents& Events() { return *events_; }
  // The file name under DataPath.
  std::string PathOf(std::string_view fileName) const {
    return bank.DataPath + std::string(fileName);
  }

  // The bank also holds DataPath, the prefix of every data file name, the
  // QuestionCount and the current question.
  QuestionBank bank;
  // The types are named in full, as the members bear the names of their types.
  // The list a rebuild or a state file fills; the quiz menu hands a copy of it
  // to the quiz.
  drill::LearningList LearningList{};
  drill::AnswerStats AnswerStats{};
  drill::CatalogueTable CatalogueTable{};
  // The bytes of the table's file beyond its 301 entries, written back behind them.
  std::string CatalogueOverflow;
  // The catalogue in the table when its file was there but could not be read:
  // its empty table is never written over the file.
  std::string UnreadCatalogue;
  std::string SelectedKeys;  // the chosen Keys, each followed by "/"
  LessonPositions SelectedPositions{};
  // The explanations of erlaeut.asc, read when the first is asked for.
  ExplanationTable explanations;
  // The tasks of aufgaben.dat, read when the first task is asked.
  TaskTable tasks;
  // Every data file is written through this; tests make writes fail here.
  FileSystem files;
  // Whether the run has told that an earlier save is still not finished.
  bool pendingSaveTold = false;

 private:
  CollectedEvents collected_;
  DataEvents* events_;
};

}  // namespace drill
