// The statistics as the trainee sees them: the overview's figures, texts, grid
// and bars, the lesson details with their tally, chart and names, the way from
// one view to the other, and that neither writes a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/DataFixture.h"
#include "stats/Statistics.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::pair<int, std::vector<int>>>;

struct StatsFixture : DataFixture {
  // stat.dat with Right and Wrong of the given question numbers, zeros elsewhere.
  void WriteStats(const Rows& rows) { Write("stat.dat", NumberLines(TableValues(1201, 2, rows))); }
  // index.dat with one line of 10 characters per code; the bank has that many questions.
  void WriteIndex(const std::vector<std::string>& codes) {
    std::string bytes;
    for (const std::string& code : codes) bytes += test::FieldText(code, 10) + "\r\n";
    Write("index.dat", bytes);
    state.data.bank.QuestionCount = static_cast<int>(codes.size());
  }
  // lektion.dat with one entry per (Name, Key), none chosen.
  void WriteLessons(const std::vector<std::pair<std::string, std::string>>& lessons) {
    std::string bytes;
    for (const auto& [name, key] : lessons) bytes += name + "\r\n" + key + "\r\n-\r\n";
    Write("lektion.dat", bytes);
  }
  // Opens the statistics with these keys to come; returns when they end it.
  void Open(const std::vector<std::string>& keys, double runSeconds = 0) {
    for (const std::string& key : keys) device.Key(key);
    StatisticsScreen(state.ui, state.data, runSeconds);
  }
  // The overview, then its "OK".
  void OpenOverview(double runSeconds = 0) { Open({"o"}, runSeconds); }
  // The lesson details, then their "OK".
  void OpenDetails() { Open({"d", "o"}); }

  // The colour-9 pixels of the bar in the band of lesson k, as the x of its
  // right end, or -1 without a bar; checks that the bar fills y_k ± 5.
  int BarEnd(int k) const {
    const int middle = 104 + 16 * k;
    if (Pixel(240, middle) != 9) return -1;
    int x = 240;
    while (Pixel(x + 1, middle) == 9) ++x;
    for (int y = middle - 5; y <= middle + 5; ++y) EXPECT_EQ(Pixel(x, y), 9) << k << " " << y;
    EXPECT_NE(Pixel(x, middle - 6), 9) << k;
    EXPECT_NE(Pixel(x, middle + 6), 9) << k;
    return x;
  }
  int CountColour(int colour) const {
    int count = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) count += Pixel(x, y) == colour;
    }
    return count;
  }
  std::string ScreenText() const {
    std::string text;
    for (const std::string& row : ReadScreenText(state.screen.Frame())) text += Utf8(row) + "\n";
    return text;
  }
};

// --- the overview ---

