// The course profile of the course tool: the patterns that give answers away.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "Course.h"
#include "Profile.h"
#include "data/Task.h"
#include "support/Files.h"
#include "support/Process.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = DRILL_FIXTURES;

Course ReadCourse(const fs::path& dir) {
  std::vector<Problem> problems;
  Course course = ReadSource(dir, problems);
  EXPECT_TRUE(problems.empty()) << Describe(problems.front());
  return course;
}

// Each warning by the words that tell it from the others.
const std::map<std::string, std::string> kWarnings = {
    {"place of the one right", "die einzige richtige Antwort steht bei"},
    {"place of all", "der Antworten richtig"},
    {"count", "sagt die der richtigen voraus"},
    {"longest", "ist sie die einzige längste"},
    {"continued", "der Antworten mit Folgezeilen sind richtig"},
    {"count of five", "von den Fragen mit 5 Antworten hat die häufigste Zahl"},
    {"absolute", "ähnlichen Wörtern sind falsch"},
    {"absolute right", "ähnlichen Wörtern sind richtig"},
};

std::set<std::string> Kinds(const std::vector<Problem>& warnings) {
  std::set<std::string> kinds;
  for (const Problem& p : warnings) {
    EXPECT_FALSE(p.error) << p.message;
    EXPECT_TRUE(p.message.starts_with("ein Muster verrät Antworten: ")) << p.message;
    for (const auto& [kind, words] : kWarnings) {
      if (p.message.find(words) != std::string::npos) kinds.insert(kind);
    }
  }
  return kinds;
}

std::set<std::string> WarningKinds(const Course& course) {
  return Kinds(ProfileWarnings(ProfileOf(course)));
}

// Today's course, kept as a fixture: every right answer before the wrong ones,
// one right of four answers and three of five, the right answer the longest.
TEST(CourseProfileTest, CountsThePatternsOfTheOldCourse) {
  const CourseProfile p = ProfileOf(ReadCourse(kFixtures / "course-patterned"));
  EXPECT_EQ(p.questions, 250);
  EXPECT_EQ(p.oneRight, 171);
  EXPECT_EQ(p.oneRightAt[0].hits, 171);
  EXPECT_NEAR(p.oneRightAt[0].even, 171 / 4.0, 1e-9);
  EXPECT_EQ(p.rightAt[0].hits, 250);
  EXPECT_EQ(p.rightAt[4].hits, 0);
  EXPECT_EQ(p.withRight[4][1], 171);
  EXPECT_EQ(p.withRight[5][3], 45);
  EXPECT_EQ(p.commonestCount.hits, 216);
  EXPECT_EQ(p.onlyLongest.hits, 74);
  EXPECT_EQ(p.rightContinued, 73);
  EXPECT_EQ(p.rightAnswers, 388);
  EXPECT_EQ(p.wrongContinued, 22);
  EXPECT_EQ(p.wrongAnswers, 667);
  // Its absolute words lean to the wrong answers: only that side is told.
  std::set<std::string> all;
  for (const auto& [kind, words] : kWarnings) all.insert(kind);
  all.erase("absolute right");
  EXPECT_EQ(WarningKinds(ReadCourse(kFixtures / "course-patterned")), all);
}

// A course of 60 questions of four and five answers, with every number of right
// answers equally often, the right ones spread over the places, every answer as
// long as the others and every third with a continuation line.
// The right answers of question i of that course, `right` of them in a row
// from a place that moves on from question to question.
void SetRight(SourceQuestion& q, int i, int right) {
  const int n = static_cast<int>(q.answers.size()), half = i / 2;
  const int start = (half + half / n) % n;
  for (int place = 0; place < n; ++place) q.answers[place].right = (place - start + n) % n < right;
}

SourceQuestion EvenQuestion(int i) {
  const int n = i % 2 ? 5 : 4;
  SourceQuestion q;
  q.code = "01010" + std::to_string(100000 + i).substr(1);
  q.text = {"Frage " + std::to_string(i)};
  for (int place = 0; place < n; ++place) {
    SourceAnswer a;
    a.lines = {"Antwort " + std::to_string(place)};
    if ((i * 5 + place) % 3 == 2) a.lines.push_back("und weiter");
    q.answers.push_back(a);
  }
  SetRight(q, i, i / 2 % n + 1);
  return q;
}

Course EvenCourse(const std::function<void(SourceQuestion&)>& change) {
  Course course;
  for (int i = 0; i < 60; ++i) {
    course.questions.push_back(EvenQuestion(i));
    change(course.questions.back());
  }
  return course;
}

int RightCount(const SourceQuestion& q) {
  return static_cast<int>(std::count_if(q.answers.begin(), q.answers.end(),
                                        [](const SourceAnswer& a) { return a.right; }));
}

TEST(CourseProfileTest, WarnsOfEachPatternAndNotOfAnEvenSpread) {
  struct Case {
    const char* what;
    std::function<void(SourceQuestion&)> change;
    std::set<std::string> warned;
  };
  const Case cases[] = {
      {"an even spread", [](SourceQuestion&) {}, {}},
      {"the right answers first",
       [](SourceQuestion& q) {
         std::stable_partition(q.answers.begin(), q.answers.end(),
                               [](const SourceAnswer& a) { return a.right; });
       },
       {"place of the one right", "place of all"}},
      {"the wrong answers first",
       [](SourceQuestion& q) {
         std::stable_partition(q.answers.begin(), q.answers.end(),
                               [](const SourceAnswer& a) { return !a.right; });
       },
       {"place of the one right", "place of all"}},
      {"one right of four, three of five",
       [](SourceQuestion& q) {
         SetRight(q, std::stoi(q.text[0].substr(6)), q.answers.size() == 4 ? 1 : 3);
       },
       {"count", "count of five"}},
      {"three right of five, any number of four",
       [](SourceQuestion& q) {
         const int i = std::stoi(q.text[0].substr(6));
         if (q.answers.size() == 5 && i / 2 % 4 != 0) SetRight(q, i, 3);
       },
       {"count of five"}},
      {"absolute words only in wrong answers",
       [](SourceQuestion& q) {
         for (SourceAnswer& a : q.answers) {
           if (!a.right) a.lines[0] = "Nur " + a.lines[0];
         }
       },
       {"absolute"}},
      {"absolute words only in right answers, and words that only begin like them",
       [](SourceQuestion& q) {
         for (SourceAnswer& a : q.answers)
           a.lines[0] = (a.right ? "stets " : "Niete ") + a.lines[0];
       },
       {"absolute right"}},
      {"one right answer, the longest",
       [](SourceQuestion& q) {
         if (RightCount(q) != 1) return;
         for (SourceAnswer& a : q.answers) {
           if (a.right) a.lines[0] += " und genauer";
         }
       },
       {"longest"}},
      {"continuation lines only in right answers",
       [](SourceQuestion& q) {
         for (SourceAnswer& a : q.answers) a.lines.resize(a.right ? 2 : 1, "und weiter");
       },
       {"continued", "longest"}},
      {"continuation lines only in wrong answers",
       [](SourceQuestion& q) {
         for (SourceAnswer& a : q.answers) a.lines.resize(a.right ? 1 : 2, "und weiter");
       },
       {"continued", "longest"}},
  };
  for (const auto& [what, change, warned] : cases) {
    EXPECT_EQ(WarningKinds(EvenCourse(change)), warned) << what;
  }
}

