// The patterns of a course that give its answers away, counted and judged
// against an even spread of the same questions.
#include "Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "base/Cp437.h"

namespace drill::bank {
namespace {

// A pattern is learnable when it is both large and more than chance: it stands
// further from the even spread than the margin (a share of the cases) and than
// three standard deviations, so that a small course is not blamed for the
// scatter of a few questions, and a large one is not forgiven a clear lean.
constexpr double kPlaceMargin = 0.10;    // of the one-right questions, or of the answers at a place
constexpr double kCountMargin = 0.30;    // of the questions
constexpr double kLongestMargin = 0.10;  // of the one-right questions
constexpr double kContinuedMargin = 0.15;  // of the answers with continuation lines
constexpr double kChanceDeviations = 3.0;

double Excess(const Pattern& p) {
  return p.hits - p.even;
}

bool Learnable(const Pattern& p, double margin) {
  const double excess = std::abs(Excess(p));
  return p.of > 0 && excess > margin * p.of && excess > kChanceDeviations * std::sqrt(p.variance);
}

// A chance `share` of a case adds to a pattern's even spread.
void AddChance(Pattern& p, double share) {
  p.even += share;
  p.variance += share * (1 - share);
}

std::string Percent(double part, int whole) {
  return std::to_string(whole > 0 ? std::lround(100 * part / whole) : 0) + " %";
}

int Length(const SourceAnswer& answer) {
  int length = 0;
  for (const std::string& line : answer.lines) length += static_cast<int>(Cp437(line).size());
  return length;
}

bool RightIsOnlyLongest(const std::vector<SourceAnswer>& answers, size_t right) {
  const int longest = Length(answers[right]);
  for (size_t i = 0; i < answers.size(); ++i) {
    if (i != right && Length(answers[i]) >= longest) return false;
  }
  return true;
}

void CountPlaces(CourseProfile& profile, const std::vector<SourceAnswer>& answers, int right) {
  const int n = static_cast<int>(answers.size());
  for (int place = 0; place < n; ++place) {
    Pattern& all = profile.rightAt[place];
    ++all.of;
    all.hits += answers[place].right;
    AddChance(all, static_cast<double>(right) / n);
    if (right != 1) continue;
    profile.oneRightAt[place].hits += answers[place].right;
    AddChance(profile.oneRightAt[place], 1.0 / n);
  }
}

void CountLengths(CourseProfile& profile, const std::vector<SourceAnswer>& answers) {
  for (const SourceAnswer& a : answers) {
    const bool continued = a.lines.size() > 1;
    (a.right ? profile.rightAnswers : profile.wrongAnswers) += 1;
    (a.right ? profile.rightContinued : profile.wrongContinued) += continued;
  }
  const auto right = std::find_if(answers.begin(), answers.end(), [](auto& a) { return a.right; });
  if (std::count_if(answers.begin(), answers.end(), [](auto& a) { return a.right; }) != 1) return;
  profile.onlyLongest.hits += RightIsOnlyLongest(answers, right - answers.begin());
  AddChance(profile.onlyLongest, 1.0 / static_cast<double>(answers.size()));
}

// The commonest number of right answers for each number of answers, against
// the same questions with every number from one to all equally often.
Pattern CommonestCount(const CourseProfile& profile) {
  Pattern p;
  for (int n = 1; n <= kMaxAnswers; ++n) {
    const auto& row = profile.withRight[n];
    const int questions = std::accumulate(row.begin(), row.end(), 0);
    p.hits += *std::max_element(row.begin(), row.end());
    p.of += questions;
    p.even += static_cast<double>(questions) / n;
    p.variance += questions * (1.0 / n) * (1 - 1.0 / n);
  }
  return p;
}

Pattern ContinuedRight(const CourseProfile& profile) {
  Pattern p;
  p.of = profile.rightContinued + profile.wrongContinued;
  p.hits = profile.rightContinued;
  const int answers = profile.rightAnswers + profile.wrongAnswers;
  const double share = answers > 0 ? static_cast<double>(profile.rightAnswers) / answers : 0;
  p.even = p.of * share;
  p.variance = p.of * share * (1 - share);
  return p;
}

constexpr size_t kLabelWidth = 40;

std::string Row(std::string label, const std::array<std::string, kMaxAnswers>& cells) {
  label.resize(std::max(label.size(), kLabelWidth), ' ');
  for (const std::string& cell : cells) label += std::string(7 - cell.size(), ' ') + cell;
  return label + '\n';
}

std::array<std::string, kMaxAnswers> Shares(const std::array<Pattern, kMaxAnswers>& places,
                                            bool even) {
  std::array<std::string, kMaxAnswers> cells;
  for (int i = 0; i < kMaxAnswers; ++i) {
    // A place that no question reaches has no share.
    cells[i] =
        places[i].of == 0 ? "-" : Percent(even ? places[i].even : places[i].hits, places[i].of);
  }
  return cells;
}

std::string Observed(const Pattern& p) {
  return std::to_string(p.hits) + " von " + std::to_string(p.of) + " (" + Percent(p.hits, p.of) +
         ", bei gleicher Verteilung " + Percent(p.even, p.of) + ")";
}

std::string CountLines(const CourseProfile& profile) {
  std::string text = "  Fragen nach der Zahl ihrer Antworten und der richtigen:\n";
  for (int n = 1; n <= kMaxAnswers; ++n) {
    const auto& row = profile.withRight[n];
    if (std::accumulate(row.begin(), row.end(), 0) == 0) continue;
    std::string line;
    for (int k = 1; k <= n; ++k) {
      line += (k > 1 ? ", " : "") + std::to_string(profile.withRight[n][k]) + " mit " +
              std::to_string(k);
    }
    text += "    " + std::to_string(n) + (n == 1 ? " Antwort: " : " Antworten: ") + line + "\n";
  }
  return text;
}

// The place that stands furthest from its even share, when it is learnable.
int WorstPlace(const std::array<Pattern, kMaxAnswers>& places, double margin, bool bothWays) {
  int worst = -1;
  double worstShare = 0;
  for (int i = 0; i < kMaxAnswers; ++i) {
    const Pattern& p = places[i];
    if (!Learnable(p, margin) || (!bothWays && Excess(p) < 0)) continue;
    const double share = std::abs(Excess(p)) / p.of;
    if (share > worstShare) worst = i, worstShare = share;
  }
  return worst;
}

std::string EvenShare(const Pattern& p) {
  return " (bei gleicher Verteilung " + Percent(p.even, p.of) + ")";
}

}  // namespace

CourseProfile ProfileOf(const Course& course) {
  CourseProfile profile;
  profile.questions = static_cast<int>(course.questions.size());
  for (const SourceQuestion& q : course.questions) {
    profile.explained += !q.explanation.empty();
    if (q.year > 0) ++profile.years[q.year];
    std::vector<SourceAnswer> answers(
        q.answers.begin(), q.answers.begin() + std::min<size_t>(q.answers.size(), kMaxAnswers));
    if (answers.empty()) continue;
    const int right = static_cast<int>(
        std::count_if(answers.begin(), answers.end(), [](auto& a) { return a.right; }));
    ++profile.withRight[answers.size()][right];
    profile.oneRight += right == 1;
    CountPlaces(profile, answers, right);
    CountLengths(profile, answers);
  }
  for (Pattern& p : profile.oneRightAt) p.of = profile.oneRight;
  profile.onlyLongest.of = profile.oneRight;
  profile.commonestCount = CommonestCount(profile);
  profile.continuedRight = ContinuedRight(profile);
  return profile;
}

namespace {

// "Stand: 40 Fragen mit Jahr (2026: 2, 2027: 38), 2 davon vor 2027"
std::string YearLine(const CourseProfile& p, int year) {
  int dated = 0, before = 0;
  std::string years;
  for (const auto& [y, count] : p.years) {
    dated += count;
    if (y < year) before += count;
    years += (years.empty() ? "" : ", ") + std::to_string(y) + ": " + std::to_string(count);
  }
  std::string line = "Stand: " + std::to_string(dated) + " Fragen mit Jahr";
  if (dated > 0) line += " (" + years + ")";
  if (year > 0) line += ", " + std::to_string(before) + " davon vor " + std::to_string(year);
  return line + "\n";
}

}  // namespace

std::string DescribeProfile(const CourseProfile& p, int year) {
  std::string text = "Profil der Antworten in " + std::to_string(p.questions) + " Fragen:\n";
  text += Row("  Stelle in der Datei:", {"1", "2", "3", "4", "5"});
  text += Row("  die einzige richtige (" + std::to_string(p.oneRight) + " Fragen):",
              Shares(p.oneRightAt, false));
  text += Row("    bei gleicher Verteilung:", Shares(p.oneRightAt, true));
  text += Row("  richtig unter allen Antworten:", Shares(p.rightAt, false));
  text += Row("    bei gleicher Verteilung:", Shares(p.rightAt, true));
  text += CountLines(p);
  text += "  die häufigste Zahl richtiger Antworten: " + Observed(p.commonestCount) + "\n";
  text += "  die richtige als einzige längste: " + Observed(p.onlyLongest) + "\n";
  text += "  Folgezeilen haben " + Percent(p.rightContinued, p.rightAnswers) +
          " der richtigen und " + Percent(p.wrongContinued, p.wrongAnswers) +
          " der falschen Antworten;\n    richtig sind davon " + Observed(p.continuedRight) + "\n";
  text += YearLine(p, year);
  text += "Erläuterungen: " + std::to_string(p.explained) + " von " + std::to_string(p.questions) +
          " Fragen haben eine\n";
  return text;
}

std::vector<Problem> ProfileWarnings(const CourseProfile& p) {
  std::vector<Problem> warnings;
  const auto warn = [&](std::string message) {
    warnings.push_back({{kQuestionFolder, 0}, false, "ein Muster verrät Antworten: " + message});
  };
  if (const int place = WorstPlace(p.oneRightAt, kPlaceMargin, false); place >= 0) {
    const Pattern& at = p.oneRightAt[place];
    warn("die einzige richtige Antwort steht bei " + Percent(at.hits, at.of) +
         " der Fragen an Stelle " + std::to_string(place + 1) + " der Datei" + EvenShare(at));
  }
  if (const int place = WorstPlace(p.rightAt, kPlaceMargin, true); place >= 0) {
    const Pattern& at = p.rightAt[place];
    warn("an Stelle " + std::to_string(place + 1) + " der Datei sind " + Percent(at.hits, at.of) +
         " der Antworten richtig" + EvenShare(at));
  }
  if (Learnable(p.commonestCount, kCountMargin)) {
    const Pattern& c = p.commonestCount;
    warn("die Zahl der Antworten sagt die der richtigen voraus; die häufigste Zahl gilt für " +
         Percent(c.hits, c.of) + " der Fragen" + EvenShare(c));
  }
  if (Learnable(p.onlyLongest, kLongestMargin)) {
    const Pattern& l = p.onlyLongest;
    warn("bei " + Percent(l.hits, l.of) +
         " der Fragen mit einer richtigen Antwort ist sie die einzige längste" + EvenShare(l));
  }
  if (Learnable(p.continuedRight, kContinuedMargin)) {
    const Pattern& c = p.continuedRight;
    warn(Percent(c.hits, c.of) + " der Antworten mit Folgezeilen sind richtig" + EvenShare(c));
  }
  return warnings;
}

}  // namespace drill::bank