TEST(StatisticsOverviewTest, FiguresAndTheirTextRows) {
  struct Case {
    const char* name;
    int questions;
    Rows stats;
    std::string timeLog;  // empty: no timer.log
    double runSeconds;
    int row;
    std::string text;  // from column 3
  };
  const Case cases[] = {
      {"2 of 3 answered are cut, not rounded",
       3,
       {{1, {1, 0}}, {2, {0, 0}}, {3, {2, 5}}},
       "",
       0,
       17,
       " 66.66 % der Fragen beantwortet"},
      {"a wrong count alone counts as answered",
       4,
       {{2, {0, 1}}},
       "",
       0,
       17,
       " 25 % der Fragen beantwortet"},
      {"rows 0 and above the bank count",
       4,
       {{0, {1, 0}}, {1, {1, 0}}, {900, {0, 3}}},
       "",
       0,
       17,
       " 75 % der Fragen beantwortet"},
      {"rows 0 and above the bank count in R and W",
       4,
       {{0, {1, 0}}, {1, {1, 0}}, {900, {0, 3}}},
       "",
       0,
       18,
       " 40 % der Fragen richtig beantwortet, wenn die bearbeiteten Fragen"},
      {"the wrong share",
       4,
       {{1, {3, 1}}},
       "",
       0,
       20,
       " 25 % der Fragen falsch beantwortet, wenn die bearbeiteten Fragen"},
      {"a right share of 45.5",
       10,
       {{1, {91, 109}}},
       "",
       0,
       18,
       " 45.5 % der Fragen richtig beantwortet, wenn die bearbeiteten Fragen"},
      {"its indent of 5 blanks",
       10,
       {{1, {91, 109}}},
       "",
       0,
       19,
       "        als 100% genommen werden."},
      {"the wrong share's indent",
       10,
       {{1, {91, 109}}},
       "",
       0,
       21,
       "        als 100% genommen werden."},
      {"1800 seconds from the log and the run",
       1,
       {},
       " 1000 \r\n",
       800,
       23,
       " .5  h wurden mit diesem Programm gearbeitet."},
      {"every run of the log, the hours cut after four decimals",
       1,
       {},
       " 3600 \r\n 3600 \r\n 1 \r\n",
       0,
       23,
       " 2.0002  h wurden mit diesem Programm gearbeitet."},
      {"no timer.log adds nothing",
       1,
       {},
       "",
       1800,
       23,
       " .5  h wurden mit diesem Programm gearbeitet."},
      {"nothing answered: no right share",
       5,
       {},
       "",
       0,
       18,
       " 0 % der Fragen richtig beantwortet, wenn die bearbeiteten Fragen"},
      {"nothing answered: its indent", 5, {}, "", 0, 19, "     als 100% genommen werden."},
      {"nothing answered: no wrong share",
       5,
       {},
       "",
       0,
       20,
       " 0 % der Fragen falsch beantwortet, wenn die bearbeiteten Fragen"},
      {"an empty bank: no answered share",
       0,
       {{1, {1, 0}}},
       "",
       0,
       17,
       " 0 % der Fragen beantwortet"},
      {"the heading", 1, {}, "", 0, 15, "Statistische Erfassung des Lernerfolges:"},
  };
  for (const Case& c : cases) {
    StatsFixture f;
    f.state.data.bank.QuestionCount = c.questions;
    if (!c.stats.empty()) f.WriteStats(c.stats);
    if (!c.timeLog.empty()) f.Write("timer.log", c.timeLog);
    f.OpenOverview(c.runSeconds);
    EXPECT_EQ(f.Cells(c.row, 3, 2 + static_cast<int>(c.text.size())), c.text) << c.name;
    EXPECT_EQ(f.Cells(c.row, 3 + static_cast<int>(c.text.size()), 78),
              std::string(76 - c.text.size(), ' '))
        << c.name;
  }
}

TEST(StatisticsOverviewTest, TheWordAlsStandsUnderDer) {
  StatsFixture f;
  f.state.data.bank.QuestionCount = 10;
  f.WriteStats({{1, {91, 109}}});
  f.OpenOverview();
  for (int row : {18, 20}) {
    EXPECT_EQ(f.Row(row).find("der"), f.Row(row + 1).find("als")) << row;
  }
}