// The even course with "nur" put before the first `wrong` wrong answers and
// the first `right` right ones; of its 270 answers 107 are wrong.
Course WithAbsoluteWords(int wrong, int right) {
  Course course = EvenCourse([](SourceQuestion&) {});
  for (SourceQuestion& q : course.questions) {
    for (SourceAnswer& a : q.answers) {
      int& left = a.right ? right : wrong;
      if (left > 0) {
        a.lines[0] = "nur " + a.lines[0];
        --left;
      }
    }
  }
  return course;
}

// An absolute word is judged by a margin of 5 points of the answers that hold
// one and a whole answer, with no allowance for chance, either way round: a
// file whose "nur" stands in a quarter of the wrong answers and few right ones
// is told, and so is one whose "nur" stands in right answers alone.
TEST(CourseProfileTest, WarnsOfAbsoluteWordsBeyondAWholeAnswerAndFivePoints) {
  const struct {
    int wrong, right;
    std::set<std::string> warned;
  } cases[] = {
      {7, 2, {"absolute"}},    // 7 of 9 wrong, as in a file once: 3.4 answers beyond the even 3.6
      {2, 0, {"absolute"}},    // 1.2 answers beyond the even 0.8
      {1, 0, {}},              // 0.6 answers beyond: less than one
      {45, 55, {"absolute"}},  // 5.4 points beyond the even 39.6 of 100
      {44, 56, {}},            // 4.4 points
      {4, 6, {}},              // as often in wrong as in right answers
      {0, 3, {"absolute right"}},    // 1.2 answers short of the even 1.2 wrong ones
      {0, 2, {}},                    // 0.8 answers short: less than one
      {34, 66, {"absolute right"}},  // 5.6 points short of the even 39.6 of 100
      {35, 65, {}},                  // 4.6 points
      {0, 9, {"absolute right"}},
  };
  for (const auto& [wrong, right, warned] : cases) {
    std::set<std::string> kinds = WarningKinds(WithAbsoluteWords(wrong, right));
    std::erase_if(kinds, [](const std::string& kind) { return !kind.starts_with("absolute"); });
    EXPECT_EQ(kinds, warned) << wrong << " wrong and " << right
                             << " right answers with an absolute word";
  }
  // The warning names the side that holds too many, beside that side's even share.
  const std::vector<Problem> warnings = ProfileWarnings(ProfileOf(WithAbsoluteWords(0, 9)));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message,
            "ein Muster verrät Antworten: 100 % der Antworten mit \"nur\", \"nie\", \"immer\" "
            "und ähnlichen Wörtern sind richtig (bei gleicher Verteilung 60 %)");
}

// The even course with its one-right questions' answers all one line of the
// same length, and the right answer made the only longest in the first
// `longest` of them; its 14 one-right questions give an even 3.2.
Course WithLongestRight(int longest) {
  Course course = EvenCourse([&longest](SourceQuestion& q) {
    if (RightCount(q) != 1) return;
    for (SourceAnswer& a : q.answers) {
      a.lines.resize(1);
      if (a.right && longest > 0) a.lines[0] += " und genauer";
    }
    longest -= 1;
  });
  return course;
}

// The right answer as the only longest is judged by 10 points of the one-right
// questions and one whole question, with no allowance for chance, either way:
// a file of ten whose right answer is the only longest in six is told.
TEST(CourseProfileTest, WarnsOfTheOnlyLongestBeyondAWholeQuestionAndTenPoints) {
  const CourseProfile even = ProfileOf(WithLongestRight(0));
  ASSERT_EQ(even.oneRight, 14);
  ASSERT_NEAR(even.onlyLongest.even, 3.2, 1e-9);
  const struct {
    int longest;
    bool warned;
  } cases[] = {
      {5, true},   // 1.8 questions beyond the even 3.2: more than one and 10 points of 14
      {4, false},  // 0.8 questions beyond: less than one
      {3, false}, {1, true},  // 2.2 questions short of the even share
      {2, false},             // 1.2 questions short: more than one, but less than 10 points
      {0, true},
  };
  for (const auto& [longest, warned] : cases) {
    EXPECT_EQ(WarningKinds(WithLongestRight(longest)).contains("longest"), warned)
        << longest << " of 14 right answers the only longest";
  }
}

// A file of a balanced course whose one right answer is always the first and
// in half its questions the longest: the whole course hides it, the file and
// its complex do not.
TEST(CourseProfileTest, JudgesEveryFileAndComplexNotOnlyTheWholeCourse) {
  Course course = EvenCourse([](SourceQuestion& q) { q.place.file = "fragen/01.txt"; });
  for (const auto& [name, key] : {std::pair{"Recht", "01xxxxxxxx"}, {"Personal", "04xxxxxxxx"}}) {
    course.complexes.emplace_back();
    course.complexes.back().name = name;
    course.complexes.back().key = key;
  }
  for (int i = 0; i < 6; ++i) {
    SourceQuestion q = EvenQuestion(i * 2);
    q.code = "04" + q.code.substr(2);
    q.place.file = "fragen/04a.txt";
    SetRight(q, 0, 0);
    q.answers[0].right = true;
    if (i < 3) q.answers[0].lines[0] += " und genauer";
    course.questions.push_back(q);
  }
  EXPECT_EQ(WarningKinds(course), (std::set<std::string>{}));
  std::set<std::string> files, complexes;
  for (const Problem& p : PatternWarnings(course)) {
    if (p.message.find("Komplex 04 (Personal): ") != std::string::npos) {
      complexes.merge(Kinds({p}));
    } else if (p.place.file == "fragen/04a.txt") {
      files.merge(Kinds({p}));
    } else {
      ADD_FAILURE() << Describe(p);
    }
  }
  EXPECT_EQ(files,
            (std::set<std::string>{"place of the one right", "place of all", "count", "longest"}));
  EXPECT_EQ(complexes, files);
  // The course alone in one file and one complex is told once.
  Course one = EvenCourse([](SourceQuestion& q) {
    q.place.file = "fragen/01.txt";
    SetRight(q, 0, 1);
  });
  EXPECT_EQ(PatternWarnings(one).size(), ProfileWarnings(ProfileOf(one)).size());
  EXPECT_FALSE(PatternWarnings(one).empty());
}

