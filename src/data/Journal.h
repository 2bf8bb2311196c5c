// A change of several data files made whole or not at all, even when the
// program is killed or the power fails in the middle: before anything is put in
// place, a journal names the new contents of every file; a start that finds a
// journal finishes its change before anything reads the files. Built on the
// crash-safe whole-file writes of SafeFile.h alone, so it holds on every system
// those hold on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SafeFile.h"

namespace drill {

// The journal, in the folder of the files it changes.
inline constexpr char kJournalFile[] = "drill.journal";

// The new contents of files and the files to remove, all in one folder; the
// removals come after the writes.
struct FileChange {
  std::vector<WholeFile> writes;
  std::vector<std::string> removals;  // paths
};

// The journal's bytes: a head line, then for each file its kind ("write" with
// the length of its contents, or "remove") and its name, the contents after
// the line of a write, and an end line.
std::string JournalBytes(const FileChange& change);
// The change a journal names, its files in `folder` (a data path prefix, "" or
// ending in "/"), or nullopt for bytes that are no whole journal, that name a
// file outside the folder, or that name a file twice (letter case aside, as
// some systems ignore it).
std::optional<FileChange> ParseJournal(std::string_view bytes, const std::string& folder);

// What a change tells beside its result, for the messages.
struct ChangeReport {
  // The file of a failure: one of the change's files, or the journal itself.
  std::string failed;
  // Lines for stderr on what happened beside the change: an earlier change
  // finished or refused, a journal that could not be removed.
  std::vector<std::string> said;
  // An earlier change's journal stands and could not be finished: nothing of
  // this change was written.
  bool pending = false;
  // This change's journal stands: part of its files are new, and the next
  // save or start finishes it.
  bool kept = false;
};

// Makes the change through the journal at `journalPath`. A journal that
// stands is finished first, so that no change writes over one that is not
// done; when it cannot be, nothing is written. Then the journal is written
// whole, every file as WriteWholeFiles does, then the removals, then the
// journal removed. A failure while the files are written leaves every old file
// and removes the journal. One while they are put in place or removed is tried
// once more; if that fails too, the journal stays, and the next save or start
// finishes it. A journal that cannot be removed after the whole change is
// told, and the change counts as made. A change larger than any file that is
// read goes without a journal.
WriteResult CommitChange(const std::string& journalPath, const FileChange& change,
                         const FileSystem& files, ChangeReport& report);
// The same, with only the file of a failure.
WriteResult CommitChange(const std::string& journalPath, const FileChange& change,
                         const FileSystem& files = {}, std::string* failed = nullptr);

// Finishes the change of a journal left by a killed program or a failed save,
// if there is one, and removes it. The journal's names are never written
// through a link (a link is replaced itself), and a file that already holds its
// new contents is not written again. A journal that can never be finished (not
// whole, a name twice, larger than any journal, a pipe or a link to nowhere, or
// naming a folder) is removed unused; a folder under the journal's name stays,
// and is told. `said` gets a line for stderr when there was something to tell.
WriteResult FinishChange(const std::string& journalPath, const FileSystem& files = {},
                         std::string* failed = nullptr, std::string* said = nullptr);

}  // namespace drill
