// The program's own writes of data files: through the run's FileSystem, and a
// failure told through the data's events (the program shows a panel, a tool
// keeps the line). Tools may call SafeFile.h directly and report on their own.
#pragma once

#include <string>
#include <string_view>

#include "data/Journal.h"
#include "data/SafeFile.h"

namespace drill {

struct LearningData;

// The stderr line for a failed write, naming the full path (UTF-8).
std::string FailedWriteLine(const std::string& path, const WriteResult& result);

// Tells that the file is not written, as the copy read of it was not whole:
// written back, it would lose what could not be read.
void ReportKeptUnread(LearningData& data, const std::string& path);

// Each returns whether the write worked; a failure leaves the old file. A
// journal of the data folder that stands is finished first; while it cannot
// be, nothing is written.
bool SaveDataFile(LearningData& data, const std::string& path, std::string_view bytes);
bool AppendDataLine(LearningData& data, const std::string& path, std::string_view line);
// A change of several files, whole or not at all across a kill, through the
// journal of the data folder. A failure names the first of the trainee's files
// that is not saved (the journal itself only on stderr); a removal that failed
// is told as one. True when the whole change was made.
bool SaveDataChange(LearningData& data, const FileChange& change);
// Finishes a save of several files that a journal of the data folder still
// holds (told on stderr). A save that reads the files it changes calls this
// first: read before, they could be the old ones, written back over the new.
// While the journal cannot be finished, the save that follows fails and says so.
void FinishEarlierSave(LearningData& data);

// Tells a change that CommitChange could not make, as SaveDataChange does.
void ReportFailedChange(LearningData& data, const FileChange& change, const WriteResult& result,
                        const ChangeReport& report);

// Removes the temporaries that the program's own writes leave behind when it
// is killed, each by its name beside its file; no other file of the folder.
void RemoveLeftovers(LearningData& data);

}  // namespace drill