TEST(StatisticsOverviewTest, NothingAnsweredAndNoFilesShowNoNanOrInf) {
  StatsFixture f;  // no stat.dat, no timer.log, no bank
  f.OpenOverview();
  const std::string text = f.ScreenText();
  for (const char* word : {"nan", "NaN", "inf", "Inf", "NAN", "INF"}) {
    EXPECT_EQ(text.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(f.Cells(17, 3, 29), " 0 % der Fragen beantwortet");
  EXPECT_EQ(f.Cells(23, 3, 46), " 0  h wurden mit diesem Programm gearbeitet.");
}

// The charts' frames, captions and scales, and their grids to the pixel.
TEST(StatisticsOverviewTest, ChartsAxesGridAndCaptions) {
  StatsFixture f;
  f.state.data.bank.QuestionCount = 3;
  f.OpenOverview();
  EXPECT_EQ(f.Cells(11, 6, 23), "bearbeitete Fragen");
  EXPECT_EQ(f.Cells(11, 32, 49), "richtige Antworten");
  EXPECT_EQ(f.Cells(11, 59, 75), "falsche Antworten");
  for (int column : {4, 30, 57}) {
    EXPECT_EQ(f.Cells(4, column, column + 3), "100%") << column;
    EXPECT_EQ(f.Cells(10, column, column + 3), "  0%") << column;
  }
  EXPECT_EQ(f.Cells(27, 7, 8), "OK");
  EXPECT_EQ(f.Cells(27, 15, 24), "Details...");
  const int gridRows[] = {55, 64, 74, 84, 93, 102, 112, 122, 131, 140, 150};
  for (int x0 : {60, 268, 484}) {
    for (int y = 55; y <= 150; ++y) EXPECT_EQ(f.Pixel(x0, y), 8) << x0 << " " << y;
    // The horizontal axis; the empty bars of the shares lie on it as one row in colour 9.
    for (int x = x0; x <= x0 + 120; ++x) {
      EXPECT_EQ(f.Pixel(x, 150), x0 == 60 || x < x0 + 20 || x > x0 + 70 ? 8 : 9) << x;
    }
    EXPECT_EQ(f.Pixel(x0 + 121, 150), 0);
    for (int y : gridRows) {
      // Dots every 4 pixels, left of the bar's place, and the tick left of the axis.
      for (int x = x0 + 4; x <= x0 + 16; x += 4) EXPECT_EQ(f.Pixel(x, y), 8) << x << " " << y;
      EXPECT_EQ(f.Pixel(x0 + 120, y), 8) << y;
      if (y != 150) {
        EXPECT_EQ(f.Pixel(x0 + 2, y), 0) << y;
      }
      EXPECT_EQ(f.Pixel(x0 - 2, y), 8) << y;
      EXPECT_EQ(f.Pixel(x0 - 3, y), 0) << y;
    }
    // No dots between the grid rows.
    for (int y : {56,  63,  65,  73,  75,  83,  85,  92,  94,  101,
                  103, 111, 113, 121, 123, 130, 132, 139, 141, 149}) {
      EXPECT_EQ(f.Pixel(x0 + 4, y), 0) << x0 << " " << y;
    }
  }
}

// The top pixel row of the bar of the chart at x0, or -1.
int BarTop(const StatsFixture& f, int x0, int colour) {
  const int x = x0 + 21;  // off the grid's dot columns
  int top = -1;
  for (int y = 150; y >= 0 && f.Pixel(x, y) == colour; --y) top = y;
  return top;
}

TEST(StatisticsOverviewTest, BarsFromTheValuesBeforeCutting) {
  struct Case {
    const char* name;
    int questions;
    Rows stats;
    int answeredTop, rightTop, wrongTop;
  };
  const Case cases[] = {
      // 5 of 73 is 6.849 %: 150 − 6.507 gives 143; cut to 6.84 it would give 144.
      {"the answered share uncut",
       73,
       {{1, {1, 0}}, {2, {1, 0}}, {3, {1, 0}}, {4, {1, 0}}, {5, {1, 0}}},
       143,
       55,
       150},
      {"all wrong", 4, {{1, {0, 4}}}, 126, 150, 55},
      // More rows answered than the bank has: the bar stops at the top of its chart.
      {"a share above 100 %", 1, {{1, {1, 0}}, {2, {1, 0}}}, 55, 55, 150},
      {"nothing answered", 4, {}, 150, 150, 150},
  };
  for (const Case& c : cases) {
    StatsFixture f;
    f.state.data.bank.QuestionCount = c.questions;
    f.WriteStats(c.stats);
    f.OpenOverview();
    EXPECT_EQ(BarTop(f, 60, 8), c.answeredTop) << c.name;
    EXPECT_EQ(BarTop(f, 268, 9), c.rightTop) << c.name;
    EXPECT_EQ(BarTop(f, 484, 9), c.wrongTop) << c.name;
    // The bar spans x0 + 20 … x0 + 70.
    const int y = 150;
    EXPECT_EQ(f.Pixel(288, y), 9) << c.name;
    EXPECT_EQ(f.Pixel(338, y), 9) << c.name;
    EXPECT_NE(f.Pixel(287, y), 9) << c.name;
    EXPECT_NE(f.Pixel(339, y), 9) << c.name;
  }
}

// --- from the overview to the details ---

TEST(StatisticsScreenTest, OkEndsTheOverviewAndDetailsOpensTheLessons) {
  struct Case {
    const char* name;
    std::function<void(ScriptDevice&)> script;
    bool details;
  };
  const Case cases[] = {
      {"o", [](ScriptDevice& d) { d.Key("o"); }, false},
      {"Enter", [](ScriptDevice& d) { d.Key("\r"); }, false},
      {"a click on OK", [](ScriptDevice& d) { d.Click(56, 424); }, false},
      {"a key of no button, then o", [](ScriptDevice& d) { d.Key("x").Key("o"); }, false},
      {"a click beside the buttons, then o", [](ScriptDevice& d) { d.Click(320, 300).Key("o"); },
       false},
      {"d, then o", [](ScriptDevice& d) { d.Key("d").Key("o"); }, true},
      {"D, then o", [](ScriptDevice& d) { d.Key("D").Key("o"); }, true},
      {"a click on Details..., then on OK",
       [](ScriptDevice& d) { d.Click(150, 424).Click(520, 440); }, true},
      {"in the details only OK ends",
       [](ScriptDevice& d) { d.Key("d").Key("d").Click(56, 424).Key("o"); }, true},
  };
  for (const Case& c : cases) {
    StatsFixture f;
    f.state.data.bank.QuestionCount = 1;
    c.script(f.device);
    StatisticsScreen(f.state.ui, f.state.data, 0);
    EXPECT_TRUE(f.device.Finished()) << c.name;
    if (c.details) {
      EXPECT_EQ(f.Cells(2, 2, 47), "Lernstand nach einzelnen Lektionen aufgeteilt:") << c.name;
    } else {
      EXPECT_EQ(f.Cells(15, 3, 42), "Statistische Erfassung des Lernerfolges:") << c.name;
    }
  }
}

TEST(StatisticsScreenTest, AQuitRequestEndsTheScreen) {
  StatsFixture f;
  f.device.Key("d");  // then the script is used up
  EXPECT_THROW(StatisticsScreen(f.state.ui, f.state.data, 0), QuitRequest);
  EXPECT_TRUE(f.state.screen.ShuttingDown());
}

// --- the lesson details ---

TEST(LessonDetailsTest, TheTallyCountsEveryMatchingPrefixLength) {
  struct Case {
    const char* name;
    std::vector<std::string> codes;
    Rows stats;
    std::string key;
    int barEnd;  // x of the bar's right end
  };
  const Case cases[] = {
      // 0102AB counts through 01 and through 0102: R 2, W 2 from 01ZZ: 50 %.
      {"a question counts twice through two keys",
       {"0102AB", "01ZZ"},
       {{1, {1, 0}}, {2, {0, 2}}},
       "01xxxxxxxx/0102xxxxxx/",
       430},
      // 0102 and six blanks: p4 … p10 are all 0102xxxxxx: R 7 against W 3.
      {"a key of four characters with blanks counts seven times",
       {"0102", "0199999999"},
       {{1, {1, 0}}, {2, {0, 3}}},
       "0102xxxxxx/0199999999/",
       506},
      {"the slash plays no part",
       {"AB", "AC"},
       {{1, {1, 0}}, {2, {0, 1}}},
       "QABxxxxxxxxACxxxxxxxx",
       430},
      {"a prefix longer than the code gives the whole code",
       {"A1", "A2"},
       {{1, {3, 0}}, {2, {0, 1}}},
       "A1xxxxxxxx/",
       620},
      // 16-bit sums would wrap at 32767.
      {"tallies beyond 32767",
       {"A1", "A2", "A3"},
       {{1, {32767, 0}}, {2, {32767, 0}}, {3, {0, 32767}}},
       "Axxxxxxxxx/",
       493},
      {"wrong answers only: one pixel column", {"A1"}, {{1, {0, 5}}}, "Axxxxxxxxx/", 240},
      {"no answers: no bar", {"A1"}, {{1, {0, 0}}}, "Axxxxxxxxx/", -1},
      {"no matching key: no bar", {"B1"}, {{1, {4, 4}}}, "Axxxxxxxxx/", -1},
  };
  for (const Case& c : cases) {
    StatsFixture f;
    f.WriteIndex(c.codes);
    f.WriteStats(c.stats);
    f.WriteLessons({{"Erste", "Zxxxxxxxxx/"}, {"Zweite", c.key}});
    f.OpenDetails();
    EXPECT_EQ(f.BarEnd(0), -1) << c.name;
    EXPECT_EQ(f.BarEnd(1), c.barEnd) << c.name;
  }
}

TEST(LessonDetailsTest, ChartScaleTitleNamesAndButton) {
  StatsFixture f;
  f.WriteIndex({"A1"});
  f.WriteLessons({{"Grundlagen", "Axxxxxxxxx/"}, {"B", "Bxxxxxxxxx/"}, {"CD", "Cxxxxxxxxx/"}});
  f.OpenDetails();
  EXPECT_EQ(f.Cells(2, 1, 48), " Lernstand nach einzelnen Lektionen aufgeteilt: ");
  for (int x = 8; x <= 376; ++x) EXPECT_EQ(f.Pixel(x, 32), 8) << x;
  EXPECT_EQ(f.Pixel(7, 32), 0);
  EXPECT_EQ(f.Pixel(377, 32), 0);
  EXPECT_EQ(f.Cells(4, 4, 60), "Anteil der richtigen Antworten aller beantworteten Fragen");
  EXPECT_EQ(f.Row(6), std::string(29, ' ') + "O%                      5O%                   1OO%");
  EXPECT_EQ(f.Cells(7, 1, 30), std::string(18, ' ') + "Grundlagen  ");
  EXPECT_EQ(f.Cells(8, 1, 30), std::string(27, ' ') + "B  ");
  EXPECT_EQ(f.Cells(9, 1, 30), std::string(26, ' ') + "CD  ");
  EXPECT_EQ(f.Cells(10, 1, 30), std::string(30, ' '));
  EXPECT_EQ(f.Cells(28, 65, 66), "OK");
  // Three bands from y = 96 to 144: the outline, dotted lines on the band
  // boundaries at every even x, and a line of dots every 38 pixels.
  for (int y = 96; y <= 144; ++y) {
    for (int x = 240; x <= 620; x += 38) EXPECT_EQ(f.Pixel(x, y), 8) << x << " " << y;
    EXPECT_EQ(f.Pixel(239, y), 0) << y;
    EXPECT_EQ(f.Pixel(621, y), 0) << y;
  }
  for (int y : {96, 112, 128, 144}) {
    for (int x = 240; x <= 620; x += 2) EXPECT_EQ(f.Pixel(x, y), 8) << x << " " << y;
  }
  for (int y : {112, 128}) EXPECT_EQ(f.Pixel(241, y), 0) << y;
  for (int x : {241, 250, 300, 619}) EXPECT_EQ(f.Pixel(x, 120), 0) << x;
  EXPECT_EQ(f.Pixel(240, 145), 0);
  EXPECT_EQ(f.Pixel(278, 145), 0);
  // The progress bar and its track are gone.
  EXPECT_EQ(f.CountColour(4), 0);
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 640; ++x) EXPECT_NE(f.Pixel(x, y), 15) << x << " " << y;
  }
}

