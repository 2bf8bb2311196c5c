#include "ui/ScreenEvents.h"

#include <filesystem>

#include "base/Cp437.h"
#include "data/SafeFile.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

// The failed-save notice and the progress box share one place on the screen.
constexpr Panel kMessagePanel{20, 8, 60, 15};
constexpr int kMessageColumn = 22;
// Columns 22 … 59: the panel's face to the right of the text.
constexpr size_t kMessageWidth = 38;

constexpr Panel kProgressTrack{22, 12, 58, 13};
// The progress runs over 288 pixels from x = 176, between y = 192 and 208.
constexpr float kProgressLeft = 176, kProgressWidth = 288;
constexpr double kProgressTop = 192, kProgressBottom = 208;

}  // namespace

void ScreenEvents::Notice(std::string_view utf8) {
  ui_.screen.GetDevice().ErrorLine(utf8);
}

void ScreenEvents::WriteFailed(const std::string& path, const std::string& line) {
  ShowSaveFailure(path, line, "Die alte Fassung bleibt erhalten.");
}

void ScreenEvents::SaveUnfinished(const std::string& path, const std::string& line) {
  ShowSaveFailure(path, line, "Der nächste Start holt sie nach.");
}

void ScreenEvents::ShowSaveFailure(const std::string& path, const std::string& line,
                                   std::string_view after) {
  Notice(line);
  ScreenServices& screen = ui_.screen;
  if (screen.ShuttingDown()) return;
  const int colour = screen.TextColour();
  screen.SetTextColour(8);
  DrawPanel(ui_, kMessagePanel, "", kRaised);
  const std::string name = Cp437(Utf8Of(SystemPath(path).filename()) + "!");
  const std::string head = Cp437("Fehler beim Speichern von ");
  if (head.size() + name.size() <= kMessageWidth) {
    screen.PrintAt(10, kMessageColumn, head + name);
  } else {
    // A longer name gets the line below, so that it is never cut after a few letters.
    screen.PrintAt(10, kMessageColumn, head.substr(0, head.size() - 1));
    screen.PrintAt(11, kMessageColumn, name.substr(0, kMessageWidth));
  }
  screen.PrintAt(12, kMessageColumn, Cp437(after));
  PauseForInput(ui_, 2);
  screen.SetTextColour(colour);
}

void ScreenEvents::RebuildBegun(ProgressStyle /*style*/) {
  DrawPanel(ui_, kMessagePanel, "", kRaised);
  DrawPanel(ui_, kProgressTrack, "", kSunken);
  ui_.screen.PrintAt(10, kMessageColumn, Cp437("Aktualisiere die Lernliste..."));
}

void ScreenEvents::RebuildProgress(ProgressStyle style, int question, int count) {
  ScreenServices& screen = ui_.screen;
  // Single precision, so that the lines fall on the same pixels as ever.
  const float step = kProgressWidth / static_cast<float>(count);
  const float x = kProgressLeft + static_cast<float>(question) * step;
  if (style == ProgressStyle::kLines) {
    screen.Line(x, kProgressTop, x, kProgressBottom, 8);
  } else {
    screen.FillBox(kProgressLeft, kProgressTop, x, kProgressBottom, 8);
  }
  // Shown at most at the display's rate, so the drawing never slows the work.
  screen.Refresh();
}

void ScreenEvents::NothingSelected() {
  if (ui_.screen.ShuttingDown()) return;
  DrawPanel(ui_, kMessagePanel, "", kRaised);
  ui_.screen.PrintAt(10, kMessageColumn, Cp437("Keine Fragen ausgewählt!"));
  PauseForInput(ui_, 2);
}

}  // namespace drill
