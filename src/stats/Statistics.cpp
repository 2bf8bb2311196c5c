#include "stats/Statistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "base/Cp437.h"
#include "base/NumberText.h"
#include "data/Catalogue.h"
#include "data/LearningList.h"
#include "data/SafeFile.h"
#include "stats/LessonTally.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

// --- reading: the screen's own copies, so the run's tables stay as they are ---

// stat.dat as it stands; a missing file is all zeros, an unreadable one is told.
AnswerStats ReadStats(LearningData& data) {
  AnswerStats stats{};
  LoadAnswerStats(data, stats);
  return stats;
}

// The first lessons of lektion.dat, as many as the pages show; a missing file has none.
std::vector<CatalogueEntry> ReadShownLessons(LearningData& data) {
  const std::string path = data.PathOf(kLessonCatalogue);
  const auto table = std::make_unique<CatalogueTable>();
  const CatalogueLoad load = ReadCatalogueFile(path, *table);
  if (load.unreadable) data.Events().Notice(UnreadableLine(path, load.read));
  const int shown = std::min(load.count, kShownLessons * kLessonPages);
  return {table->begin(), table->begin() + shown};
}

// --- the overview's figures ---

float Share(int64_t part, int64_t whole) {
  return whole > 0 ? 100.0f * static_cast<float>(part) / static_cast<float>(whole) : 0.0f;
}

// Cut after two decimals in whole numbers, so that 2 of 3 shows 66.66 and the
// rounding of a real share never lifts it to the next hundredth.
float CutShare(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<float>(part * 10000 / whole) / 100.0f : 0.0f;
}

constexpr double kSecondsPerHour = 3600;

}  // namespace

OverviewFigures ComputeOverview(const AnswerStats& stats, int questionCount,
                                const std::vector<float>& runTimes, double runSeconds) {
  int answered = 0;
  int64_t right = 0, wrong = 0;
  for (const AnswerCounts& row : stats) {
    if (row.Right != 0 || row.Wrong != 0) ++answered;
    right += std::abs(static_cast<int>(row.Right));
    wrong += std::abs(static_cast<int>(row.Wrong));
  }
  OverviewFigures figures;
  figures.answeredShare = Share(answered, questionCount);
  figures.rightShare = Share(right, right + wrong);
  figures.wrongShare = Share(wrong, right + wrong);
  figures.answeredCut = CutShare(answered, questionCount);
  figures.rightCut = CutShare(right, right + wrong);
  figures.wrongCut = CutShare(wrong, right + wrong);
  // Summed in double precision: a long log loses no seconds to rounding.
  double seconds = runSeconds;
  for (float t : runTimes) seconds += t;
  const double hours = std::floor(seconds * 10000 / kSecondsPerHour) / 10000;
  figures.hoursCut = static_cast<float>(std::clamp(hours, -double{FLT_MAX}, double{FLT_MAX}));
  return figures;
}

namespace {

// The number text and the blank after a number printed as a value.
std::string ValueText(float value) {
  return NumberText(value) + " ";
}

// As many blanks as the number text has characters, at most 11: the "als" of
// the line below then stands under the "der".
std::string IndentUnder(float value) {
  constexpr size_t kMostBlanks = 11;
  return std::string(std::min(NumberText(value).size(), kMostBlanks), ' ');
}

}  // namespace

std::vector<OverviewRow> OverviewRows(const OverviewFigures& f) {
  const std::string asWhole = "   als 100% genommen werden.";
  return {
      {15, "Statistische Erfassung des Lernerfolges:"},
      {17, ValueText(f.answeredCut) + "% der Fragen beantwortet"},
      {18,
       ValueText(f.rightCut) + "% der Fragen richtig beantwortet, wenn die bearbeiteten Fragen"},
      {19, IndentUnder(f.rightCut) + asWhole},
      {20, ValueText(f.wrongCut) + "% der Fragen falsch beantwortet, wenn die bearbeiteten Fragen"},
      {21, IndentUnder(f.wrongCut) + asWhole},
      {23, ValueText(f.hoursCut) + " h wurden mit diesem Programm gearbeitet."},
  };
}

