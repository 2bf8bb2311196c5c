// The exam's result: the figures and the mark, how each complex went as a bar
// of its share of right answers, and the last exams of pruefung.log.
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "base/Cp437.h"
#include "data/Catalogue.h"
#include "data/LearningList.h"
#include "quiz/ExamScreens.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr int kTextColour = 8;
constexpr Panel kScreenBack{1, 0, 80, 30};
constexpr Panel kResultPanel{6, 2, 74, 29};
constexpr int kResultColumn = 10, kValueColumn = 36;
constexpr int kTitleRow = 4, kFirstLineRow = 6, kNoteRow = 11;
constexpr int kBreakdownTitleRow = 13, kFirstBreakdownRow = 14;
constexpr int kHistoryTitleRow = 21, kFirstHistoryRow = 22;
constexpr size_t kHistoryShown = 5;

// Two complexes a row, each a name, a bar of its share and the right answers
// of the asked ones ("2/3"); six rows hold twelve complexes.
constexpr int kBreakdownColumns[] = {10, 43};
constexpr int kBreakdownRows = 6;
constexpr size_t kComplexNameWidth = 17;
constexpr int kBarColumnOffset = 18, kFigureColumnOffset = 27;
// The bar as the lesson details draw theirs: 10 pixels high in the middle of
// its row; 64 pixels are all right, in a frame of the panels' shadow.
constexpr double kBarWidth = 64, kBarHalfHeight = 5;
constexpr int kBarColour = 9;

constexpr NamedButton<ResultChoice> kOkResult{ResultChoice::kOk, {8, 27, 18, 28}, "OK", "o"};
constexpr NamedButton<ResultChoice> kReviewResult{
    ResultChoice::kReview, {21, 27, 39, 28}, "Fehler ansehen", "f"};

std::string HistoryLine(const ExamRecord& r) {
  char counts[48];
  std::snprintf(counts, sizeof counts, "%3d Fragen %3d Punkte  ", r.questions, r.points);
  return r.date + " " + r.time.substr(0, 5) + "  " + counts + MarkName(r.mark) +
         (r.endedEarly ? " (abgebrochen)" : "");
}

void ResultLine(Ui& ui, int row, const std::string& label, const std::string& value) {
  ui.screen.PrintAt(row, kResultColumn, Cp437(label));
  ui.screen.PrintAt(row, kValueColumn, Cp437(value));
}

double ColumnX(int column) {
  return (column - 1) * 8.0;
}

void DrawShare(Ui& ui, int row, int column, const ComplexShare& share) {
  ScreenServices& s = ui.screen;
  s.PrintAt(row, column, share.name.substr(0, kComplexNameWidth));
  const double x = ColumnX(column + kBarColumnOffset), middle = (row - 1) * 16.0 + 8;
  // Boxes take both corners: the frame holds the 64 pixels, the bar its part of them.
  s.Box(x - 1, middle - kBarHalfHeight - 1, x + kBarWidth, middle + kBarHalfHeight + 1,
        ui.colours.ShadowColour);
  const int width = static_cast<int>(kBarWidth) * share.right / share.asked;
  if (width > 0) {
    s.FillBox(x, middle - kBarHalfHeight, x + width - 1, middle + kBarHalfHeight, kBarColour);
  }
  s.PrintAt(row, column + kFigureColumnOffset,
            std::to_string(share.right) + "/" + std::to_string(share.asked));
}

void DrawBreakdown(Ui& ui, const std::vector<ComplexShare>& breakdown) {
  if (breakdown.empty()) return;
  ui.screen.PrintAt(kBreakdownTitleRow, kResultColumn,
                    Cp437("Richtig beantwortet nach Komplexen:"));
  constexpr size_t kPlaces = kBreakdownRows * std::size(kBreakdownColumns);
  for (size_t i = 0; i < breakdown.size() && i < kPlaces; ++i) {
    DrawShare(ui, kFirstBreakdownRow + static_cast<int>(i / 2), kBreakdownColumns[i % 2],
              breakdown[i]);
  }
}

