// Failed writes of data files, told to the user: the program's writers go
// through here, tools call SafeFile.h directly and report on their own.
#pragma once

#include <string>
#include <string_view>

#include "data/SafeFile.h"

namespace drill {

struct ProgramState;
class ScreenServices;
struct Ui;

// The path as messages show it: absolute and without "./" or "../" steps.
std::string FullPath(const std::string& path);

// The stderr line for a failed write, naming the full path (UTF-8).
std::string FailedWriteLine(const std::string& path, const WriteResult& result);

// Tells of a failed write: the stderr line and, when a screen is open (`ui`
// given), a raised panel "Fehler beim Speichern von <name>!" that stands for 2
// seconds or until a key or a click. The panel covers what was drawn before;
// every caller draws its screen anew afterwards. Returns whether the write worked.
bool ReportWrite(ScreenServices& screen, Ui* ui, const std::string& path,
                 const WriteResult& result);

// The program's own writes, through the run's FileSystem and reported with the panel.
bool SaveDataFile(ProgramState& state, const std::string& path, std::string_view bytes);
bool AppendDataLine(ProgramState& state, const std::string& path, std::string_view line);

}  // namespace drill
