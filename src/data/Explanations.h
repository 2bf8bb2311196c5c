// The explanations of a course, erlaeut.asc: beside frage.asc, one fixed record
// for each of its questions, in the same order. frage.asc, index.dat and the
// progress files know nothing of it, so an older data folder without it simply
// has no explanations and every tool that reads the bank is unaffected.
//
// A record is plain text in code page 437, so that an editor shows it:
//   the question's IndexCode (10 characters), a blank, the number of lines
//   ("0" … "8"), CR LF, then 8 lines of 70 characters, each filled with blanks
//   and ending in CR LF.
// The IndexCode ties the record to its question: a file that belongs to another
// bank is found out at the first question, not shown with the wrong one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drill {

inline constexpr char kExplanationFileName[] = "erlaeut.asc";

struct ExplanationRecord {
  static constexpr int kLines = 8;
  static constexpr int kWidth = 70;
  static constexpr int kHeadSize = 10 + 1 + 1 + 2;  // code, blank, count, CR LF
  static constexpr int kLineSize = kWidth + 2;
  static constexpr int kSize = kHeadSize + kLines * kLineSize;
};

// After "Lösung" the quiz shows an explanation in the question area's rows
// below the question's text, so that the crossed answers stay in sight: beside
// a question of n lines there is room for kExplanationLinesBeside − n lines.
// A longer one takes the question's place; the course tool warns of it.
inline constexpr int kExplanationLinesBeside = 8;
constexpr bool ExplanationFitsBeside(int questionLines, int explanationLines) {
  return questionLines + explanationLines <= kExplanationLinesBeside;
}

// One question's explanation: its lines in code page 437, trailing blanks
// dropped; empty for a question without one.
using Explanation = std::vector<std::string>;

// The explanation of one question and the IndexCode it belongs to (as stored).
struct ExplainedQuestion {
  std::string code;
  Explanation lines;
};

// The file's bytes, one record for each question in order. Longer texts are cut
// (the course tool refuses them before).
std::string ExplanationFileBytes(const std::vector<ExplainedQuestion>& questions);

// The records of the file, or nullopt with the reason (German) when the bytes
// are not such a file: a length that is no whole number of records, more than
// `questions` or fewer, a broken head or line end. The codes are compared only
// when a question is asked (ExplanationOf).
std::optional<std::vector<ExplainedQuestion>> ParseExplanationFile(std::string_view bytes,
                                                                   int questions,
                                                                   std::string* reason);

// The explanations of a run, read once: the file's bytes, whose records are
// taken apart only when their question asks, so that the first panel of a run
// costs one read. `trouble` is why there are none (the file is missing,
// unreadable or damaged); it is told once.
struct ExplanationTable {
  bool loaded = false;
  std::string path;     // the file's full path, for the messages
  std::string bytes;    // whole records, one for each question; empty when there are none
  Explanation current;  // the lines of the question asked last
  std::string trouble;  // the stderr line (UTF-8)
  bool told = false;
};

// Reads `dataPath` + erlaeut.asc into the table, through the same reader as
// every data file, for a bank of `questions` questions.
void LoadExplanations(ExplanationTable& table, const std::string& dataPath, int questions);

// The explanation of question `number`, whose IndexCode (as stored) is `code`;
// empty when it has none. A broken record, or one of another code (the file
// belongs to another bank), drops the table and sets its trouble.
const Explanation& ExplanationOf(ExplanationTable& table, int number, const std::string& code);

struct LearningData;
// The explanation of question `number`, loaded as the current question: the
// table is read at the first question that asks for it, and a trouble with the
// file goes out once as a notice of the data's events.
const Explanation& QuestionExplanation(LearningData& data, int number);

}  // namespace drill