TEST(LessonDetailsTest, AnEmptyOrMissingCatalogueGivesTheSingleLine) {
  for (bool file : {false, true}) {
    StatsFixture f;
    f.WriteIndex({"A1"});
    f.WriteStats({{1, {1, 1}}});
    if (file) f.Write("lektion.dat", "");
    f.OpenDetails();
    for (int x = 240; x <= 620; ++x) EXPECT_EQ(f.Pixel(x, 96), 8) << x;
    for (int x = 238; x <= 622; ++x) {
      EXPECT_EQ(f.Pixel(x, 95), 0) << x;
      EXPECT_EQ(f.Pixel(x, 97), 0) << x;
    }
    EXPECT_EQ(f.Pixel(239, 96), 0);
    EXPECT_EQ(f.Pixel(621, 96), 0);
    EXPECT_EQ(f.CountColour(9), 0) << file;
    for (int row = 7; row <= 27; ++row) EXPECT_EQ(f.Cells(row, 1, 28), std::string(28, ' '));
  }
}

TEST(LessonDetailsTest, RowsThatWouldReachTheOkButtonAndLongNamesAreCut) {
  StatsFixture f;
  f.WriteIndex({"A1"});
  f.WriteStats({{1, {1, 1}}});
  std::vector<std::pair<std::string, std::string>> lessons;
  for (int k = 1; k <= 25; ++k) lessons.emplace_back("Lektion " + std::to_string(k), "Axxxxxxxxx/");
  lessons[1].first = "Eine Lektion mit einem sehr langen Namen";
  f.WriteLessons(lessons);
  f.OpenDetails();
  EXPECT_EQ(f.Cells(8, 1, 28), "Eine Lektion mit einem sehr ");
  EXPECT_EQ(f.Cells(8, 29, 30), "  ");
  EXPECT_EQ(f.Cells(26, 1, 28), std::string(18, ' ') + "Lektion 20");
  EXPECT_EQ(f.Cells(27, 1, 28), std::string(28, ' '));
  EXPECT_EQ(f.Cells(28, 1, 28), std::string(28, ' '));
  // Twenty bands: the chart ends at y = 416, above the button's face.
  EXPECT_EQ(f.BarEnd(19), 430);
  EXPECT_EQ(f.BarEnd(20), -1);
  for (int x = 240; x <= 620; x += 2) EXPECT_EQ(f.Pixel(x, 416), 8) << x;
  for (int y = 417; y < 424; ++y) {
    for (int x = 240; x <= 620; ++x) EXPECT_EQ(f.Pixel(x, y), 0) << x << " " << y;
  }
}

