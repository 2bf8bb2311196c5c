#include "data/CourseMigration.h"

#include <cerrno>
#include <map>
#include <system_error>

#include "base/Cp437.h"
#include "data/Catalogue.h"
#include "data/CourseEdition.h"
#include "data/ExamLog.h"
#include "data/Explanations.h"
#include "data/Journal.h"
#include "data/ProgressFiles.h"
#include "data/QuestionBank.h"
#include "data/TaskFile.h"

namespace drill {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStateFiles[] = {kLessonStateFile, kTopicStateFile, kComplexStateFile};
constexpr const char* kCatalogues[] = {kLessonCatalogue, kTopicCatalogue, kComplexCatalogue};
constexpr const char* kLogoFile = "logo.bld";
// Where the exchange takes two moves, the old folder waits under this name
// between them (as ExchangeFolders does it on Windows).
constexpr const char* kAsideSuffix = ".alt.tmp";

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// --- matching questions ---

std::map<std::string, int> Tally(const std::vector<BankQuestion>& questions,
                                 std::string BankQuestion::*field) {
  std::map<std::string, int> counts;
  for (const BankQuestion& q : questions) {
    if (!(q.*field).empty()) ++counts[q.*field];
  }
  return counts;
}

int CountOf(const std::map<std::string, int>& counts, const std::string& key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

std::string CodeReason(const std::string& code, const std::map<std::string, int>& old,
                       const std::map<std::string, int>& now) {
  if (code.empty()) return "sie hat keinen Indexcode";
  if (CountOf(old, code) > 1) return "ihr Indexcode steht mehrfach in der alten Fassung";
  if (CountOf(now, code) == 0) return "ihr Indexcode fehlt in der neuen Fassung";
  return "ihr Indexcode steht mehrfach in der neuen Fassung";
}

std::string TextReason(const std::string& text, const std::map<std::string, int>& now) {
  if (text.empty()) return "sie hat keinen Fragetext";
  if (CountOf(now, text) == 0) return "ihr Fragetext fehlt in der neuen Fassung";
  return "ihr Fragetext ist nicht eindeutig";
}

}  // namespace

std::vector<QuestionMatch> MatchQuestions(const std::vector<BankQuestion>& old,
                                          const std::vector<BankQuestion>& now) {
  const auto oldCodes = Tally(old, &BankQuestion::code);
  const auto newCodes = Tally(now, &BankQuestion::code);
  std::map<std::string, int> newByCode, newByText;
  for (size_t j = 0; j < now.size(); ++j) newByCode[now[j].code] = static_cast<int>(j);
  std::vector<QuestionMatch> matches(old.size());
  std::vector<bool> taken(now.size());
  for (size_t i = 0; i < old.size(); ++i) {
    const std::string& code = old[i].code;
    if (code.empty() || CountOf(oldCodes, code) != 1 || CountOf(newCodes, code) != 1) continue;
    const int j = newByCode[code];
    matches[i] = {MatchKind::kCode, j + 1, ""};
    taken[j] = true;
  }
  // The texts only of what is left, so that a question matched by its code
  // takes no text away from the others.
  std::vector<BankQuestion> oldLeft, newLeft;
  for (size_t i = 0; i < old.size(); ++i) {
    if (matches[i].kind == MatchKind::kDropped) oldLeft.push_back(old[i]);
  }
  for (size_t j = 0; j < now.size(); ++j) {
    if (taken[j]) continue;
    newLeft.push_back(now[j]);
    newByText[now[j].text] = static_cast<int>(j);
  }
  const auto oldTexts = Tally(oldLeft, &BankQuestion::text);
  const auto newTexts = Tally(newLeft, &BankQuestion::text);
  for (size_t i = 0; i < old.size(); ++i) {
    if (matches[i].kind != MatchKind::kDropped) continue;
    const std::string why = CodeReason(old[i].code, oldCodes, newCodes);
    const std::string& text = old[i].text;
    if (!text.empty() && CountOf(oldTexts, text) == 1 && CountOf(newTexts, text) == 1) {
      matches[i] = {MatchKind::kText, newByText[text] + 1, why};
    } else {
      matches[i] = {MatchKind::kDropped, 0, why + ", und " + TextReason(text, newTexts)};
    }
  }
  return matches;
}

namespace {

// --- reading the folders ---

// Everything that goes wrong stops the migration before anything is written.
struct Failure {
  std::string message;
};

std::string BytesOf(const fs::path& file) {
  FileRead read = ReadFile(Utf8Of(file));
  if (!read.bytes) throw Failure{Utf8Of(file) + ": " + read.Reason()};
  return std::move(*read.bytes);
}

// The bank read whole, its questions as the matching compares them.
std::vector<BankQuestion> ReadBank(const fs::path& dir) {
  const std::string bank = BytesOf(dir / kBankFileName);
  const long records = static_cast<long>(bank.size() / QuestionRecord::kSize);
  const long count = std::min<long>(records - 1, QuestionBank::kMaxQuestions);
  std::vector<BankQuestion> questions;
  for (long n = 1; n <= count; ++n) {
    const std::string_view record =
        std::string_view(bank).substr((n - 1) * QuestionRecord::kSize, QuestionRecord::kSize);
    BankQuestion q{TrimRight(std::string(record.substr(QuestionRecord::kIndexCodeOffset,
                                                       QuestionRecord::kIndexCodeWidth))),
                   "", std::string(record.substr(QuestionRecord::kIndexCodeOffset))};
    std::vector<std::string> lines;
    for (int line = 1; line <= QuestionRecord::kTextLines; ++line) {
      lines.push_back(TrimRight(std::string(
          record.substr(QuestionRecord::TextLineOffset(line), QuestionRecord::kLineWidth))));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (size_t l = 0; l < lines.size(); ++l) q.text += (l ? "\n" : "") + lines[l];
    questions.push_back(std::move(q));
  }
  return questions;
}

std::optional<std::string> FolderTrouble(const fs::path& folder) {
  std::error_code error;
  const auto status = fs::status(folder, error);
  if (status.type() == fs::file_type::not_found) return "der Ordner fehlt";
  if (error) return "nicht lesbar: " + error.message();
  if (!fs::is_directory(status)) return "ist kein Ordner";
  return std::nullopt;
}

bool IsLessonFile(const std::string& name) {
  const std::string prefix = "lektion.";
  return name.size() > prefix.size() && name.starts_with(prefix) &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

bool IsProgressFile(const std::string& name) {
  if (name == kStatFileName) return true;
  for (const char* state : kStateFiles) {
    if (name == state) return true;
  }
  return false;
}

// A file that comes with a course, and so is replaced by the new one's; the
// notice of the last update is replaced by this one's.
bool IsCourseFile(const std::string& name) {
  if (name == kBankFileName || name == kIndexFileName || name == kExplanationFileName ||
      name == kLogoFile || name == kYearFile || name == kTaskFileName || name == kCourseFile ||
      name == kUpdateNoticeFile || IsLessonFile(name))
    return true;
  for (const char* catalogue : kCatalogues) {
    if (name == catalogue) return true;
  }
  return IsProgressFile(name);
}

// A temporary that a write of the trainer or a tool left behind: the name of
// one of their files with ".tmp" after it. A trainee's own "*.tmp" is no such.
bool IsTemporary(const std::string& name) {
  constexpr std::string_view kEnd = ".tmp";
  if (!name.ends_with(kEnd)) return false;
  const std::string file = name.substr(0, name.size() - kEnd.size());
  return IsCourseFile(file) || file == kTimeLogFile || file == kJournalFile || file == kExamLogFile;
}

// The names of the folder's entries; anything but a regular file is refused,
// since the migration could not carry it over whole.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator item(dir, error), end; !error && item != end; item.increment(error)) {
    const std::string name = Utf8Of(item->path().filename());
    if (IsTemporary(name)) continue;  // left by an interrupted write, never data
    if (!item->is_regular_file(error) || item->is_symlink(error)) {
      throw Failure{Utf8Of(item->path()) +
                    " ist keine Datei; eine Migration übernimmt nur Dateien"};
    }
    names.push_back(name);
  }
  if (error) throw Failure{"der Ordner " + Utf8Of(dir) + " ist nicht lesbar: " + error.message()};
  return names;
}

// --- carrying the progress over ---

void CheckRead(ReadStatus status, const fs::path& file) {
  if (status == ReadStatus::kComplete || status == ReadStatus::kMissing) return;
  const char* what = status == ReadStatus::kUnreadable ? "nicht lesbar" : "beschädigt";
  throw Failure{Utf8Of(file) + " ist " + std::string(what) +
                "; ohne es ginge ein Lernstand verloren"};
}

std::string Counts(const AnswerCounts& counts) {
  return std::to_string(counts.Right) + " richtig, " + std::to_string(counts.Wrong) + " falsch";
}

std::string StatsBytes(const fs::path& data, const std::vector<QuestionMatch>& matches,
                       std::vector<std::string>& report) {
  AnswerStats old{}, now{};
  CheckRead(ReadAnswerStats(Utf8Of(data / kStatFileName), old), data / kStatFileName);
  for (size_t i = 0; i < matches.size() && i + 1 < old.size(); ++i) {
    if (matches[i].number != 0) {
      now[matches[i].number] = old[i + 1];
    } else if (old[i + 1] != AnswerCounts{}) {
      report.push_back(std::string(kStatFileName) + ": die Zählungen von Frage " +
                       std::to_string(i + 1) + " (" + Counts(old[i + 1]) + ") entfallen");
    }
  }
  return AnswerStatsBytes(now);
}

std::string StateBytes(const fs::path& data, const char* name,
                       const std::vector<QuestionMatch>& matches,
                       std::vector<std::string>& report) {
  LearningList old{}, now{};
  const fs::path file = data / name;
  CheckRead(ReadStateFile(Utf8Of(file), old, static_cast<int>(matches.size())), file);
  int position = 1, dropped = 0;
  for (int p = 1; p < kTableRows && old[p].QuestionNumber != 0; ++p) {
    const int number = matches[old[p].QuestionNumber - 1].number;
    if (number == 0) {
      ++dropped;
      continue;
    }
    now[position++] = {old[p].RightCount, old[p].WrongCount, static_cast<int16_t>(number)};
  }
  if (dropped > 0) {
    report.push_back(std::string(name) + ": " + std::to_string(dropped) +
                     (dropped == 1 ? " Frage entfällt" : " Fragen entfallen") +
                     " aus der Lernliste");
  }
  return StateFileBytes(now);
}

std::map<std::string, int> KeyTally(const CatalogueTable& table, int count) {
  std::map<std::string, int> counts;
  for (int i = 0; i < count; ++i) ++counts[table[i].Key];
  return counts;
}

CatalogueLoad ReadCatalogue(const fs::path& file, CatalogueTable& table) {
  const CatalogueLoad load = ReadCatalogueFile(Utf8Of(file), table);
  if (load.unreadable) throw Failure{Utf8Of(file) + ": " + load.read.Reason()};
  return load;
}

// The new course's catalogue with the marks (and the lessons' stars) of the
// old entries whose key stands once in both.
std::string CatalogueWithMarks(const fs::path& data, const fs::path& course, const char* name,
                               std::vector<std::string>& report) {
  CatalogueTable old, now;
  const CatalogueLoad oldLoad = ReadCatalogue(data / name, old);
  const CatalogueLoad newLoad = ReadCatalogue(course / name, now);
  const auto oldKeys = KeyTally(old, oldLoad.count), newKeys = KeyTally(now, newLoad.count);
  std::map<std::string, int> newByKey;
  for (int k = 0; k < newLoad.count; ++k) newByKey[now[k].Key] = k;
  for (int o = 0; o < oldLoad.count; ++o) {
    const CatalogueEntry& entry = old[o];
    if (CountOf(oldKeys, entry.Key) == 1 && CountOf(newKeys, entry.Key) == 1) {
      CatalogueEntry& target = now[newByKey[entry.Key]];
      target.Mark = entry.Mark;
      if (entry.Name.ends_with('*') && !target.Name.ends_with('*')) target.Name += " *";
    } else if (entry.Chosen()) {
      report.push_back(std::string(name) + ": die Wahl von »" + Utf8(entry.Name) +
                       "« entfällt, denn ihr Schlüssel " + Utf8(entry.Key) +
                       (CountOf(newKeys, entry.Key) == 0 ? " fehlt in der neuen Fassung"
                                                         : " ist nicht eindeutig"));
    }
  }
  return CatalogueBytes(now, newLoad.count, newLoad.overflow);
}

// --- the report ---

std::string Named(int number, const BankQuestion& q) {
  return "Frage " + std::to_string(number) + " (" + (q.code.empty() ? "ohne Code" : Utf8(q.code)) +
         ")";
}

void ReportMatches(const std::vector<BankQuestion>& old, const std::vector<BankQuestion>& now,
                   const std::vector<QuestionMatch>& matches, std::vector<std::string>& report) {
  int byCode = 0, byText = 0, dropped = 0;
  for (size_t i = 0; i < matches.size(); ++i) {
    const QuestionMatch& m = matches[i];
    const std::string who = Named(static_cast<int>(i + 1), old[i]);
    if (m.kind == MatchKind::kCode) {
      ++byCode;
      if (m.number != static_cast<int>(i + 1)) {
        report.push_back(who + " ist jetzt Frage " + std::to_string(m.number));
      }
    } else if (m.kind == MatchKind::kText) {
      ++byText;
      report.push_back(who + " ist jetzt " + Named(m.number, now[m.number - 1]) +
                       ", nach dem Fragetext, denn " + m.reason);
    } else {
      ++dropped;
      report.push_back(who + " entfällt: " + m.reason);
    }
  }
  report.push_back(std::to_string(byCode + byText) + " Fragen übernommen (" +
                   std::to_string(byCode) + " nach dem Indexcode, " + std::to_string(byText) +
                   " nach dem Fragetext), " + std::to_string(dropped) + " entfallen, " +
                   std::to_string(static_cast<int>(now.size()) - byCode - byText) + " neu");
}

// --- writing ---

using Contents = std::map<std::string, std::string>;

CourseChanges ChangesOf(const std::vector<BankQuestion>& old, const std::vector<BankQuestion>& now,
                        const std::vector<QuestionMatch>& matches) {
  CourseChanges changes;
  int kept = 0;
  for (size_t i = 0; i < matches.size(); ++i) {
    if (matches[i].kind == MatchKind::kDropped) {
      ++changes.dropped;
      continue;
    }
    ++kept;
    if (old[i].record != now[matches[i].number - 1].record) ++changes.changed;
  }
  changes.added = static_cast<int>(now.size()) - kept;
  return changes;
}

Contents NewContents(const fs::path& data, const fs::path& course,
                     const std::vector<QuestionMatch>& matches, std::vector<std::string>& report) {
  Contents contents;
  for (const std::string& name : FilesIn(course)) {
    if (IsProgressFile(name) || name == kTimeLogFile || name == kUpdateNoticeFile) continue;
    contents[name] = BytesOf(course / name);
  }
  for (const char* name : kCatalogues) {
    contents[name] = CatalogueWithMarks(data, course, name, report);
  }
  contents[kStatFileName] = StatsBytes(data, matches, report);
  for (const char* name : kStateFiles) contents[name] = StateBytes(data, name, matches, report);
  // The trainee's own files (timer.log, pruefung.log) stay as they are.
  for (const std::string& name : FilesIn(data)) {
    if (!IsCourseFile(name)) contents[name] = BytesOf(data / name);
  }
  return contents;
}

std::string WriteFailure(const std::string& file, const WriteResult& result) {
  return file + " kann nicht geschrieben werden: " + result.Reason();
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

void RemoveAll(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// One move of a folder, seen by the fault hook as a rename to `to`.
int MoveFolder(const std::string& from, const std::string& to, const FileSystem& files) {
  if (const int fault = files.fault ? files.fault(to, FileStep::kRename) : 0) return fault;
  std::error_code error;
  fs::rename(SystemPath(from), SystemPath(to), error);
  return error.value();
}

// Where the system has no exchange in one rename (the browser), the old
// folder is moved aside and the new one into its place; a kill between the
// two leaves the new folder whole under `staged`, which the next start moves
// into place (ClearMigrationLeftovers).
int ExchangeByTwoMoves(const std::string& staged, const std::string& target,
                       const FileSystem& files) {
  const std::string aside = staged + kAsideSuffix;
  int error = MoveFolder(target, aside, files);
  if (error != 0) return error;
  error = MoveFolder(staged, target, files);
  if (error != 0) {
    MoveFolder(aside, target, {});
    return error;
  }
  return MoveFolder(aside, staged, files);
}

// Writes the new folder whole beside `target`, then exchanges the two in one
// rename; the old contents are removed after.
void Install(const std::string& target, const Contents& contents, const FileSystem& files) {
  const std::string staged = target + kStagedFolderSuffix;
  std::string said;
  const WriteResult made = WriteWholeFolder(
      staged,
      [&](const std::string& temporary) {
        for (const auto& [name, bytes] : contents) {
          const WriteResult written = WriteWholeFile(temporary + "/" + name, bytes, files);
          if (!written) {
            said = WriteFailure(target + "/" + name, written);
            return written;
          }
        }
        return WriteResult{};
      },
      files);
  if (!made) throw Failure{said.empty() ? WriteFailure(staged, made) : said};
  int error = ExchangeFolders(staged, target, files);
  if (error == ENOSYS) error = ExchangeByTwoMoves(staged, target, files);
  if (error != 0) {
    RemoveAll(SystemPath(staged));
    throw Failure{"der Ordner " + target +
                  " kann nicht ausgetauscht werden: " + WriteResult{error}.Reason()};
  }
  FlushFolder(Utf8Of(SystemPath(target).parent_path()), files);
  RemoveAll(SystemPath(staged));
}

}  // namespace

void ClearLeftoversOf(const fs::path& data, const FileSystem& files) {
  std::error_code missing;
  const fs::path found = fs::canonical(data, missing);
  ClearMigrationLeftovers(missing ? data : found, files);
}

std::string ChangesText(const CourseChanges& c) {
  return std::to_string(c.changed) + (c.changed == 1 ? " Frage" : " Fragen") + " geändert, " +
         std::to_string(c.added) + " neu, " + std::to_string(c.dropped) + " entfallen";
}

std::string UpdateNoticeBytes(const UpdateNotice& notice) {
  return "Fassung: " + notice.edition + "\r\ngeaendert: " + std::to_string(notice.changes.changed) +
         "\r\nneu: " + std::to_string(notice.changes.added) +
         "\r\nentfallen: " + std::to_string(notice.changes.dropped) +
         "\r\ngezeigt: " + (notice.shown ? "ja" : "nein") + "\r\n";
}

std::optional<UpdateNotice> ParseUpdateNotice(std::string_view bytes) {
  const std::vector<std::string_view> lines = SplitLines(bytes, 6);
  if (lines.size() != 5) return std::nullopt;
  UpdateNotice notice;
  const auto value = [&](size_t i, std::string_view key) -> std::optional<std::string> {
    if (!lines[i].starts_with(key)) return std::nullopt;
    return std::string(lines[i].substr(key.size()));
  };
  const auto count = [&](size_t i, std::string_view key, int& into) {
    const auto text = value(i, key);
    if (!text || text->empty() || text->size() > 5 ||
        text->find_first_not_of("0123456789") != std::string::npos)
      return false;
    into = std::stoi(*text);
    return true;
  };
  const auto edition = value(0, "Fassung: ");
  const auto shown = value(4, "gezeigt: ");
  if (!edition || !IsEdition(*edition) || !shown || (*shown != "ja" && *shown != "nein") ||
      !count(1, "geaendert: ", notice.changes.changed) ||
      !count(2, "neu: ", notice.changes.added) || !count(3, "entfallen: ", notice.changes.dropped))
    return std::nullopt;
  notice.edition = *edition;
  notice.shown = *shown == "ja";
  return notice;
}

std::string ClearMigrationLeftovers(const fs::path& data, const FileSystem& files) {
  const std::string target = Utf8Of(data);
  const std::string staged = target + kStagedFolderSuffix;
  const std::string aside = staged + kAsideSuffix;
  const bool stagedThere = Exists(SystemPath(staged));
  if (!stagedThere && !Exists(SystemPath(aside)) && !Exists(SystemPath(TemporaryPath(staged)))) {
    return "";
  }
  std::string said;
  if (stagedThere && !Exists(data)) {
    // Only between the two moves is the name empty, and then the new folder
    // is whole: it goes into place.
    if (MoveFolder(staged, target, files) != 0) return "";
    FlushFolder(Utf8Of(data.parent_path()), files);
    said =
        "drill: Die unterbrochene Aktualisierung des Kurses in " + target + " ist abgeschlossen.";
  }
  // Only with the data folder in its place: the one moved aside is the trainee's.
  if (!Exists(data)) return said;
  for (const std::string& left : {staged, TemporaryPath(staged), aside})
    RemoveAll(SystemPath(left));
  return said;
}

MigrateResult MigrateDataFolder(const fs::path& data, const fs::path& course,
                                const FileSystem& files, const MigrateOptions& options,
                                std::string* said) {
  MigrateResult result;
  ClearLeftoversOf(data, files);
  try {
    for (const fs::path& dir : {data, course}) {
      if (const auto trouble = FolderTrouble(dir)) throw Failure{Utf8Of(dir) + ": " + *trouble};
    }
    std::error_code error;
    const fs::path target = fs::canonical(data, error);
    if (error) throw Failure{Utf8Of(data) + ": " + error.message()};
    if (fs::equivalent(target, course, error)) {
      throw Failure{"der neue Kurs und der Datenordner sind derselbe Ordner"};
    }
    // A save of the trainer that a kill interrupted is finished before the
    // progress is read, as the trainer's own start would.
    std::string failed;
    const std::string journal = Utf8Of(target / kJournalFile);
    if (const WriteResult finished = FinishChange(journal, files, &failed, said); !finished) {
      throw Failure{"die unterbrochene Speicherung in " + Utf8Of(target) +
                    " lässt sich nicht abschließen: " + failed + ": " + finished.Reason()};
    }
    const auto old = ReadBank(target), now = ReadBank(course);
    const auto matches = MatchQuestions(old, now);
    ReportMatches(old, now, matches, result.report);
    Contents contents = NewContents(target, course, matches, result.report);
    result.changes = ChangesOf(old, now, matches);
    if (options.noticeEdition) {
      contents[kUpdateNoticeFile] = UpdateNoticeBytes({*options.noticeEdition, result.changes});
    }
    Install(Utf8Of(target), contents, files);
  } catch (const Failure& failure) {
    result.error = failure.message + "; der Datenordner bleibt, wie er war";
  }
  return result;
}

}  // namespace drill