void DrawHistory(Ui& ui, const ExamHistory& history) {
  ScreenServices& s = ui.screen;
  s.PrintAt(kHistoryTitleRow, kResultColumn, Cp437("Die letzten Prüfungen:"));
  if (!history.readable) {
    s.PrintAt(kFirstHistoryRow, kResultColumn,
              Cp437("Die Datei pruefung.log kann nicht gelesen werden."));
    return;
  }
  const size_t n = history.records.size();
  const size_t first = n > kHistoryShown ? n - kHistoryShown : 0;
  for (size_t i = first; i < n; ++i) {
    s.PrintAt(kFirstHistoryRow + static_cast<int>(i - first), kResultColumn,
              Cp437(HistoryLine(history.records[i])));
  }
}

ButtonNames<ResultChoice> DrawResult(Ui& ui, const ExamRecord& r, const ExamRun& run,
                                     const std::vector<ComplexShare>& breakdown,
                                     const ExamHistory& history, bool review) {
  ClearButtons(ui);
  DrawPanel(ui, kScreenBack, "", kRaised);
  DrawPanel(ui, kResultPanel, "", kRaised);
  ScreenServices& s = ui.screen;
  s.SetTextColour(kTextColour);
  s.PrintAt(kTitleRow, kResultColumn, Cp437("Ergebnis der Prüfung"));
  int row = kFirstLineRow;
  ResultLine(ui, row++, "Richtig beantwortet:",
             std::to_string(r.right) + " von " + std::to_string(r.questions) + " Fragen");
  ResultLine(ui, row++, "Punkte:", std::to_string(r.points) + " von 100");
  ResultLine(ui, row++, "Note:", MarkName(r.mark));
  ResultLine(ui, row++, "Ergebnis:", r.points >= kPassPoints ? "bestanden" : "nicht bestanden");
  ResultLine(ui, row++, "Benötigte Zeit:", ExamClock(r.seconds) + " (Minuten:Sekunden)");
  if (run.timeUp) {
    ResultLine(ui, kNoteRow, "", "Zeit abgelaufen");
  } else if (r.endedEarly) {
    ResultLine(ui, kNoteRow, "", "vorzeitig beendet");
  }
  DrawBreakdown(ui, breakdown);
  DrawHistory(ui, history);
  ButtonNames<ResultChoice> buttons;
  buttons.Draw(ui, kOkResult);
  if (review) buttons.Draw(ui, kReviewResult);
  return buttons;
}

}  // namespace

std::vector<ComplexShare> ExamBreakdown(const LearningData& data, const ExamRun& run) {
  auto table = std::make_unique<CatalogueTable>();
  const CatalogueLoad load = ReadCatalogueFile(data.PathOf(kComplexCatalogue), *table);
  if (!load.found || load.unreadable) return {};
  const std::vector<std::string> codes = ReadIndexCodes(data);
  struct Complex {
    KeyMatcher matcher;
    ComplexShare share;
  };
  std::vector<Complex> complexes;
  for (int i = 0; i < load.count && !(*table)[i].Name.empty(); ++i) {
    complexes.push_back({KeyMatcher((*table)[i].Key + "/"), {(*table)[i].Name, 0, 0}});
  }
  for (size_t i = 0; i < run.questions.size(); ++i) {
    const int q = run.questions[i];
    if (q <= 0 || static_cast<size_t>(q) >= codes.size()) continue;
    const bool right = i < run.answers.size() && run.answers[i].right;
    for (Complex& c : complexes) {
      if (!c.matcher.Selects(codes[q])) continue;
      c.share.asked += 1;
      c.share.right += right ? 1 : 0;
      break;
    }
  }
  std::vector<ComplexShare> shares;
  for (const Complex& c : complexes) {
    if (c.share.asked > 0) shares.push_back(c.share);
  }
  return shares;
}

ResultChoice ShowExamResult(Ui& ui, const ExamRecord& record, const ExamRun& run,
                            const std::vector<ComplexShare>& breakdown, const ExamHistory& history,
                            bool review) {
  const ButtonNames<ResultChoice> buttons = DrawResult(ui, record, run, breakdown, history, review);
  const int ok = buttons.NumberOf(ResultChoice::kOk);
  for (;;) {
    const ResultChoice chosen = buttons.Which(WaitForChoice(ui, ok), ResultChoice::kNone);
    if (chosen != ResultChoice::kNone || ui.screen.ShuttingDown()) return chosen;
  }
}

}  // namespace drill