namespace {

// --- the overview on the screen ---

constexpr Panel kWholeScreen{1, 0, 80, 30};
constexpr Panel kTextField{2, 14, 78, 24};
constexpr Panel kOverviewOk{2, 26, 12, 27};
constexpr Panel kDetailsButton{14, 26, 24, 27};
constexpr int kTextColumn = 3;

struct Chart {
  Panel frame;
  float x0;  // the vertical axis
  const char* caption;
  int captionColumn;
  int scaleColumn;  // of "100%" and "  0%"
  bool shadowBar;   // the bar in the panels' ShadowColour, else in kShareBarColour
  float OverviewFigures::*share;
};

constexpr Chart kCharts[] = {
    {{2, 2, 26, 12}, 60, "bearbeitete Fragen", 6, 4, true, &OverviewFigures::answeredShare},
    {{28, 2, 53, 12}, 268, "richtige Antworten", 32, 30, false, &OverviewFigures::rightShare},
    {{55, 2, 78, 12}, 484, "falsche Antworten", 59, 57, false, &OverviewFigures::wrongShare},
};

// The axes run from y = 55 down to the horizontal axis at 150 and 120 pixels
// to the right; the grid has eleven rows 9.5 pixels apart, a dot every 4 pixels.
constexpr float kAxisTop = 55, kAxisBottom = 150, kAxisLength = 120;
constexpr float kGridStep = 9.5f;
constexpr int kGridRows = 11;
constexpr float kDotStep = 4;
constexpr float kTickLength = 2;
constexpr int kCaptionRow = 11, kTopScaleRow = 4, kBottomScaleRow = 10;
// The bar stands 20 … 70 pixels right of the axis; 95 pixels are 100 %.
constexpr float kBarLeft = 20, kBarRight = 70, kPixelsPerPercent = 0.95f;
constexpr int kShareBarColour = 9;

void DrawChartFrame(Ui& ui, const Chart& chart) {
  ScreenServices& screen = ui.screen;
  const float x0 = chart.x0;
  screen.Line(x0, kAxisTop, x0, kAxisBottom);
  screen.Line(x0, kAxisBottom, x0 + kAxisLength, kAxisBottom);
  for (int i = 0; i < kGridRows; ++i) {
    const float y = kAxisTop + kGridStep * static_cast<float>(i);
    for (float dx = 0; dx <= kAxisLength; dx += kDotStep) screen.PSet(x0 + dx, y);
    screen.Line(x0 - kTickLength, y, x0, y);
  }
  screen.PrintAt(kCaptionRow, chart.captionColumn, chart.caption);
  screen.PrintAt(kTopScaleRow, chart.scaleColumn, "100%");
  screen.PrintAt(kBottomScaleRow, chart.scaleColumn, "  0%");
}

// A share above 100 % (more rows answered than the bank now has) stops at the
// top of the chart.
void DrawShareBar(Ui& ui, const Chart& chart, float share) {
  const float height = kPixelsPerPercent * std::clamp(share, 0.0f, 100.0f);
  const int colour = chart.shadowBar ? ui.colours.ShadowColour : kShareBarColour;
  ui.screen.FillBox(chart.x0 + kBarLeft, kAxisBottom, chart.x0 + kBarRight, kAxisBottom - height,
                    colour);
}

}  // namespace

OverviewButtons DrawOverview(Ui& ui, const OverviewFigures& figures) {
  ClearButtons(ui);
  DrawPanel(ui, kWholeScreen, "", kRaised);
  for (const Chart& chart : kCharts) {
    GrooveFrame(ui, chart.frame.c1, chart.frame.r1, chart.frame.c2, chart.frame.r2);
  }
  DrawPanel(ui, kTextField, "", kSunken);
  OverviewButtons buttons;
  buttons.ok = DrawButton(ui, kOverviewOk, "OK", "o");
  buttons.details = DrawButton(ui, kDetailsButton, "Details...", "d");
  for (const Chart& chart : kCharts) DrawChartFrame(ui, chart);
  for (const Chart& chart : kCharts) DrawShareBar(ui, chart, figures.*chart.share);
  for (const OverviewRow& row : OverviewRows(figures)) {
    ui.screen.PrintAt(row.row, kTextColumn, row.text);
  }
  return buttons;
}

