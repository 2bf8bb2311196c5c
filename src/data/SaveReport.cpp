#include "data/SaveReport.h"

#include <filesystem>
#include <system_error>

#include "app/ProgramState.h"
#include "base/Cp437.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr Panel kMessagePanel{20, 8, 60, 15};
constexpr int kMessageColumn = 22;
// Columns 22 … 59: the panel's face to the right of the text.
constexpr size_t kMessageWidth = 38;

void ShowFailurePanel(Ui& ui, const std::string& path) {
  ScreenServices& screen = ui.screen;
  const int colour = screen.TextColour();
  screen.SetTextColour(8);
  DrawPanel(ui, kMessagePanel, "", kRaised);
  const std::string name = std::filesystem::path(path).filename().string();
  screen.PrintAt(10, kMessageColumn,
                 Cp437("Fehler beim Speichern von " + name + "!").substr(0, kMessageWidth));
  screen.PrintAt(12, kMessageColumn, Cp437("Die alte Fassung bleibt erhalten."));
  PauseForInput(ui, 2);
  screen.SetTextColour(colour);
}

}  // namespace

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

std::string FailedWriteLine(const std::string& path, const WriteResult& result) {
  return "Die Datei " + FullPath(path) + " konnte nicht gespeichert werden (" + result.Reason() +
         "); die alte Fassung bleibt erhalten.";
}

bool ReportWrite(ScreenServices& screen, Ui* ui, const std::string& path,
                 const WriteResult& result) {
  if (result) return true;
  screen.GetDevice().ErrorLine(FailedWriteLine(path, result));
  if (ui != nullptr) ShowFailurePanel(*ui, path);
  return false;
}

bool SaveDataFile(ProgramState& state, const std::string& path, std::string_view bytes) {
  return ReportWrite(state.screen, &state.ui, path, WriteWholeFile(path, bytes, state.files));
}

bool AppendDataLine(ProgramState& state, const std::string& path, std::string_view line) {
  return ReportWrite(state.screen, &state.ui, path, AppendLine(path, line, state.files));
}

}  // namespace drill
