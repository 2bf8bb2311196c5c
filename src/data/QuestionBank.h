// The question bank frage.asc: fixed records read one at a time into the current
// question, and the question index index.dat written from it.
#pragma once

#include <array>
#include <string>

#include "data/SafeFile.h"

namespace drill {

// One record of frage.asc. Every text field is filled to its width with blanks.
struct QuestionRecord {
  static constexpr int kSize = 2642;
  static constexpr int kIndexCodeOffset = 2;  // after 2 reserved bytes
  static constexpr int kIndexCodeWidth = 10;
  static constexpr int kTextOffset = 12;
  static constexpr int kTextLines = 10;
  static constexpr int kLineWidth = 75;
  static constexpr int kAnswersOffset = 762;
  static constexpr int kAnswerSize = 376;
  static constexpr int kAnswerSlots = 5;
  static constexpr int kAnswerLines = 5;
  // The marker and the first answer line together.
  static constexpr int kHeadLineWidth = 76;

  // Question line 1 … 10.
  static constexpr int TextLineOffset(int line) { return kTextOffset + kLineWidth * (line - 1); }
  // Answer block 1 … 5; its first byte is the marker.
  static constexpr int AnswerOffset(int slot) { return kAnswersOffset + kAnswerSize * (slot - 1); }
  // Line 1 is the head line (marker first), lines 2 … 5 the continuation lines.
  static constexpr int AnswerLineOffset(int slot, int line) {
    return AnswerOffset(slot) + (line == 1 ? 0 : 1 + kLineWidth * (line - 1));
  }
  static constexpr int AnswerLineWidth(int line) { return line == 1 ? kHeadLineWidth : kLineWidth; }

  std::array<char, kSize> bytes{};
};

static_assert(QuestionRecord::TextLineOffset(QuestionRecord::kTextLines + 1) ==
              QuestionRecord::kAnswersOffset);
static_assert(QuestionRecord::AnswerLineOffset(1, 5) + QuestionRecord::kLineWidth ==
              QuestionRecord::AnswerOffset(2));
static_assert(QuestionRecord::AnswerOffset(QuestionRecord::kAnswerSlots + 1) ==
              QuestionRecord::kSize);

// The fields of one record as stored: code page 437, each at its full width.
// Entry 0 of the 1-based tables is unused, as in the current question.
struct QuestionFields {
  std::string IndexCode;                                          // 10 characters
  std::array<std::string, QuestionRecord::kTextLines + 1> Lines;  // 1 … 10
  std::array<std::array<std::string, QuestionRecord::kAnswerLines + 1>,
             QuestionRecord::kAnswerSlots + 1>
      Answers;  // [1 … 5][1 … 5], line 1 the head line with its marker
};

QuestionFields DecodeRecord(const QuestionRecord& record);
// Fills every field to its width with blanks (longer texts are cut).
QuestionRecord EncodeRecord(const QuestionFields& fields);

inline constexpr char kBankFileName[] = "frage.asc";
inline constexpr char kIndexFileName[] = "index.dat";

// The bank and the question loaded last. Entry 0 of the 1-based tables is unused,
// so that question line i is QuestionLines[i] and answer slot k, line l is
// AnswerLines[k][l]. All texts are code page 437.
struct QuestionBank {
  // The per-question tables have room for question numbers up to 1200.
  static constexpr int kMaxQuestions = 1200;

  // Put in front of every data file name; empty for the current folder.
  std::string DataPath;
  int QuestionCount = 0;

  std::string CurrentIndexCode;                                           // 10 characters
  std::array<std::string, QuestionRecord::kTextLines + 1> QuestionLines;  // 1 … 10
  std::array<std::array<std::string, QuestionRecord::kAnswerLines + 1>,
             QuestionRecord::kAnswerSlots + 1>
      AnswerLines;                                                  // [1 … 5][1 … 5]
  std::array<int, QuestionRecord::kAnswerSlots + 1> AnswerMarks{};  // 1 … 5, 0 or 1
};

std::string BankPath(const QuestionBank& bank);
std::string IndexPath(const QuestionBank& bank);

// What CountQuestions found of frage.asc.
struct BankSize {
  bool readable = false;
  long records = 0;  // whole records in the file
};

// Sets QuestionCount from the length of frage.asc: whole records less one (the
// last whole record is never asked), at least 0 and at most kMaxQuestions.
// A missing or unreadable bank counts 0 and is never created.
BankSize CountQuestions(QuestionBank& bank);

// Loads question `number` into the current question and clears the marks. A
// number outside 1 … QuestionCount, or a failed read, leaves a blank question
// (every marker blank) and returns false.
bool LoadQuestion(QuestionBank& bank, int number);

// What WriteIndex did, and why it failed (German, or the system's reason).
struct IndexWrite {
  std::string failure;  // empty when the index was written
  explicit operator bool() const { return failure.empty(); }
};

// Writes index.dat anew: the IndexCode of each question, as stored, with CR LF.
// Fails when a question could not be read or the file could not be written;
// the old index.dat then stays as it was.
IndexWrite WriteIndex(QuestionBank& bank, const FileSystem& files = {});

}  // namespace drill
