// Building the learning list from the marks of a catalogue: every question whose
// index code falls under a chosen key, in ascending question number, with its
// counts from stat.dat. The types of the list are in ProgressFiles.h.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/Catalogue.h"
#include "data/DataEvents.h"
#include "data/ProgressFiles.h"

namespace drill {

struct LearningData;

// SelectedPositions: the positions (0 … 40) of the chosen lessons as digits,
// in ascending order; the places after them are empty.
inline constexpr int kPositionPlaces = kLastLessonWithFile + 1;
using LessonPositions = std::array<std::string, kPositionPlaces>;

// The test of a question against SelectedKeys: a question is selected when the
// first k characters of its index code (k = 1 … 10; the whole code when it is
// shorter), filled up with "x" to 10 characters and followed by "/", occur
// anywhere in SelectedKeys.
class KeyMatcher {
 public:
  explicit KeyMatcher(std::string_view selectedKeys);
  bool Selects(std::string_view indexCode) const;

 private:
  // Every text that is formed is 11 characters ending in "/", so it occurs in
  // the keys exactly when it is one of the 11-character pieces that end at a
  // "/" there: a set lookup instead of a search through all the keys.
  std::unordered_set<std::string> windows_;
};

// The text tried for prefix length k: "AB" and 3 give "ABxxxxxxxx/".
std::string KeyCandidate(std::string_view indexCode, int k);

// The index code of each question 1 … QuestionCount (entry 0 unused), each line
// read as one field. When index.dat is missing or has fewer lines than there are
// questions, the codes are taken from frage.asc instead and index.dat is written
// anew from them (a failure to write is only noted on stderr).
std::vector<std::string> IndexCodes(LearningData& data);
// The same codes for a screen that only looks: from index.dat, or from frage.asc
// when the index is missing or short, and no file is written.
std::vector<std::string> ReadIndexCodes(const LearningData& data);

// Rebuilds the LearningList from SelectedKeys, telling its progress; with
// `fillPositions`, SelectedPositions becomes the chosen positions 0 … 40 of the
// CatalogueTable. An empty result is told as NothingSelected.
void RebuildLearningList(LearningData& data, ProgressStyle style, bool fillPositions);

// "Wiederholen": the list from the marks of themen.dat, always built afresh.
void RepeatTopics(LearningData& data);

}  // namespace drill