// Two questions cannot show a pattern, however they stand.
TEST(CourseProfileTest, ASmallCourseIsNotBlamedForItsScatter) {
  const Course course = ReadCourse(kFixtures / "course-small");
  EXPECT_TRUE(ProfileWarnings(ProfileOf(course)).empty());
}

// What the tool prints: the warnings among the problems, then the profile.
TEST(CourseProfileTest, CheckPrintsTheProfileAfterTheProblems) {
  const test::Finished run =
      test::RunTool({DRILL_BANK_TOOL, "check", (kFixtures / "course-patterned").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& err = run.err;
  const size_t warning = err.find(
      "course-patterned/fragen: Warnung: ein Muster verrät Antworten: die einzige richtige "
      "Antwort steht bei 100 % der Fragen an Stelle 1 der Datei (bei gleicher Verteilung 25 %)\n");
  const size_t summary = err.find("250 Fragen, 19 Lektionen, 52 Themen, 7 Komplexe\n");
  const size_t profile = err.find("Profil der Antworten in 250 Fragen:\n");
  EXPECT_LT(warning, summary) << err;
  EXPECT_LT(summary, profile) << err;
  for (const char* line : {
           "  die einzige richtige (171 Fragen):      100 %    0 %    0 %    0 %    0 %\n",
           "    4 Antworten: 171 mit 1, 18 mit 2, 6 mit 3, 0 mit 4\n",
           "    5 Antworten: 0 mit 1, 6 mit 2, 45 mit 3, 4 mit 4, 0 mit 5\n",
           "  die richtige als einzige längste: 74 von 171 (43 %, bei gleicher Verteilung 25 %)\n",
           "  Folgezeilen haben 19 % der richtigen und 3 % der falschen Antworten;\n",
           "Erläuterungen: 0 von 250 Fragen haben eine\n",
       }) {
    EXPECT_NE(err.find(line, profile), std::string::npos) << line << err;
  }
}

// The profile counts the questions with an explanation, in the source and built.
TEST(CourseProfileTest, CheckCountsTheQuestionsWithAnExplanation) {
  const test::Finished source =
      test::RunTool({DRILL_BANK_TOOL, "check", (kFixtures / "course-small").string()});
  EXPECT_EQ(source.status, 0) << source.err;
  EXPECT_TRUE(source.err.ends_with("Erläuterungen: 1 von 2 Fragen haben eine\n")) << source.err;
  test::TempDir built;
  const test::Finished build = test::RunTool(
      {DRILL_BANK_TOOL, "build", (kFixtures / "course-small").string(), built.File("d").string()});
  ASSERT_EQ(build.status, 0) << build.err;
  const test::Finished data = test::RunTool({DRILL_BANK_TOOL, "check", built.File("d").string()});
  EXPECT_TRUE(data.err.ends_with("Erläuterungen: 1 von 2 Fragen haben eine\n")) << data.err;
}

// The bundled course as the trainer reads it: no pattern a trainee could learn
// instead of the subject.
TEST(BundledCourseTest, LeavesNoPatternToLearn) {
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  const CourseProfile p = ProfileOf(course);
  ASSERT_GE(p.oneRight, 50);
  for (int place = 0; place < kMaxAnswers; ++place) {
    EXPECT_LE(p.oneRightAt[place].hits * 100, p.oneRight * 35) << "place " << place + 1;
  }
  // Neither "one right of four, three of five" nor any other number is the rule.
  EXPECT_LE((p.withRight[4][1] + p.withRight[5][3]) * 2, p.questions);
  EXPECT_LE(p.commonestCount.hits * 2, p.questions);
  for (int n : {4, 5}) {
    for (int k = 1; k <= n; ++k) EXPECT_GT(p.withRight[n][k], 0) << k << " right of " << n;
  }
  EXPECT_LE(p.onlyLongest.hits * 100, p.oneRight * 30);
  EXPECT_TRUE(ProfileWarnings(p).empty());
}

// The bundled course's questions by file, by complex ("Komplex 04") and all
// together (""), the parts a trainee could learn a habit from.
std::map<std::string, std::vector<const SourceQuestion*>> PartsOf(const Course& course) {
  std::map<std::string, std::vector<const SourceQuestion*>> parts;
  for (const SourceQuestion& q : course.questions) {
    for (const std::string& part : {q.place.file, "Komplex " + q.code.substr(0, 2), std::string()})
      parts[part].push_back(&q);
  }
  return parts;
}

// A trainee who learns "an answer with nur is wrong", or "is right", gains
// nothing in any file, any complex or the whole course: an absolute word
// stands in the wrong answers as often as in the right ones, give or take
// 5 points of the answers that hold one and a whole answer.
TEST(BundledCourseTest, ClaimsAbsolutelyAsOftenInWrongAnswersAsInRightOnes) {
  const Course course = ReadCourse(fs::path(DRILL_SOURCE_DIR) / "sample/kurs");
  const auto parts = PartsOf(course);
  ASSERT_GT(parts.size(), 20u);
  for (const auto& [part, questions] : parts) {
    const CourseProfile p = ProfileOf(questions);
    if (p.rightAnswers + p.wrongAnswers == 0) continue;  // a file of tasks has no answers
    const int absolute = p.rightAbsolute + p.wrongAbsolute;
    const double evenWrong =
        static_cast<double>(absolute) * p.wrongAnswers / (p.rightAnswers + p.wrongAnswers);
    EXPECT_LE(std::abs(p.wrongAbsolute - evenWrong), std::max(0.05 * absolute, 1.0))
        << (part.empty() ? "the course" : part) << ": " << p.wrongAbsolute << " of "
        << p.wrongAnswers << " wrong, " << p.rightAbsolute << " of " << p.rightAnswers
        << " right answers";
  }
}

// A trainee who learns "take the longest answer", or "never the longest",
// gains nothing in any file, any complex or the whole course: the one right
// answer is the only longest as often as an even share, give or take 10 points
// of the one-right questions and a whole question.
TEST(BundledCourseTest, MakesTheRightAnswerTheOnlyLongestAsOftenAsAnEvenShare) {
  const Course course = ReadCourse(fs::path(DRILL_SOURCE_DIR) / "sample/kurs");
  const auto parts = PartsOf(course);
  ASSERT_GT(parts.size(), 20u);
  for (const auto& [part, questions] : parts) {
    const CourseProfile p = ProfileOf(questions);
    EXPECT_LE(std::abs(p.onlyLongest.hits - p.onlyLongest.even), std::max(0.10 * p.oneRight, 1.0))
        << (part.empty() ? "the course" : part) << ": " << p.onlyLongest.hits << " of "
        << p.oneRight << " one-right questions, even " << p.onlyLongest.even;
  }
}

const SourceQuestion* Find(const Course& course, const std::string& code) {
  for (const SourceQuestion& q : course.questions) {
    if (q.code == code) return &q;
  }
  return nullptr;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

// The corrections of the subject review, by the question they belong to.
TEST(BundledCourseTest, HoldsTheCorrectionsOfTheReview) {
  struct Case {
    const char* code;
    const char* textHas;          // in the question text
    std::set<std::string> right;  // every right answer, its lines joined
    const char* nowhere;          // in no answer
  };
  const Case cases[] = {
      {"0403010003",
       "zur Berufsschule",
       {"die gesetzliche Unfallversicherung (hier: die Unfallkasse, die für die Berufsschule "
        "zuständig ist)"},
       "(Berufsgenossenschaft)"},
      {"0102030004",
       "Eigentumsvorbehalt",
       {"Die Ware wird an einen gutgläubigen Dritten veräußert und übergeben.",
        "Die Ware wird verbraucht, z. B. Heizöl wird verheizt.",
        "Die Ware wird verarbeitet, z. B. Holz zu Möbeln.",
        "Der Käufer zahlt den Kaufpreis vollständig."},
       "weiterverkauft."},
      {"0101030001",
       "nichtig",
       {"ein Mietvertrag, den beide Seiten nur zum Schein abschließen",
        "ein Grundstückskauf, der mündlich und ohne Notar vereinbart wurde",
        "ein Geschäft, das gegen ein gesetzliches Verbot verstößt"},
       "Sechsjähriger"},
      {"0104030002",
       "Wie haftet ein Kommanditist einer KG?",
       {"nur bis zur Höhe seiner im Handelsregister eingetragenen Haftsumme"},
       "überhaupt nicht"},
      {"0104030006",
       "deren Einlagen voll eingezahlt sind",
       {"Nur die Gesellschaft mit ihrem Gesellschaftsvermögen."},
       "Stammeinlage"},
      {"0402010004",
       "nach der Probezeit",
       {"Er kann mit einer Frist von vier Wochen kündigen, schriftlich und unter Angabe des "
        "Kündigungsgrundes."},
       "Frist von vier Wochen schriftlich kündigen."},
      {"0202030003", "Das Geschäftsjahr ist das Kalenderjahr.", {"1.500 Euro"}, "1.500 Euro "},
      {"0302030003",
       "echten Factoring",
       {"Finanzierung: Er zahlt meist 80 bis 90 % der Forderung sofort aus, den Rest nach dem "
        "Zahlungseingang, jeweils abzüglich Gebühren.",
        "Delkredere: Er übernimmt das Risiko, dass der Kunde nicht zahlt.",
        "Dienstleistung: Er übernimmt Debitorenbuchhaltung und Mahnwesen."},
       "Produktionsplanung"},
      {"0403010005",
       "versicherungspflichtig beschäftigten Arbeitnehmers",
       {"an die Krankenkasse des Arbeitnehmers als Einzugsstelle"},
       "Minijob-Zentrale bei"},
      {"0203040001", "Bezugskosten 25 Euro", {"907,00 Euro"}, "918,00 Euro"},
      {"0402010002",
       "in Textform ab (Vertragsabfassung)",
       {"Beginn und Dauer der Berufsausbildung", "Höhe der Ausbildungsvergütung",
        "Dauer der Probezeit"},
       "Niederschrift"},
      {"0401010001",
       "unbefristeter Arbeitsvertrag",
       {"formfrei, also auch mündlich"},
       "schriftlichen Nachweis"},
      {"0104030003",
       "nicht einer Unternehmergesellschaft nach § 5a GmbHG",
       {"25.000 Euro"},
       "25.000 Euro "},
      {"0102010004",
       "ohne Annahmefrist",
       {"Sie muss es sofort annehmen, also noch während des Gesprächs.",
        "Auch ein Angebot in einer Videokonferenz muss sofort angenommen werden."},
       "Dasselbe"},
      {"0701030001",
       "zum Fenster",
       {"Die Ausrichtung soll Blendung und Spiegelungen auf dem Bildschirm vermeiden.",
        "Die Blickrichtung sollte parallel zur Fensterfront verlaufen."},
       "So werden"},
      {"0502040004", "(Fixum und eine niedrige Provision)", {"der Reisende"}, "Fixum"},
      {"0702020001",
       "Rechte",
       {"Löschung, wenn die Daten nicht mehr benötigt werden", "Berichtigung unrichtiger Daten",
        "Auskunft über die gespeicherten Daten",
        "Erhalt der selbst bereitgestellten Daten in einem strukturierten, gängigen und "
        "maschinenlesbaren Format"},
       "in einem gängigen Format"},
      {"0101030004",
       "Anfechtung wegen eines Irrtums",
       {"Das Rechtsgeschäft gilt als von Anfang an nichtig.",
        "Wer anficht, muss dem anderen grundsätzlich den Schaden ersetzen, den dieser im "
        "Vertrauen auf die Gültigkeit erleidet."},
       "muss dem anderen den Schaden"},
      {"0202010006",
       "Kapitalertragsteuer bleibt außer Betracht",
       {"Bank an Zinserträge"},
       "Kapitalertragsteuer"},
      {"0202020006",
       "Vorsteuer",
       {"Sie ist die Umsatzsteuer, die das Unternehmen beim Einkauf an seine Lieferer zahlt.",
        "Sie wird mit der Umsatzsteuer aus den Verkäufen verrechnet.",
        "Sie ist eine Forderung gegenüber dem Finanzamt."},
       "Anschaffungskosten"},
      {"0104020002",
       "Erteilung der Prokura",
       {"Sie ist zur Eintragung in das Handelsregister anzumelden.",
        "Sie wird nur vom Inhaber oder seinem gesetzlichen Vertreter und nur ausdrücklich "
        "erteilt."},
       "erteilt, und"},
      {"0601010005", "Welches sind die klassischen", {"Boden", "Arbeit", "Kapital"}, "Geld"},
      // The course of 2027: its figures and the law in force.
      {"0404030001", "im Jahr 2027", {"14,60 Euro"}, "13,90 Euro und"},
      {"0403040001", "im Jahr 2027", {"633 Euro"}, "538 Euro"},
      {"0403040004",
       "kurzfristigen Minijob",
       {"Er ist auf höchstens drei Monate oder 70 Arbeitstage im Kalenderjahr begrenzt und darf "
        "nicht berufsmäßig ausgeübt werden."},
       "603 Euro"},
      {"0204010007", "für das Jahr 2026", {"bis zum 2. August 2027"}, "bis zum 31. Juli 2026"},
      {"0404020003",
       "im Jahr 2026 geboren",
       {"Beide Elternteile haben jeweils Anspruch auf bis zu drei Jahre je Kind.",
        "Sie ist spätestens sieben Wochen vor Beginn in Textform, etwa per E-Mail, zu verlangen.",
        "Während der Elternzeit darf der Arbeitgeber grundsätzlich nicht kündigen."},
       "schriftlich zu verlangen"},
      {"0101020004",
       "Schriftform",
       {"die Kündigung eines Mietverhältnisses über Wohnraum",
        "die Bürgschaftserklärung einer Privatperson",
        "die Kündigung eines Arbeitsverhältnisses durch den Arbeitgeber"},
       "Darlehensvertrag"},
      {"0902020002",
       "als Hersteller",
       {"wer das Endprodukt oder ein Teilprodukt hergestellt hat",
        "wer sich durch seinen Namen oder seine Marke auf dem Produkt als Hersteller ausgibt",
        "wer das Produkt aus einem Staat außerhalb des Europäischen Wirtschaftsraums (EWR) in den "
        "EWR einführt"},
       "in die EU einführt"},
      {"0902020004",
       "fehlerhafte Produkte",
       {"Neben dem Produkthaftungsgesetz kann der Hersteller bei Verschulden auch nach § 823 BGB "
        "(Produzentenhaftung) haften.",
        "Für Produkte, die seit dem 9.12.2026 in Verkehr kommen, gilt nach der "
        "EU-Produkthaftungsrichtlinie auch Software als Produkt."},
       "umzusetzen"},
      // The law cited right, and the assumption named.
      {"0104050001",
       "Unternehmergesellschaft",
       {"Sie kann mit einem Stammkapital von einem Euro gegründet werden.",
        "Das Stammkapital muss voll und in bar eingezahlt werden.",
        "Ein Viertel des Jahresüberschusses muss in eine Rücklage, bis sie ihr Stammkapital auf "
        "25.000 Euro erhöht."},
       "Kapital 25.000 Euro erreicht"},
      {"0303020002",
       "lehnt es ab, den Kaufvertrag zu erfüllen",
       {"Er kann die Ware aussondern, also herausverlangen, weil sie ihm noch gehört."},
       "nur die Insolvenzquote"},
      {"0802020002",
       "ein Betriebsrat besteht",
       {"Es muss den Betriebsrat vorher unterrichten, ihm die Bewerbungsunterlagen vorlegen und "
        "seine Zustimmung einholen.",
        "Der Betriebsrat kann die Zustimmung nur aus den im Gesetz genannten Gründen verweigern, "
        "etwa bei einem Verstoß gegen ein Gesetz."},
       "Zustimmung des Betriebsrats nicht einstellen, auch wenn er"},
      {"0404010002",
       "die Pausen nicht mitgerechnet",
       {"30 Minuten, die auch in zwei Abschnitte von 15 Minuten geteilt werden dürfen"},
       "am Stück erst"},
      {"0303010006",
       "Ein Einzelkaufmann",
       {"Es droht Zahlungsunfähigkeit; nur er selbst kann deshalb einen Insolvenzantrag stellen "
        "oder eine Sanierung nach dem StaRUG nutzen."},
       "sofort Insolvenz anmelden und"},
      {"1001020005",
       "Geschäft für Bürobedarf",
       {"Die Berufsfreiheit des Grundgesetzes schützt ihre Entscheidung, den Beruf zu wechseln "
        "und sich selbständig zu machen.",
        "Die Berufsausübung kann durch Gesetz geregelt werden, etwa durch die Pflicht, ein "
        "Gewerbe anzumelden."},
       "Übersetzungsbüro"},
      {"0203040003", "Bezugspreis 60 Euro", {"20 %"}, "33,33 %"},
      // PDCA asked once: ISO 14001 asks what EMAS adds.
      {"1101030002",
       "EMAS",
       {"eine veröffentlichte Umwelterklärung, von einem Umweltgutachter geprüft",
        "die Eintragung in ein öffentliches Register bei der IHK oder HWK"},
       "Plan-Do-Check-Act"},
      // The JAV in the topic of the Mitbestimmung.
      {"0802020007",
       "(JAV)",
       {"Sie beantragt beim Betriebsrat Maßnahmen, die den jugendlichen Arbeitnehmern und "
        "Auszubildenden dienen.",
        "Sie wacht darüber, dass die zu ihren Gunsten geltenden Gesetze und Tarifverträge "
        "durchgeführt werden."},
       "Tarifverträge für die Auszubildenden ab."},
      {"0802020008",
       "JAV wählen",
       {"Wählen dürfen Arbeitnehmer unter 18 Jahren und Auszubildende, gleich wie alt sie sind.",
        "Gewählt werden können Arbeitnehmer unter 25 Jahren und Auszubildende, gleich wie alt sie "
        "sind."},
       "auch ohne Betriebsrat"},
      // No absurd distractor.
      {"0603030001",
       "Funktionen erfüllt Geld",
       {"Tauschmittel, weil Waren nicht mehr gegen Waren "
        "getauscht werden müssen",
        "Wertaufbewahrungsmittel, weil Kaufkraft für später aufgehoben "
        "werden kann",
        "Recheneinheit, weil sich die Werte aller Güter in einer Einheit vergleichen "
        "lassen"},
       "selbst Güter herstellt"},
      {"1101030005",
       "im Büro",
       {"Geräte nach Feierabend ganz ausschalten statt im Stand-by zu "
        "lassen",
        "kurz und kräftig stoßlüften statt die Fenster lange zu kippen",
        "doppelseitig "
        "drucken und Dokumente möglichst digital ablegen",
        "Dienstreisen, wo es geht, durch "
        "Videokonferenzen ersetzen"},
       "26 Grad"},
      {"1102010001",
       "drei Dimensionen",
       {"ökologische, ökonomische und soziale Nachhaltigkeit"},
       "militärische"},
      {"1002020004",
       "Bundeskartellamt",
       {"Das Bundeskartellamt hat seinen Sitz in Bonn.",
        "Es kann Geldbußen bis 10 % des Vorjahresumsatzes verhängen.",
        "Wer ein Kartell als erster "
        "aufdeckt, kann ohne Geldbuße bleiben."},
       "Bundesfinanzministerium"},
      {"0303010003",
       "zahlungsunfähig",
       {"Sie muss ohne schuldhaftes Zögern, spätestens drei "
        "Wochen nach Eintritt der Zahlungsunfähigkeit, den Insolvenzantrag stellen."},
       "ein Jahr lang abwarten"},
      {"0404030005",
       "Mindestlohngesetz",
       {"den Mindestlohn spätestens am letzten "
        "Bankarbeitstag des Monats nach dem Monat der Arbeitsleistung zu zahlen",
        "bei Minijobbern "
        "Beginn, Ende und Dauer der täglichen Arbeitszeit aufzuzeichnen und die Aufzeichnungen "
        "zwei "
        "Jahre aufzubewahren"},
       "um 5 %"},
      {"0403010004",
       "Versicherungszweig und Träger",
       {"Rentenversicherung: Deutsche "
        "Rentenversicherung",
        "Arbeitslosenversicherung: Bundesagentur für Arbeit",
        "Unfallversicherung: Berufsgenossenschaften und Unfallkassen"},
       "Finanzamt"},
      {"1001020002",
       "Eigentum verpflichtet",
       {"Der Gebrauch des Eigentums soll zugleich dem "
        "Wohl der Allgemeinheit dienen."},
       "besondere Abgabe"},
  };
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  for (const auto& [code, textHas, right, nowhere] : cases) {
    const SourceQuestion* q = Find(course, code);
    if (q == nullptr) {
      ADD_FAILURE() << code << " is missing";
      continue;
    }
    EXPECT_NE(Joined(q->text).find(textHas), std::string::npos) << code;
    std::set<std::string> rights;
    for (const SourceAnswer& a : q->answers) {
      if (a.right) rights.insert(Joined(a.lines));
      EXPECT_EQ(Joined(a.lines).find(nowhere), std::string::npos) << code;
    }
    EXPECT_EQ(rights, right) << code;
  }
  // The distractors of the corrected calculation, each a step of the reckoning.
  const SourceQuestion* q = Find(course, "0203040001");
  ASSERT_NE(q, nullptr);
  std::set<std::string> wrong;
  for (const SourceAnswer& a : q->answers) {
    if (!a.right) wrong.insert(Joined(a.lines));
  }
  EXPECT_EQ(wrong, (std::set<std::string>{"900,00 Euro", "882,00 Euro", "925,00 Euro"}));
  // The JAV's questions left the topic of the training for the Mitbestimmung.
  EXPECT_EQ(Find(course, "0402030005"), nullptr);
  EXPECT_EQ(Find(course, "0402030006"), nullptr);
}

// What an explanation must say, and what it must no longer say: the law as
// it stands, a point that teaches, and no answer to a neighbouring question.
TEST(BundledCourseTest, ExplanationsHoldTheCorrectionsOfTheReview) {
  struct Case {
    const char* code;
    const char* has;    // in the explanation, its lines joined
    const char* lacks;  // nowhere in it
  };
  const Case cases[] = {
      {"0802010002", "der geplante Einsatz", "nach mehr als drei Monaten Einsatz"},
      {"0204030003", "wenn der 31. Dezember 2026 endet", "am 31. Dezember 2026."},
      {"0403040002", "diese nur für gesetzlich Versicherte (§ 249b SGB V)", "pauschal 13 %"},
      {"0403040003", "633,01 bis 2.000 Euro", "603,01"},
      {"0902020006", "C-330/23", "Mondpreise\" nicht als Vergleich dienen"},
      {"0402030003", "BMBFSFJ", "Bundesbildungsministeriums"},
      {"0403030001", "Zuschlag 0,6 Prozentpunkte", "Zuschlag 0,6 %"},
      {"0101010005", "persönlich und unbeschränkt", "aber keine juristische Person."},
      {"0401020007", "auch in der Probezeit", "noch nicht einmal"},
      {"0701010003", "seit 2025 8 Jahre", "(§ 257 HGB,"},
      {"0901010005", "Online-Oberfläche", "Widerrufsbutton"},
      {"0302030001", "§ 449 BGB", "hat sein Eigentum an den Leasinggeber verkauft"},
      {"0104050001", "(Abs. 5)", "geht in die gesetzliche Rücklage."},
      {"0403010004", "Krankenkassen (AOK", "Die Pflegeversicherung tragen die Pflegekassen bei"},
      {"0402020004", "§ 8 Abs. 2a", "Bis 10"},
      {"1102020003", "2024/825", "Dritten Gesetz"},
      {"0603010003", "diejenigen, deren", "Verlierer sind, deren"},
      {"0403010002", "§ 104 SGB VII", "haftet er bei"},
      // No explanation answers a neighbouring question.
      {"0103020002", "Wartefrist", "30 Tage"},
      {"0103010002", "eine andere Frist", "zwei Jahre"},
      {"0103030004", "eigene, kürzere", "zwei Jahre"},
      {"0502020002", "Preisbildung", "konkurrenzorientiert"},
      {"0601010001", "Minimalprinzip", "möglichst viel"},
      {"0601010002", "Maximalprinzip", "Kosten wären möglichst"},
      {"0701020001", "B-Aufgabe", "delegiert wird"},
      {"0403020002", "Steuerklasse I", "VI gilt für ein zweites"},
      {"0401020001", "§ 622 Abs. 1 BGB", "Betriebszugehörigkeit"},
      {"0502040003", "Probe", "darüber der Reisende"},
  };
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  for (const auto& [code, has, lacks] : cases) {
    const SourceQuestion* q = Find(course, code);
    if (q == nullptr) {
      ADD_FAILURE() << code << " is missing";
      continue;
    }
    const std::string explanation = Joined(q->explanation);
    EXPECT_NE(explanation.find(has), std::string::npos) << code << ": " << explanation;
    EXPECT_EQ(explanation.find(lacks), std::string::npos) << code << ": " << explanation;
  }
}

// Each question whose answer rests on a figure or a rule of a year says so,
// and was checked for this one; a stable rule carries no year.
TEST(BundledCourseTest, DatesEveryQuestionThatRestsOnAFigureOfAYear) {
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  for (const char* code :
       {"0404030001", "0403040001", "0403040003", "0403040004", "0204010007", "0403030001",
        "0403030003", "0403030004", "0403030006", "0402030003", "0404020003", "0902020001",
        "0902020002", "0902020004", "1101020004", "1101020005", "1102020003"}) {
    const SourceQuestion* q = Find(course, code);
    ASSERT_NE(q, nullptr) << code;
    EXPECT_EQ(q->year, 2027) << code;
  }
  for (const char* code : {"0101010005", "0403030002", "0204010005", "0103030004"}) {
    const SourceQuestion* q = Find(course, code);
    ASSERT_NE(q, nullptr) << code;
    EXPECT_EQ(q->year, 0) << code;
  }
}

// Every area of the final exam in economics, social studies and commercial
// knowledge is in the bundled course, each by the codes of its lessons or topics.
TEST(BundledCourseTest, CoversEveryAreaOfTheExam) {
  struct Area {
    const char* name;
    std::vector<std::string> prefixes;
    int least;
  };
  const Area areas[] = {
      {"Tarifvertrag und Mitbestimmung", {"08"}, 25},
      {"Verbraucherschutz", {"09"}, 25},
      {"Wirtschaftsordnung", {"10"}, 25},
      {"Umweltschutz", {"1101"}, 15},
      {"Nachhaltigkeit", {"1102"}, 15},
      {"Sozialversicherung", {"040301", "040303", "040304"}, 15},
      {"Arbeitsschutz", {"0404"}, 15},
      {"Steuern", {"0204"}, 15},
      {"Geld und Konjunktur", {"0603"}, 15},
      {"Rechtsformen", {"010403", "010404", "010405"}, 15},
      {"Berufsausbildung", {"0402"}, 15},
      {"Beschaffung und Lager", {"12"}, 25},
      {"Organisation", {"0703"}, 12},
      {"Insolvenz", {"0303"}, 12},
      {"Versicherungen", {"0304"}, 12},
      {"Sicherheitszeichen und Gefahrstoffe", {"040501"}, 8},
      {"Erste Hilfe und Brandschutz", {"040502"}, 8},
      {"Arbeitsunfall und Wegeunfall", {"040503"}, 8},
      {"Jugendarbeitsschutz", {"040504"}, 8},
      {"Leistungen der Sozialversicherung", {"040601"}, 8},
      {"Arbeitslosengeld I", {"040602"}, 8},
      {"Drei Säulen der Altersvorsorge", {"040603"}, 8},
      {"Stufen der Beteiligung", {"080203"}, 8},
      {"Unternehmensmitbestimmung", {"080301"}, 8},
      {"Wirtschaftsausschuss", {"080302"}, 8},
      {"Interessenausgleich und Sozialplan", {"080303"}, 8},
      {"Marketing und Absatz", {"05"}, 25},
      {"Wahl der Rechtsform und Gewerbeanzeige", {"010501"}, 8},
      {"E-Rechnung", {"020404"}, 8},
      {"EZB und Inflationsziel", {"060305"}, 8},
      {"Führungsstile und Zentralisation", {"070303"}, 8},
      {"Projektorganisation und Gantt-Diagramm", {"070304"}, 8},
      {"Button-Lösung und Kündigungsbutton", {"090301"}, 8},
      {"Unbestellte Leistungen", {"090302"}, 8},
      {"Digitale Produkte", {"090303"}, 8},
      {"EU-Binnenmarkt", {"1003"}, 8},
      {"Höchstbestand", {"120203"}, 8},
  };
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  EXPECT_GE(course.questions.size(), 700u);
  for (const Area& area : areas) {
    const auto in = [&](const SourceQuestion& q) {
      return std::any_of(area.prefixes.begin(), area.prefixes.end(),
                         [&](const std::string& p) { return q.code.starts_with(p); });
    };
    EXPECT_GE(std::count_if(course.questions.begin(), course.questions.end(), in), area.least)
        << area.name;
  }
}

// Where only the right answers were whole sentences, or only the wrong ones
// began with an article, the form gave the key away: each question's answers
// now end alike and begin alike.
TEST(BundledCourseTest, GivesRightAndWrongAnswersOneForm) {
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  for (const char* code : {"0101010004", "0502030002", "0502020004", "0502020001"}) {
    const SourceQuestion* q = Find(course, code);
    ASSERT_NE(q, nullptr) << code;
    std::set<bool> sentence, article;
    for (const SourceAnswer& a : q->answers) {
      const std::string text = Joined(a.lines);
      sentence.insert(text.ends_with("."));
      bool leads = false;
      for (const char* word : {"ein ", "eine ", "einen ", "der ", "die ", "das "}) {
        leads = leads || text.starts_with(word);
      }
      article.insert(leads);
    }
    EXPECT_EQ(sentence.size(), 1u) << code;
    EXPECT_EQ(article.size(), 1u) << code;
  }
}

// Every question of the bundled course tells why its answers are right: an
// explanation of two to eight lines that begins and ends with text, and no
// two questions share one.
TEST(BundledCourseTest, ExplainsEveryQuestion) {
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  ASSERT_GE(course.questions.size(), 250u);
  std::set<std::string> explanations;
  for (const SourceQuestion& q : course.questions) {
    ASSERT_GE(q.explanation.size(), 2u) << q.code;
    EXPECT_LE(q.explanation.size(), 8u) << q.code;
    EXPECT_FALSE(q.explanation.front().empty()) << q.code;
    EXPECT_FALSE(q.explanation.back().empty()) << q.code;
    EXPECT_TRUE(explanations.insert(Joined(q.explanation)).second) << "shared: " << q.code;
  }
}

// Beside its questions the course drills the exam's own kinds of task, with
// the calculations, matchings and orderings the chambers' papers ask for.
TEST(BundledCourseTest, HoldsTheExamsOwnKindsOfTask) {
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  std::map<std::string, int> kinds;
  std::set<std::string> complexes;
  for (const SourceQuestion& q : course.questions) {
    if (!q.IsTask()) continue;
    ++kinds[q.kind];
    complexes.insert(q.code.substr(0, 2));
  }
  EXPECT_GE(kinds["rechnen"], 45);
  EXPECT_GE(kinds["zuordnung"], 22);
  EXPECT_GE(kinds["reihenfolge"], 22);
  EXPECT_EQ(complexes.size(), 12u) << "every complex has tasks";
  // The subjects the exam calculates, matches and orders, each by one task.
  const std::pair<const char*, const char*> subjects[] = {
      {"0403020051", "rechnen"},      // Brutto-Netto
      {"0302010052", "rechnen"},      // Zinsen by the 30/360 days
      {"0203040055", "rechnen"},      // Rabatt and Skonto
      {"0203040051", "rechnen"},      // Bezugspreis
      {"0203040052", "rechnen"},      // Verkaufspreis
      {"0701020052", "rechnen"},      // Dreisatz
      {"0202030053", "rechnen"},      // depreciation in the year of purchase
      {"0201010051", "rechnen"},      // equity ratio
      {"0201030051", "rechnen"},      // return on equity
      {"1202010053", "rechnen"},      // stock turnover
      {"0401020052", "rechnen"},      // notice period as a date
      {"0901010051", "rechnen"},      // Widerruf as a date
      {"0104030051", "zuordnung"},    // legal forms and their liability
      {"0403010051", "zuordnung"},    // branches of social insurance and their bodies
      {"0101020051", "zuordnung"},    // kinds of contract
      {"0602020051", "zuordnung"},    // market forms
      {"0102020051", "reihenfolge"},  // from the enquiry to the payment
      {"0103030051", "reihenfolge"},  // the court's dunning procedure
      {"0303020051", "reihenfolge"},  // insolvency proceedings
      {"0801020052", "reihenfolge"},  // from bargaining to the strike
      {"1001020051", "reihenfolge"},  // federal legislation
  };
  for (const auto& [code, kind] : subjects) {
    const SourceQuestion* q = Find(course, code);
    ASSERT_NE(q, nullptr) << code;
    EXPECT_EQ(q->kind, kind) << code;
  }
}

// Every variant of a task, by walking each drawn value through its range.
template <typename Visit>
void EachVariant(const Task& task, Visit visit) {
  std::vector<int64_t> counts;
  for (const TaskValue& v : task.values) {
    if (v.drawn) counts.push_back(v.count);
  }
  std::vector<int64_t> picks(counts.size(), 0);
  for (;;) {
    visit(VariantOf(task, picks));
    size_t i = 0;
    while (i < picks.size() && ++picks[i] == counts[i]) picks[i++] = 0;
    if (i == picks.size()) return;
  }
}

namespace chr = std::chrono;

chr::sys_days DayOf(const Exact& value) {
  return chr::sys_days{chr::days{value.num}};
}

// A day on which a declaration can be made everywhere in Germany: no Saturday,
// Sunday, or holiday of any Land in the years the deadlines fall in.
bool WorkingDay(chr::sys_days day) {
  static const std::set<std::string> kHolidays = {
      "01.01.2027", "06.01.2027", "08.03.2027", "26.03.2027", "29.03.2027",
      "01.05.2027", "06.05.2027", "17.05.2027", "27.05.2027", "08.08.2027",
      "15.08.2027", "20.09.2027", "03.10.2027", "31.10.2027", "01.11.2027",
      "17.11.2027", "25.12.2027", "26.12.2027", "01.01.2028"};
  const chr::weekday w{day};
  return w != chr::Saturday && w != chr::Sunday &&
         !kHolidays.contains(FormatDate(day.time_since_epoch().count()));
}

chr::sys_days MonthEnd(chr::year_month_day d) {
  return chr::year_month_day_last{d.year(), chr::month_day_last{d.month()}};
}

// § 622 BGB: the first 15th or month's end on which the period has run.
chr::sys_days FifteenthOrMonthEnd(chr::sys_days earliest) {
  const chr::year_month_day d{earliest};
  const chr::sys_days fifteenth = chr::year_month_day{d.year(), d.month(), chr::day{15}};
  return earliest <= fifteenth ? fifteenth : MonthEnd(d);
}

// §§ 187, 188 Abs. 2 and 3 BGB: months after the day of receipt end on the day
// of the same number, or the month's last day when it has none.
chr::sys_days MonthsAfter(chr::sys_days receipt, int months) {
  const chr::year_month_day d{receipt};
  const chr::year_month_day later = d + chr::months{months};
  return later.ok() ? chr::sys_days{later} : MonthEnd(later.year() / later.month() / 1);
}

// A deadline's formula holds the law only for the days it draws: a period
// that would end on a weekend or a holiday runs on to the next working day
// (§ 193 BGB), and a notice ends on the dates § 622 BGB allows. Every drawn
// day of every dated task is worked out here by the rule itself.
TEST(BundledCourseTest, DrawsDeadlinesOnlyWhereTheirFormulaKeepsTheLaw) {
  std::vector<Problem> problems;
  const Course course = ReadDataFolder(DRILL_BUILT_COURSE, problems);
  ASSERT_TRUE(problems.empty()) << Describe(problems.front());
  // The first drawn day, and the later of the first two.
  const auto first = [](const TaskVariant& v) { return DayOf(v.values[0]); };
  const auto later = [](const TaskVariant& v) {
    return std::max(DayOf(v.values[0]), DayOf(v.values[1]));
  };
  struct Case {
    const char* code;
    std::function<chr::sys_days(const TaskVariant&)> rule;
    // Where § 193 BGB applies: the days from the period's last day to the
    // result, that last day being a working day; -1 where it does not apply
    // (notice periods, the Mutterschutz).
    int lastDayBefore;
  };
  const Case cases[] = {
      // Verzug on the day after 30 days from the invoice (§ 286 Abs. 3 BGB).
      {"0103030054", [&](const TaskVariant& v) { return first(v) + chr::days{31}; }, 1},
      {"0401020051", [&](const TaskVariant& v) { return first(v) + chr::days{14}; }, -1},
      {"0401020052",
       [&](const TaskVariant& v) { return FifteenthOrMonthEnd(first(v) + chr::days{28}); }, -1},
      {"0401020053",
       [&](const TaskVariant& v) {
         return MonthEnd(chr::year_month_day{MonthsAfter(first(v), 3)});
       },
       -1},
      {"0404020051", [&](const TaskVariant& v) { return first(v) + chr::days{56}; }, -1},
      {"0901010051", [&](const TaskVariant& v) { return first(v) + chr::days{14}; }, 0},
      {"0901010052", [&](const TaskVariant& v) { return first(v) + chr::days{14}; }, 0},
      // Goods delivered apart: from the last of them.
      {"0901010053", [&](const TaskVariant& v) { return later(v) + chr::days{14}; }, 0},
      // The instruction given late: from the instruction.
      {"0901010054", [&](const TaskVariant& v) { return later(v) + chr::days{14}; }, 0},
  };
  const auto text = [](chr::sys_days day) { return FormatDate(day.time_since_epoch().count()); };
  std::set<std::string> ruled;
  for (const Case& c : cases) {
    const SourceQuestion* q = Find(course, c.code);
    ASSERT_NE(q, nullptr) << c.code;
    std::vector<TaskFault> faults;
    const auto task = ParseTask(*TaskKindOf(q->kind), q->taskLines, faults);
    ASSERT_TRUE(task && task->DateResult()) << c.code;
    ruled.insert(c.code);
    int variants = 0;
    EachVariant(*task, [&](const TaskVariant& v) {
      ++variants;
      const chr::sys_days result = DayOf(v.values.back());
      EXPECT_EQ(text(result), text(c.rule(v))) << c.code << " drawn " << text(first(v));
      if (c.lastDayBefore >= 0) {
        EXPECT_TRUE(WorkingDay(result - chr::days{c.lastDayBefore}))
            << c.code << " drawn " << text(first(v)) << ", result " << text(result);
      }
    });
    EXPECT_GT(variants, 1) << c.code;
  }
  // Every dated task of the course has its rule here.
  for (const SourceQuestion& q : course.questions) {
    if (q.kind != "rechnen") continue;
    std::vector<TaskFault> faults;
    const auto task = ParseTask(TaskKind::kCalculation, q.taskLines, faults);
    if (task && task->DateResult()) {
      EXPECT_TRUE(ruled.contains(q.code)) << q.code;
    }
  }
}

}  // namespace
}  // namespace drill::bank