namespace {

// The button chosen on the overview: "OK" or "Details...".
int WaitForOverviewChoice(Ui& ui, const OverviewButtons& buttons) {
  for (;;) {
    const int chosen = WaitForChoice(ui, buttons.ok);
    if (chosen == buttons.ok || chosen == buttons.details) return chosen;
  }
}

// --- the lesson details ---

// The chart: one band of 16 pixels per lesson from y = 96, from x = 240 to 620,
// with a line of dots every 38 pixels (10 %).
constexpr float kChartLeft = 240, kChartRight = 620, kChartTop = 96;
constexpr int kBandHeight = 16;
constexpr int kTenthWidth = 38;
constexpr int kDotSpacing = 2;
constexpr int kScaleRow = 6, kScaleColumn = 30;
constexpr char kScale[] = "O%                      5O%                   1OO%";
constexpr int kFirstNameRow = 7;
constexpr int kNameEndColumn = 28;

float ChartBottom(int lessons) {
  return kChartTop + static_cast<float>(kBandHeight * lessons);
}

void DrawLessonChart(Ui& ui, int lessons) {
  ScreenServices& screen = ui.screen;
  const float bottom = ChartBottom(lessons);
  screen.Box(kChartLeft, kChartTop, kChartRight, bottom);
  for (float y = kChartTop; y <= bottom; y += kBandHeight) {
    for (float x = kChartLeft; x <= kChartRight; x += kDotSpacing) screen.PSet(x, y);
  }
  for (float x = kChartLeft; x <= kChartRight; x += kTenthWidth) {
    for (float y = kChartTop; y <= bottom; ++y) screen.PSet(x, y);
  }
}

// Each name ends in column 28, cut to the 28 columns left of the chart.
void DrawLessonNames(Ui& ui, const std::vector<CatalogueEntry>& lessons) {
  for (int k = 0; k < static_cast<int>(lessons.size()); ++k) {
    const std::string name = lessons[k].Name.substr(0, kLessonNameWidth);
    if (name.empty()) continue;
    ui.screen.PrintAt(kFirstNameRow + k, kNameEndColumn + 1 - static_cast<int>(name.size()), name);
  }
}

// The tally's progress: a bar of 288 pixels from x = 176 in a sunken track,
// grown once per question, then erased with the track.
constexpr Panel kProgressTrack{22, 1, 58, 2};
constexpr float kProgressLeft = 176, kProgressWidth = 288;
constexpr float kProgressTop = 16, kProgressBottom = 32;
constexpr int kProgressColour = 4;
constexpr float kEraseLeft = 160, kEraseTop = 0, kEraseBottom = 48;
// The erase reaches 16 pixels and one question's step beyond the bar's end.
constexpr float kEraseBeyond = 16;

class ProgressBar {
 public:
  ProgressBar(Ui& ui, int count) : ui_(ui), count_(count) {
    DrawPanel(ui, kProgressTrack, "", kSunken);
  }
  // Only the new part is filled: the bar is the same as drawn whole each time.
  void Advance(int question) {
    const float x =
        kProgressLeft + kProgressWidth * static_cast<float>(question) / static_cast<float>(count_);
    ui_.screen.FillBox(end_, kProgressTop, x, kProgressBottom, kProgressColour);
    end_ = x;
    // Shown at most at the display's rate, so the drawing never slows the tally.
    ui_.screen.Refresh();
  }
  void Erase() {
    const float step = count_ > 0 ? kProgressWidth / static_cast<float>(count_) : 0;
    const float right = kProgressLeft + kEraseBeyond + kProgressWidth + step;
    ui_.screen.FillBox(kEraseLeft, kEraseTop, right, kEraseBottom, 0);
  }

