// Installing a revised course into a trainee's data folder: every count moves
// to the same question in the new bank, and the catalogue choices stay with
// the entries whose key is unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/SafeFile.h"

namespace drill::bank {

// A question as migration compares it: its code and its text, trimmed.
struct BankQuestion {
  std::string code;
  std::string text;  // the question lines joined by line ends
};

// How a question of the old bank was found in the new one.
enum class MatchKind { kCode, kText, kDropped };

struct QuestionMatch {
  MatchKind kind = MatchKind::kDropped;
  int number = 0;      // the question's number in the new bank; 0 when dropped
  std::string reason;  // why a question was matched by its text or dropped, in German
};

// For each old question (index 0 is question 1): by the IndexCode where it
// stands exactly once in each bank, else by the question text where that
// stands exactly once among the questions still unmatched in each bank.
std::vector<QuestionMatch> MatchQuestions(const std::vector<BankQuestion>& old,
                                          const std::vector<BankQuestion>& now);

struct MigrateResult {
  std::vector<std::string> report;  // what was matched and what was dropped, and why
  std::string error;                // empty when the folder holds the new course
};

// Puts the built course `course` into the data folder `data` with the trainee's
// progress carried over: stat.dat and stand.lek, stand.the, stand.kpx by the
// matches above, the catalogue marks (and the star of a lesson done) of every
// entry whose key stands once in both, and every file that is not the course's
// (timer.log) as it is. The new folder is written whole beside `data` and
// exchanged with it in one step, so that an error or a crash leaves the folder
// as it was or complete. `files` sees every step (a fault hook for tests).
MigrateResult MigrateDataFolder(const std::filesystem::path& data,
                                const std::filesystem::path& course, const FileSystem& files = {});

}  // namespace drill::bank