// 34 lessons: the first page as for 20, with "weiter" beside "OK"; the second
// shows lessons 21 … 34 in the same layout, and "zurück" returns.
TEST(LessonDetailsTest, MoreThanTwentyLessonsHaveASecondPage) {
  StatsFixture f;
  f.WriteIndex({"A1", "B1"});
  f.WriteStats({{1, {3, 1}}, {2, {1, 1}}});
  std::vector<std::pair<std::string, std::string>> lessons;
  for (int k = 1; k <= 34; ++k) {
    lessons.emplace_back("Lektion " + std::to_string(k), k == 34 ? "Bxxxxxxxxx/" : "Axxxxxxxxx/");
  }
  f.WriteLessons(lessons);
  std::vector<Framebuffer> shots;
  const auto shot = [&](const Framebuffer& frame) { shots.push_back(frame); };
  f.device.Key("d").Call(shot).Key("w").Call(shot).Key("z").Call(shot).Key("w").Call(shot);
  f.Open({"\x1b"});
  ASSERT_EQ(shots.size(), 4u);
  const auto cells = [&](size_t n, int row, int c1, int c2) {
    return test::CellsOf(shots[n], row, c1, c2);
  };
  EXPECT_EQ(cells(0, 26, 1, 28), std::string(18, ' ') + "Lektion 20");
  EXPECT_EQ(cells(0, 28, 47, 70), "  weiter          OK    ");
  // The second page: fourteen lessons from row 7, their bars, the chart ends
  // after fourteen bands.
  EXPECT_EQ(cells(1, 7, 1, 28), std::string(18, ' ') + "Lektion 21");
  EXPECT_EQ(cells(1, 20, 1, 28), std::string(18, ' ') + "Lektion 34");
  EXPECT_EQ(cells(1, 21, 1, 28), std::string(28, ' '));
  EXPECT_EQ(cells(1, 28, 47, 70), "  zurück          OK    ");
  EXPECT_EQ(cells(1, 2, 1, 48), " Lernstand nach einzelnen Lektionen aufgeteilt: ");
  // The right end of the bar of the page's lesson k, or -1.
  const auto barEnd = [&](size_t n, int k) {
    const int middle = 104 + 16 * k;
    int x = 240;
    while (shots[n].Get(x, middle) == 9) ++x;
    return x - 1;
  };
  EXPECT_EQ(barEnd(1, 0), 525);   // lesson 21: 3 of 4 right
  EXPECT_EQ(barEnd(1, 13), 430);  // lesson 34: 1 of 2 right
  EXPECT_EQ(barEnd(1, 14), 239);
  for (int x = 240; x <= 620; x += 2) EXPECT_EQ(shots[1].Get(x, 96 + 16 * 14), 8) << x;
  EXPECT_EQ(shots[1].Get(300, 96 + 16 * 15), 0);
  // "zurück" shows the first page as it was, "weiter" the second again.
  const auto same = [](const Framebuffer& a, const Framebuffer& b) {
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (a.Get(x, y) != b.Get(x, y)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(same(shots[2], shots[0]));
  EXPECT_TRUE(same(shots[3], shots[1]));
}

// Twenty lessons: today's screen, the same pixels as the first page of 21
// but for the button "weiter", which 20 do not have.
TEST(LessonDetailsTest, TwentyLessonsHaveOnePageAsAlways) {
  std::vector<Framebuffer> frames;
  for (int count : {20, 21}) {
    StatsFixture f;
    f.WriteIndex({"A1"});
    f.WriteStats({{1, {1, 1}}});
    std::vector<std::pair<std::string, std::string>> lessons;
    for (int k = 1; k <= count; ++k)
      lessons.emplace_back("Lektion " + std::to_string(k), "Axxxxxxxxx/");
    f.WriteLessons(lessons);
    f.device.Key("d").Call([&](const Framebuffer& frame) { frames.push_back(frame); });
    // With one page, "w" is no key of the screen: "o" ends it.
    f.Open({"w", "o"});
  }
  ASSERT_EQ(frames.size(), 2u);
  int inside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool button =
          x >= 46 * 8 - 6 && x <= 56 * 8 + 6 && y >= 27 * 16 - 6 && y <= 28 * 16 + 6;
      if (!button) {
        ASSERT_EQ(frames[0].Get(x, y), frames[1].Get(x, y)) << x << " " << y;
      } else {
        inside += frames[0].Get(x, y) != frames[1].Get(x, y);
      }
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(test::CellsOf(frames[0], 28, 1, 80),
            std::string(64, ' ') + "OK" + std::string(14, ' '));
}

// --- files ---

TEST(StatisticsFilesTest, BothViewsWriteNoFileAndKeepTheRunsTables) {
  StatsFixture f;
  // No index.dat: the codes come from the bank, and the index is not renewed.
  test::WriteBank(f.dir, test::QuestionsWithCodes({"A1", "A2", "B1", "Z"}));
  f.state.data.bank.QuestionCount = 3;
  f.WriteStats({{1, {1, 0}}, {2, {0, 1}}, {3, {2, 2}}});
  f.Write("timer.log", " 60 \r\n");
  f.WriteLessons({{"A", "Axxxxxxxxx/"}, {"B", "Bxxxxxxxxx/"}});
  f.state.data.CatalogueTable[0].Name = "Thema";
  f.state.data.AnswerStats[5].Right = 7;
  const auto before = test::FolderBytes(f.dir.Path());
  f.OpenDetails();
  EXPECT_EQ(f.BarEnd(0), 430);
  EXPECT_EQ(f.BarEnd(1), 430);
  EXPECT_EQ(test::FolderBytes(f.dir.Path()), before);
  EXPECT_FALSE(fs::exists(f.dir.File("index.dat")));
  EXPECT_EQ(f.state.data.CatalogueTable[0].Name, "Thema");
  EXPECT_EQ(f.state.data.CatalogueTable[1].Name, "");
  EXPECT_EQ(f.state.data.AnswerStats[5].Right, 7);
  EXPECT_EQ(f.state.data.AnswerStats[1].Right, 0);
  EXPECT_TRUE(f.device.Errors().empty());
}

TEST(StatisticsFilesTest, ShortFilesReadAsZeros) {
  StatsFixture f;
  f.WriteIndex({"A1", "A2", "A3"});
  f.Write("index.dat", test::FieldText("A1", 10) + "\r\n");  // one line of three
  test::WriteBank(f.dir, test::QuestionsWithCodes({"A1", "A2", "A3", "Z"}));
  f.Write("stat.dat", " 1 \r\n 0 \r\n 1 \r\n 1 \r\n 0 \r\n");  // rows 0, 1 and half of 2
  f.WriteLessons({{"A", "Axxxxxxxxx/"}});
  f.OpenDetails();
  // Question 1 alone has counts: 1 right, 1 wrong.
  EXPECT_EQ(f.BarEnd(0), 430);
  EXPECT_EQ(f.Read("index.dat"), test::FieldText("A1", 10) + "\r\n");
}

TEST(StatisticsFilesTest, AnUnreadableStatDatCountsNothingAndIsTold) {
  StatsFixture f;
  f.state.data.bank.QuestionCount = 2;
  fs::create_directory(f.dir.File("stat.dat"));  // there, but no file to read
  f.OpenOverview();
  EXPECT_EQ(f.Cells(17, 3, 29), " 0 % der Fragen beantwortet");
  ASSERT_EQ(f.device.Errors().size(), 1u);
  EXPECT_NE(f.device.Errors()[0].find("stat.dat"), std::string::npos) << f.device.Errors()[0];
  EXPECT_TRUE(fs::is_directory(f.dir.File("stat.dat")));
}

}  // namespace
}  // namespace drill
