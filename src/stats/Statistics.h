// The statistics: how far the learning has got, as an overview of the whole
// bank and as the share of right answers per lesson. Both views read stat.dat,
// timer.log, lektion.dat and index.dat afresh and write no file; their figures
// are their own and go when the screen returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/LearningData.h"
#include "ui/Ui.h"

namespace drill {

// The figures of the overview. The shares are in percent; each is 0 where it
// has nothing to count (no questions, no answers), never undefined.
struct OverviewFigures {
  float answeredShare = 0;  // of the questions in the bank
  float rightShare = 0;     // of all answers given
  float wrongShare = 0;
  // The same cut off after two decimals, as the text shows them.
  float answeredCut = 0, rightCut = 0, wrongCut = 0;
  // The hours worked, with the current run, cut off after four decimals.
  float hoursCut = 0;
};

// answered: the rows 0 … 1200 with a Right or Wrong; R and W: the sums of the
// amounts of Right and of Wrong over all rows. The hours are the times of the
// log and the current run's seconds.
OverviewFigures ComputeOverview(const AnswerStats& stats, int questionCount,
                                const std::vector<float>& runTimes, double runSeconds);

// The text rows 15 … 23 of the overview, by row; rows left empty are not drawn.
struct OverviewRow {
  int row = 0;
  std::string text;  // code page 437
};
std::vector<OverviewRow> OverviewRows(const OverviewFigures& figures);

// The overview's buttons, as its drawing numbered them.
struct OverviewButtons {
  int ok = 0;       // "OK"
  int details = 0;  // "Details..."
};
// Draws the overview with its buttons "OK" and "Details...".
OverviewButtons DrawOverview(Ui& ui, const OverviewFigures& figures);

// At most this many lessons stand on a page of the details: the 21st would
// reach the "OK" button. A catalogue of more has a second page for lessons
// 21 … 40, behind "weiter"; lessons after the 40th are not shown.
inline constexpr int kShownLessons = 20;
inline constexpr int kLessonPages = 2;
// A name has 28 columns left of the chart.
inline constexpr size_t kLessonNameWidth = 28;

// The overview, and from its "Details..." the lesson details; "OK" in either
// ends the screen, "weiter" and "zurück" turn the details' pages. `runSeconds` is the current run's
// working time so far, which the log does not hold yet.
void StatisticsScreen(Ui& ui, LearningData& data, double runSeconds);

}  // namespace drill
