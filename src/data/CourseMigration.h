// Installing a revised course into a trainee's data folder: every count moves
// to the same question in the new bank, and the catalogue choices stay with
// the entries whose key is unchanged. The trainer's start does it for the
// user's own folder, `drill-bank migrate` for any folder a teacher names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SafeFile.h"

namespace drill {

// A question as migration compares it: its code and its text, trimmed (code
// page 437), and its whole record after the two reserved bytes.
struct BankQuestion {
  std::string code;
  std::string text;  // the question lines joined by line ends
  std::string record;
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

// What the trainee is told of a new edition: how many questions of it were
// changed (found in the old bank with another record), are new, or fell away.
struct CourseChanges {
  int changed = 0, added = 0, dropped = 0;
  bool operator==(const CourseChanges&) const = default;
};

// "3 Fragen geändert, 1 neu, 0 entfallen" (one question in the singular).
std::string ChangesText(const CourseChanges& changes);

struct MigrateResult {
  std::vector<std::string> report;  // what was matched and what was dropped, and why
  std::string error;                // empty when the folder holds the new course
  CourseChanges changes;
};

// The notice that an update leaves in the folder for the main menu, shown
// once: aktualisiert.txt, its edition, the three counts, and whether the
// trainee has seen it.
inline constexpr char kUpdateNoticeFile[] = "aktualisiert.txt";
struct UpdateNotice {
  std::string edition;
  CourseChanges changes;
  bool shown = false;
};
std::string UpdateNoticeBytes(const UpdateNotice& notice);
std::optional<UpdateNotice> ParseUpdateNotice(std::string_view bytes);

// The new folder is prepared under the data folder's name with this after it;
// a migration killed in the middle leaves it behind.
inline constexpr char kStagedFolderSuffix[] = ".migration.tmp";

// What a migration killed in the middle left beside `data`: the old contents
// after the exchange, or a new folder before it (removed: the folder still
// holds the old course, and the next migration begins anew), or, where the
// exchange takes two moves (Windows, the browser), the new folder while the
// data folder's own name is empty (moved into place: it is whole). Returns the
// line to tell, empty when there was nothing.
std::string ClearMigrationLeftovers(const std::filesystem::path& data,
                                    const FileSystem& files = {});

// The same for the folder a path names, through a link to it too; first of
// all in every migration, even one that is then refused.
void ClearLeftoversOf(const std::filesystem::path& data, const FileSystem& files = {});

struct MigrateOptions {
  // The update notice for the main menu goes into the new folder with it.
  std::optional<std::string> noticeEdition;
};

// Puts the built course `course` into the data folder `data` with the trainee's
// progress carried over: stat.dat and stand.lek, stand.the, stand.kpx by the
// matches above, the catalogue marks (and the star of a lesson done) of every
// entry whose key stands once in both, and every file that is not the course's
// (timer.log, pruefung.log, the trainee's own) as it is. A save of the trainer
// that a kill interrupted is finished first (`said` gets its line). The new
// folder is written whole beside `data` and exchanged with it in one step, so
// that an error or a crash leaves the folder as it was or complete; a progress
// file that cannot be read stops it before anything is written. `files` sees
// every step (a fault hook for tests).
MigrateResult MigrateDataFolder(const std::filesystem::path& data,
                                const std::filesystem::path& course, const FileSystem& files = {},
                                const MigrateOptions& options = {}, std::string* said = nullptr);

}  // namespace drill
