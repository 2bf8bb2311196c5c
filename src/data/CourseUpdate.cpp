#include "data/CourseUpdate.h"

#include <optional>
#include <string>

#include "data/CourseEdition.h"
#include "data/CourseMigration.h"
#include "data/QuestionBank.h"

namespace drill {
namespace fs = std::filesystem;
namespace {

std::string PathText(const fs::path& path) {
  return FullPath(Utf8Of(path));
}

// The user's folder's edition: its kurs.txt, or for a folder without one, the
// earliest edition of the bundled course when its bank is one of those the
// bundled course came with before it named its edition. nullopt when the
// folder holds another course (or one it cannot tell); `why` says so.
std::optional<CourseEdition> EditionOfFolder(const fs::path& user, const CourseEdition& bundled,
                                             const FileRead& own, std::string& why) {
  if (own.bytes) {
    std::string fault;
    auto edition = ParseCourseEdition(*own.bytes, &fault);
    if (!edition) why = PathText(user / kCourseFile) + ": " + fault;
    return edition;
  }
  if (own.fault != ReadFault::kMissing) {
    why = PathText(user / kCourseFile) + ": " + own.Reason();
    return std::nullopt;
  }
  const FileRead bank = ReadFile(Utf8Of(user / kBankFileName));
  if (!bank.bytes) {
    why = PathText(user / kBankFileName) + ": " + bank.Reason();
    return std::nullopt;
  }
  const std::string fingerprint = BankFingerprint(*bank.bytes);
  // Filled from this very edition by a drill that did not copy kurs.txt yet.
  if (fingerprint == bundled.fingerprint) return bundled;
  for (const std::string& earlier : bundled.earlier) {
    if (earlier == fingerprint) return CourseEdition{bundled.name, "", fingerprint, {}};
  }
  why = "die Fragen sind nicht die des mitgelieferten Kurses, und kurs.txt fehlt";
  return std::nullopt;
}

void Refuse(DataEvents& events, const fs::path& user, const std::string& why) {
  events.Notice("drill: Der Kurs in " + PathText(user) + " wird nicht aktualisiert (" + why +
                "); er bleibt, wie er ist.");
}

// The folder's own edition, where it named one.
std::string EarlierText(const std::string& edition) {
  return edition.empty() ? "" : " von der Fassung " + edition;
}

}  // namespace

UpdateOutcome UpdateFromBundledCourse(const fs::path& user, const fs::path& bundled,
                                      DataEvents& events, const FileSystem& files) {
  if (const std::string said = ClearMigrationLeftovers(user, files); !said.empty()) {
    events.Notice(said);
  }
  std::error_code error;
  if (!fs::is_directory(user, error)) return UpdateOutcome::kNothing;
  const FileRead offered = ReadFile(Utf8Of(bundled / kCourseFile));
  const FileRead own = ReadFile(Utf8Of(user / kCourseFile));
  // Nearly every start: the same kurs.txt in both.
  if (!offered.bytes || (own.bytes && *own.bytes == *offered.bytes)) return UpdateOutcome::kNothing;
  const std::optional<CourseEdition> next = ParseCourseEdition(*offered.bytes);
  if (!next) return UpdateOutcome::kNothing;
  std::string why;
  const std::optional<CourseEdition> now = EditionOfFolder(user, *next, own, why);
  if (!now) {
    Refuse(events, user, why);
    return UpdateOutcome::kRefused;
  }
  if (now->name != next->name) {
    Refuse(events, user,
           "er ist »" + now->name + "«, nicht der mitgelieferte »" + next->name + "«");
    return UpdateOutcome::kRefused;
  }
  const int order = CompareEditions(now->edition, next->edition);
  if (order == 0) {
    // Its bank is the bundled one's: it holds this edition, and says so from now on.
    if (!own.bytes) WriteWholeFile(Utf8Of(user / kCourseFile), *offered.bytes, files);
    return UpdateOutcome::kNothing;
  }
  if (order > 0) {
    Refuse(
        events, user,
        "er hat die Fassung " + now->edition + ", der mitgelieferte die frühere " + next->edition);
    return UpdateOutcome::kRefused;
  }
  MigrateOptions options;
  options.noticeEdition = next->edition;
  std::string said;
  const MigrateResult result = MigrateDataFolder(user, bundled, files, options, &said);
  if (!said.empty()) events.Notice(said);
  if (!result.error.empty()) {
    Refuse(events, user, result.error.substr(0, result.error.find("; der Datenordner bleibt")));
    return UpdateOutcome::kRefused;
  }
  events.Notice("drill: Der Kurs in " + PathText(user) + " wurde" + EarlierText(now->edition) +
                " auf die Fassung " + next->edition + " aktualisiert: " +
                ChangesText(result.changes) + ". Der Lernstand bleibt erhalten.");
  return UpdateOutcome::kUpdated;
}

}  // namespace drill
