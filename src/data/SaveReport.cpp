#include "data/SaveReport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/Catalogue.h"
#include "data/ExamLog.h"
#include "data/LearningData.h"

namespace drill {
namespace {

bool Reported(LearningData& data, const std::string& path, const WriteResult& result) {
  if (!result) data.Events().WriteFailed(path, FailedWriteLine(path, result));
  return static_cast<bool>(result);
}

// The folder of the data, as messages show it.
std::string DataFolder(const LearningData& data) {
  return FullPath(data.bank.DataPath.empty() ? "." : data.bank.DataPath);
}

// Tells, once in a run, why saves fail while an earlier one is not finished.
void TellPending(LearningData& data, const std::string& failed, const WriteResult& result) {
  if (data.pendingSaveTold) return;
  data.pendingSaveTold = true;
  data.Events().Notice("Eine frühere Speicherung in " + DataFolder(data) +
                       " ist noch nicht abgeschlossen (" + FullPath(failed) + ": " +
                       result.Reason() + "); bis dahin wird nichts gespeichert.");
}

// The line for a file not saved because an earlier save is not finished.
std::string PendingLine(const std::string& path) {
  return "Die Datei " + FullPath(path) +
         " konnte nicht gespeichert werden, weil eine frühere Speicherung nicht abgeschlossen "
         "ist; die alte Fassung bleibt erhalten.";
}

// Finishes a journal that stands before a single file is written; false (and
// told) while it cannot be.
bool NoChangeStanding(LearningData& data, const std::string& path) {
  std::string failed, said;
  const WriteResult finished = FinishChange(data.PathOf(kJournalFile), data.files, &failed, &said);
  if (!said.empty()) data.Events().Notice(said);
  if (finished) return true;
  TellPending(data, failed, finished);
  data.Events().WriteFailed(path, PendingLine(path));
  return false;
}

}  // namespace

void FinishEarlierSave(LearningData& data) {
  std::string said;
  FinishChange(data.PathOf(kJournalFile), data.files, nullptr, &said);
  if (!said.empty()) data.Events().Notice(said);
}

namespace {

// The first of the trainee's files that the change names.
std::string FirstFile(const FileChange& change) {
  if (!change.writes.empty()) return change.writes.front().path;
  return change.removals.empty() ? std::string() : change.removals.front();
}

}  // namespace

std::string FailedWriteLine(const std::string& path, const WriteResult& result) {
  return "Die Datei " + FullPath(path) + " konnte nicht gespeichert werden (" + result.Reason() +
         "); die alte Fassung bleibt erhalten.";
}

void ReportKeptUnread(LearningData& data, const std::string& path) {
  data.Events().WriteFailed(path, "Die Datei " + FullPath(path) +
                                      " wird nicht gespeichert, weil sie nicht gelesen werden "
                                      "konnte; sie bleibt, wie sie ist.");
}

bool SaveDataFile(LearningData& data, const std::string& path, std::string_view bytes) {
  if (!NoChangeStanding(data, path)) return false;
  return Reported(data, path, WriteWholeFile(path, bytes, data.files));
}

bool SaveDataChange(LearningData& data, const FileChange& change) {
  ChangeReport report;
  const WriteResult result = CommitChange(data.PathOf(kJournalFile), change, data.files, report);
  if (result) {
    for (const std::string& line : report.said) data.Events().Notice(line);
    return true;
  }
  ReportFailedChange(data, change, result, report);
  return false;
}

void ReportFailedChange(LearningData& data, const FileChange& change, const WriteResult& result,
                        const ChangeReport& report) {
  for (const std::string& line : report.said) data.Events().Notice(line);
  const std::string first = FirstFile(change);
  if (report.pending) {
    TellPending(data, report.failed, result);
    data.Events().WriteFailed(first, PendingLine(first));
    return;
  }
  if (report.failed == data.PathOf(kJournalFile)) {
    // Nothing is saved; the trainee knows the files, not the journal.
    data.Events().WriteFailed(first, "Die Datei " + FullPath(first) +
                                         " konnte nicht gespeichert werden (" +
                                         FullPath(report.failed) + ": " + result.Reason() +
                                         "); die alte Fassung bleibt erhalten.");
    return;
  }
  const bool removal = std::find(change.removals.begin(), change.removals.end(), report.failed) !=
                       change.removals.end();
  const std::string what =
      "Die Datei " + FullPath(report.failed) +
      (removal ? " konnte nicht gelöscht werden (" : " konnte nicht gespeichert werden (") +
      result.Reason() + ")";
  if (report.kept) {
    data.Events().SaveUnfinished(report.failed,
                                 what +
                                     "; die Speicherung ist nicht abgeschlossen, der nächste Start "
                                     "beendet sie.");
    return;
  }
  data.Events().WriteFailed(report.failed,
                            removal ? what + "." : what + "; die alte Fassung bleibt erhalten.");
}

bool AppendDataLine(LearningData& data, const std::string& path, std::string_view line) {
  if (!NoChangeStanding(data, path)) return false;
  return Reported(data, path, AppendLine(path, line, data.files));
}

void RemoveLeftovers(LearningData& data) {
  static constexpr const char* kWritten[] = {
      kStatFileName,    kLessonStateFile, kTopicStateFile,   kComplexStateFile,
      kLessonCatalogue, kTopicCatalogue,  kComplexCatalogue, kTimeLogFile,
      kExamLogFile,     kIndexFileName,   kJournalFile,
  };
  for (const char* name : kWritten) {
    const std::filesystem::path temporary = SystemPath(TemporaryPath(data.PathOf(name)));
    std::error_code error;
    // Only a file or a link: a folder under the name is not the program's.
    const auto status = std::filesystem::symlink_status(temporary, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
      std::filesystem::remove(temporary, error);
    }
  }
}

}  // namespace drill
