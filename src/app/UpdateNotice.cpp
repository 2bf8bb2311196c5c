#include "app/UpdateNotice.h"

#include "base/Cp437.h"
#include "data/SaveReport.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

// In the place and style of the settings' information box: a raised panel, a
// sunken field with the text in columns 22 … 59, and "OK" below.
constexpr Panel kNoticePanel{20, 5, 60, 20};
constexpr Panel kNoticeField{21, 6, 59, 17};
constexpr Panel kNoticeOk{21, 18, 31, 19};
constexpr int kNoticeRow = 8, kNoticeColumn = 22;
constexpr size_t kNoticeWidth = 38;
constexpr size_t kNoticeRows = 9;  // rows 8 … 16

size_t Width(const std::string& utf8) {
  return Cp437(utf8).size();
}

// The words filled into lines of the panel's width.
std::vector<std::string> Filled(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && Width(line) + 1 + Width(word) > kNoticeWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> UpdateNoticeLines(const UpdateNotice& notice) {
  std::vector<std::string> lines = Filled("Der Kurs wurde auf die Fassung " + notice.edition +
                                          " aktualisiert: " + ChangesText(notice.changes) + ".");
  // The promise stands on lines of its own, after a blank one.
  lines.push_back("");
  for (const std::string& line : Filled("Ihr Lernstand bleibt erhalten.")) lines.push_back(line);
  if (lines.size() > kNoticeRows) lines.resize(kNoticeRows);
  return lines;
}

bool ShowUpdateNotice(ProgramState& state) {
  const std::string path = state.data.PathOf(kUpdateNoticeFile);
  const FileRead read = ReadFile(path);
  if (!read.bytes) return false;
  std::optional<UpdateNotice> notice = ParseUpdateNotice(*read.bytes);
  if (!notice || notice->shown) return false;
  Ui& ui = state.ui;
  // Only "OK" is drawn here: any key or click closes the panel, none acts on the menu.
  ClearButtons(ui);
  DrawPanel(ui, kNoticePanel, "", kRaised);
  DrawPanel(ui, kNoticeField, "", kSunken);
  const int ok = DrawButton(ui, kNoticeOk, "OK", "o");
  const std::vector<std::string> lines = UpdateNoticeLines(*notice);
  for (size_t i = 0; i < lines.size(); ++i) {
    state.screen.PrintAt(kNoticeRow + static_cast<int>(i), kNoticeColumn, Cp437(lines[i]));
  }
  // Marked before the wait: a run closed over the panel has shown it too.
  notice->shown = true;
  SaveDataFile(state.data, path, UpdateNoticeBytes(*notice));
  // Any input closes it, as the information box.
  WaitForChoice(ui, ok);
  return true;
}

}  // namespace drill