 private:
  Ui& ui_;
  int count_;
  float end_ = kProgressLeft;
};

std::vector<LessonCounts> TallyLessons(Ui& ui, const LearningData& data,
                                       const std::vector<CatalogueEntry>& lessons,
                                       const AnswerStats& stats) {
  std::vector<std::string> keys;
  for (const CatalogueEntry& lesson : lessons) keys.push_back(lesson.Key);
  LessonTally tally(keys);
  const int count = data.bank.QuestionCount;
  const std::vector<std::string> codes = ReadIndexCodes(data);
  ProgressBar progress(ui, count);
  for (int q = 1; q <= count && q < kTableRows; ++q) {
    progress.Advance(q);
    tally.Count(codes[q], stats[q]);
  }
  progress.Erase();
  return tally.Lessons();
}

constexpr int kTitleRow = 2, kTitleColumn = 2;
constexpr float kUnderlineLeft = 8, kUnderlineRight = 376, kUnderlineY = 32;
constexpr int kLegendRow = 4, kLegendColumn = 4;

void DrawLessonTitle(Ui& ui) {
  ScreenServices& screen = ui.screen;
  screen.PrintAt(kTitleRow, kTitleColumn, "Lernstand nach einzelnen Lektionen aufgeteilt:");
  screen.Line(kUnderlineLeft, kUnderlineY, kUnderlineRight, kUnderlineY);
  screen.PrintAt(kLegendRow, kLegendColumn,
                 "Anteil der richtigen Antworten aller beantworteten Fragen");
}

// A bar 10 pixels high in the middle of its band; 380 pixels are 100 % right.
constexpr float kBarHalfHeight = 5;
constexpr double kChartWidth = kChartRight - kChartLeft;
constexpr int kLessonBarColour = 9;

void DrawLessonBars(Ui& ui, const std::vector<LessonCounts>& tallies) {
  for (int k = 0; k < static_cast<int>(tallies.size()); ++k) {
    const LessonCounts& t = tallies[k];
    if (t.right == 0 && t.wrong == 0) continue;
    const float middle = kChartTop + kBandHeight / 2.0f + static_cast<float>(kBandHeight * k);
    const double width = kChartWidth * t.right / (static_cast<double>(t.right) + t.wrong);
    ui.screen.FillBox(kChartLeft, middle - kBarHalfHeight, kChartLeft + width,
                      middle + kBarHalfHeight, kLessonBarColour);
  }
}

constexpr Panel kLessonOk{60, 27, 70, 28};
// "weiter" and "zurück" stand in the free space left of "OK".
constexpr Panel kLessonPageButton{46, 27, 56, 28};

void WaitForOk(Ui& ui, int ok) {
  for (;;) {
    if (WaitForChoice(ui, ok) == ok) return;
  }
}

// The part of `all` that page `page` (0, 1) shows.
template <typename T>
std::vector<T> PageOf(const std::vector<T>& all, int page) {
  const size_t first = std::min(all.size(), static_cast<size_t>(page * kShownLessons));
  const size_t last = std::min(all.size(), first + kShownLessons);
  return {all.begin() + static_cast<std::ptrdiff_t>(first),
          all.begin() + static_cast<std::ptrdiff_t>(last)};
}

// The chart, its scale and the names of a page's lessons on an empty screen.
void DrawLessonPage(Ui& ui, const std::vector<CatalogueEntry>& lessons) {
  ScreenServices& screen = ui.screen;
  screen.FillBox(0, 0, Framebuffer::kWidth, Framebuffer::kHeight, 0);
  DrawLessonChart(ui, static_cast<int>(lessons.size()));
  screen.PrintAt(kScaleRow, kScaleColumn, kScale);
  DrawLessonNames(ui, lessons);
}

// The title and bars over the page drawn, and its buttons; true when the
// trainee turns the page, false for "OK" (or Esc).
bool ShowLessonPage(Ui& ui, const std::vector<LessonCounts>& tallies, int page, int pages) {
  DrawLessonTitle(ui);
  DrawLessonBars(ui, tallies);
  ClearButtons(ui);
  const int ok = DrawButton(ui, kLessonOk, "OK", "o");
  if (pages == 1) {
    WaitForOk(ui, ok);
    return false;
  }
  const int turn = page == 0 ? DrawButton(ui, kLessonPageButton, "weiter", "w")
                             : DrawButton(ui, kLessonPageButton, Cp437("zurück"), "z");
  for (;;) {
    const int chosen = WaitForChoice(ui, ok);
    if (chosen == turn) return true;
    if (chosen == ok || ui.screen.ShuttingDown()) return false;
  }
}

// The tally counts every lesson shown at once; the pages draw from it.
void ShowLessonDetails(Ui& ui, LearningData& data) {
  const std::vector<CatalogueEntry> lessons = ReadShownLessons(data);
  const int pages = static_cast<int>(lessons.size()) > kShownLessons ? kLessonPages : 1;
  DrawLessonPage(ui, PageOf(lessons, 0));
  const AnswerStats stats = ReadStats(data);
  const std::vector<LessonCounts> tallies = TallyLessons(ui, data, lessons, stats);
  int page = 0;
  while (ShowLessonPage(ui, PageOf(tallies, page), page, pages)) {
    page = 1 - page;
    DrawLessonPage(ui, PageOf(lessons, page));
  }
}

}  // namespace

void StatisticsScreen(Ui& ui, LearningData& data, double runSeconds) {
  const AnswerStats stats = ReadStats(data);
  const std::vector<float> runTimes = ReadRunTimes(data.PathOf(kTimeLogFile));
  const OverviewButtons buttons =
      DrawOverview(ui, ComputeOverview(stats, data.bank.QuestionCount, runTimes, runSeconds));
  // There is no way back from the details to the overview.
  if (WaitForOverviewChoice(ui, buttons) == buttons.details) ShowLessonDetails(ui, data);
}

}  // namespace drill
