// The patterns of a course that give its answers away, counted and judged
// against an even spread of the same questions.
#include "Profile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>

#include "base/Cp437.h"

namespace drill::bank {
namespace {

// A pattern is learnable when it is both large and more than chance: it stands
// further from the even spread than the margin (a share of the cases) and than
// three standard deviations, so that a small course is not blamed for the
// scatter of a few questions, and a large one is not forgiven a clear lean.
constexpr double kPlaceMargin = 0.10;  // of the one-right questions, or of the answers at a place
constexpr double kCountMargin = 0.30;  // of the questions
constexpr double kContinuedMargin = 0.15;  // of the answers with continuation lines
constexpr double kCountOfMargin = 0.15;    // of the questions of one number of answers
constexpr double kChanceDeviations = 3.0;
// An absolute word is the writer's habit, not the scatter of chance, and a
// trainee learns it from a handful of answers, either way round ("an answer
// with nur is wrong", or "is right"): it is judged without the deviations,
// beyond a small margin and one whole answer, so that a file whose "nur"
// stands in a quarter of the wrong answers and few right ones is told, and a
// file whose "nur" stands in right answers alone as well.
constexpr double kAbsoluteMargin = 0.05;  // of the answers with an absolute word
constexpr double kAbsoluteAnswers = 1.0;
// The right answer as the only longest is learnt from a few questions as
// well ("take the longest", or "never the longest"): judged the same way,
// beyond 10 points of the one-right questions and one whole question, so that
// a file of ten such questions with six only-longest right answers is told.
constexpr double kLongestMargin = 0.10;  // of the one-right questions
constexpr double kLongestQuestions = 1.0;

double Excess(const Pattern& p) {
  return p.hits - p.even;
}

// Beyond `margin` (a share of the cases) and `least` whole cases, either way.
bool Leans(const Pattern& p, double margin, double least) {
  const double excess = std::abs(Excess(p));
  return p.of > 0 && excess > margin * p.of && excess > least;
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

// The commonest number of right answers among the questions of `n` answers.
Pattern CommonestOf(const CourseProfile& profile, int n) {
  const auto& row = profile.withRight[n];
  Pattern p;
  p.of = std::accumulate(row.begin(), row.end(), 0);
  p.hits = *std::max_element(row.begin(), row.end());
  p.even = static_cast<double>(p.of) / n;
  p.variance = p.of * (1.0 / n) * (1 - 1.0 / n);
  return p;
}

// The words that claim too much for most rules, and so mark a wrong answer
// to a trainee who has learnt the habit instead of the subject.
bool IsAbsoluteWord(std::string word) {
  for (char& ch : word) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  static constexpr std::string_view kWords[] = {
      "nur",  "nie",   "niemals", "immer", "stets", "allein",        "alleine",
      "jede", "jeder", "jedes",   "jedem", "jeden", "ausschließlich"};
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

bool HasAbsoluteWord(const SourceAnswer& answer) {
  for (const std::string& line : answer.lines) {
    std::string word;
    for (size_t i = 0; i <= line.size(); ++i) {
      const unsigned char ch = i < line.size() ? static_cast<unsigned char>(line[i]) : ' ';
      // Letters, and the bytes of umlauts and ß in UTF-8.
      if (std::isalpha(ch) || ch >= 0x80) {
        word += static_cast<char>(ch);
      } else if (!word.empty()) {
        if (IsAbsoluteWord(word)) return true;
        word.clear();
      }
    }
  }
  return false;
}

void CountAbsoluteWords(CourseProfile& profile, const std::vector<SourceAnswer>& answers) {
  for (const SourceAnswer& a : answers) {
    if (HasAbsoluteWord(a)) (a.right ? profile.rightAbsolute : profile.wrongAbsolute) += 1;
  }
}

Pattern AbsoluteWrong(const CourseProfile& profile) {
  Pattern p;
  p.of = profile.rightAbsolute + profile.wrongAbsolute;
  p.hits = profile.wrongAbsolute;
  const int answers = profile.rightAnswers + profile.wrongAnswers;
  const double share = answers > 0 ? static_cast<double>(profile.wrongAnswers) / answers : 0;
  p.even = p.of * share;
  p.variance = p.of * share * (1 - share);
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
  std::vector<const SourceQuestion*> questions;
  for (const SourceQuestion& q : course.questions) questions.push_back(&q);
  return ProfileOf(questions);
}

CourseProfile ProfileOf(const std::vector<const SourceQuestion*>& questions) {
  CourseProfile profile;
  for (const SourceQuestion* question : questions) {
    const SourceQuestion& q = *question;
    if (q.IsTask()) {
      ++profile.tasks[q.kind];
      profile.explainedTasks += !q.explanation.empty();
      if (q.year > 0) ++profile.years[q.year];
      continue;
    }
    ++profile.questions;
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
    CountAbsoluteWords(profile, answers);
  }
  for (Pattern& p : profile.oneRightAt) p.of = profile.oneRight;
  profile.onlyLongest.of = profile.oneRight;
  profile.commonestCount = CommonestCount(profile);
  for (int n = 1; n <= kMaxAnswers; ++n) profile.commonestOf[n] = CommonestOf(profile, n);
  profile.continuedRight = ContinuedRight(profile);
  profile.absoluteWrong = AbsoluteWrong(profile);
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

// "Aufgaben: 3 (rechnen 1, reihenfolge 1, zuordnung 1), 2 mit Erläuterung",
// only for a course that has tasks.
std::string TaskLine(const CourseProfile& p) {
  int all = 0;
  std::string kinds;
  for (const auto& [kind, count] : p.tasks) {
    all += count;
    kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
  }
  if (all == 0) return "";
  return "Aufgaben: " + std::to_string(all) + " (" + kinds + "), " +
         std::to_string(p.explainedTasks) + " mit Erläuterung\n";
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
  text += "  absolute Wörter (nur, nie, immer, stets, allein, jede, ausschließlich) haben " +
          Percent(p.rightAbsolute, p.rightAnswers) + " der richtigen und " +
          Percent(p.wrongAbsolute, p.wrongAnswers) + " der falschen Antworten\n";
  text += YearLine(p, year);
  text += "Erläuterungen: " + std::to_string(p.explained) + " von " + std::to_string(p.questions) +
          " Fragen haben eine\n";
  text += TaskLine(p);
  return text;
}

std::vector<Problem> ProfileWarnings(const CourseProfile& p, const SourcePlace& place,
                                     const std::string& scope) {
  std::vector<Problem> warnings;
  const auto warn = [&](std::string message) {
    warnings.push_back(
        {place, false,
         "ein Muster verrät Antworten: " + (scope.empty() ? "" : scope + ": ") + message});
  };
  if (const int worst = WorstPlace(p.oneRightAt, kPlaceMargin, false); worst >= 0) {
    const Pattern& at = p.oneRightAt[worst];
    warn("die einzige richtige Antwort steht bei " + Percent(at.hits, at.of) +
         " der Fragen an Stelle " + std::to_string(worst + 1) + " der Datei" + EvenShare(at));
  }
  if (const int worst = WorstPlace(p.rightAt, kPlaceMargin, true); worst >= 0) {
    const Pattern& at = p.rightAt[worst];
    warn("an Stelle " + std::to_string(worst + 1) + " der Datei sind " + Percent(at.hits, at.of) +
         " der Antworten richtig" + EvenShare(at));
  }
  if (Learnable(p.commonestCount, kCountMargin)) {
    const Pattern& c = p.commonestCount;
    warn("die Zahl der Antworten sagt die der richtigen voraus; die häufigste Zahl gilt für " +
         Percent(c.hits, c.of) + " der Fragen" + EvenShare(c));
  }
  // Five answers leave room for every number of right ones; one of them as
  // the rule is learnt soonest there.
  if (const Pattern& c = p.commonestOf[kMaxAnswers]; Learnable(c, kCountOfMargin)) {
    warn("von den Fragen mit 5 Antworten hat die häufigste Zahl richtiger " +
         Percent(c.hits, c.of) + EvenShare(c));
  }
  if (Leans(p.onlyLongest, kLongestMargin, kLongestQuestions)) {
    const Pattern& l = p.onlyLongest;
    warn("bei " + Percent(l.hits, l.of) +
         " der Fragen mit einer richtigen Antwort ist sie die einzige längste" + EvenShare(l));
  }
  if (Learnable(p.continuedRight, kContinuedMargin)) {
    const Pattern& c = p.continuedRight;
    warn(Percent(c.hits, c.of) + " der Antworten mit Folgezeilen sind richtig" + EvenShare(c));
  }
  if (const Pattern& a = p.absoluteWrong; Leans(a, kAbsoluteMargin, kAbsoluteAnswers)) {
    // Said of the side that holds too many, with that side's even share.
    const bool wrong = Excess(a) > 0;
    const Pattern side{wrong ? a.hits : a.of - a.hits, a.of, wrong ? a.even : a.of - a.even,
                       a.variance};
    warn(Percent(side.hits, side.of) + " der Antworten mit \"nur\", \"nie\", \"immer\" und " +
         "ähnlichen Wörtern sind " + (wrong ? "falsch" : "richtig") + EvenShare(side));
  }
  return warnings;
}

namespace {

// "Komplex 04 (Personal)": the complex of a two-digit prefix by its entry.
std::string ComplexName(const Course& course, const std::string& prefix) {
  const std::string key = prefix + std::string(8, 'x');
  for (const SourceEntry& e : course.complexes) {
    if (("/" + e.key + "/").find("/" + key + "/") != std::string::npos) {
      return "Komplex " + prefix + " (" + e.name + ")";
    }
  }
  return "Komplex " + prefix;
}

}  // namespace

std::vector<Problem> PatternWarnings(const Course& course) {
  std::vector<Problem> warnings = ProfileWarnings(ProfileOf(course));
  const auto add = [&warnings](const std::vector<Problem>& more) {
    warnings.insert(warnings.end(), more.begin(), more.end());
  };
  std::map<std::string, std::vector<const SourceQuestion*>> byComplex, byFile;
  for (const SourceQuestion& q : course.questions) {
    byComplex[q.code.substr(0, 2)].push_back(&q);
    byFile[q.place.file].push_back(&q);
  }
  // One complex or one file alone is the whole course: said once.
  if (byComplex.size() > 1) {
    for (const auto& [prefix, questions] : byComplex) {
      add(ProfileWarnings(ProfileOf(questions), {kQuestionFolder, 0}, ComplexName(course, prefix)));
    }
  }
  if (byFile.size() > 1) {
    for (const auto& [file, questions] : byFile)
      add(ProfileWarnings(ProfileOf(questions), {file, 0}));
  }
  return warnings;
}

}  // namespace drill::bank
