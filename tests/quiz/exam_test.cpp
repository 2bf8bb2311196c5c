// The exam: its points and mark, the draw of its questions, its log, and whole
// exams on the scripted device, from the confirmation to the result, with the
// bytes of stat.dat and pruefung.log afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "data/ExamLog.h"
#include "data/Explanations.h"
#include "platform/Keys.h"
#include "quiz/Exam.h"
#include "quiz/QuizFixture.h"

namespace drill {
namespace {

TEST(ExamMarkTest, PointsAndMarksOnTheChambersScale) {
  struct Case {
    int right, questions, points, mark;
  };
  const Case cases[] = {
      // The borders of the scale, with 100 questions a point each.
      {100, 100, 100, 1},
      {92, 100, 92, 1},
      {91, 100, 91, 2},
      {81, 100, 81, 2},
      {80, 100, 80, 3},
      {67, 100, 67, 3},
      {66, 100, 66, 4},
      {50, 100, 50, 4},
      {49, 100, 49, 5},
      {30, 100, 30, 5},
      {29, 100, 29, 6},
      {0, 100, 0, 6},
      // N that do not divide 100: rounded to whole points, halves up.
      {1, 3, 33, 5},
      {2, 3, 67, 3},
      {1, 6, 17, 6},
      {1, 8, 13, 6},
      {1, 40, 3, 6},
      {7, 60, 12, 6},
      {37, 60, 62, 4},
      {55, 60, 92, 1},
      {30, 30, 100, 1},
      {0, 10, 0, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointsOf(c.right, c.questions), c.points) << c.right << " of " << c.questions;
    EXPECT_EQ(MarkOf(c.points), c.mark) << c.points;
  }
  EXPECT_STREQ(MarkName(1), "sehr gut");
  EXPECT_STREQ(MarkName(6), "ungenügend");
  EXPECT_LT(PointsOf(49, 100), kPassPoints);
  EXPECT_GE(PointsOf(50, 100), kPassPoints);
}

TEST(ExamDrawTest, DrawsWithoutRepetitionFromTheListAndFewerFromASmallChoice) {
  ScriptDevice device;
  ScreenServices screen(device);
  LearningList list{};
  for (int p = 1; p <= 1200; ++p) list[p].QuestionNumber = static_cast<int16_t>(1201 - p);
  const std::vector<int> exam = DrawExamQuestions(list, 1200, 60, screen);
  ASSERT_EQ(exam.size(), 60u);
  EXPECT_EQ(std::set<int>(exam.begin(), exam.end()).size(), 60u);
  for (int q : exam) EXPECT_TRUE(q >= 1 && q <= 1200) << q;
  // Only positions 1 … SelectedCount take part: 12 questions, all of them.
  const std::vector<int> small = DrawExamQuestions(list, 12, 30, screen);
  EXPECT_EQ(
      std::set<int>(small.begin(), small.end()),
      (std::set<int>{1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200}));
  EXPECT_EQ(small.size(), 12u);
  // Two draws of the same size differ: the order is random, not the list's.
  EXPECT_NE(DrawExamQuestions(list, 1200, 60, screen), exam);
  EXPECT_EQ(NextExamSize(30, 1), 40);
  EXPECT_EQ(NextExamSize(40, 1), 60);
  EXPECT_EQ(NextExamSize(60, 1), 60);
  EXPECT_EQ(NextExamSize(10, -1), 10);
}

TEST(ExamLogTest, OneLineAnExamReadBackAndADamagedLogRefused) {
  const ExamRecord done{"01.06.2026", "10:41:20", 30, 24, 80, 3, 2480, false};
  const ExamRecord ended{"02.06.2026", "09:05:00", 10, 2, 20, 6, 61, true};
  EXPECT_EQ(ExamLogLine(done), "01.06.2026;10:41:20;30;24;80;3;befriedigend;2480\r\n");
  EXPECT_EQ(ExamLogLine(ended), "02.06.2026;09:05:00;10;2;20;6;ungen\x81gend;61;abgebrochen\r\n");
  const auto both = ParseExamLog(ExamLogLine(done) + ExamLogLine(ended));
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(*both, (std::vector<ExamRecord>{done, ended}));
  EXPECT_TRUE(ParseExamLog("")->empty());
  for (const char* damaged : {"kaputt\r\n", "01.06.2026;10:41:20;30;31;80;3;befriedigend;2480\r\n",
                              "01.06.2026;10:41:20;30;24;80;3;gut;2480\r\n",
                              "01.06.2026;10:41:20;30;24;80;3;befriedigend;2480;x\r\n"}) {
    EXPECT_FALSE(ParseExamLog(ExamLogLine(done) + damaged).has_value()) << damaged;
  }
}

// An exam of the numbered questions 1 … 12 ("Ja" right, "Nein" wrong).
struct ExamFixture : QuizFixture {
  ExamFixture() {
    Prepare(test::NumberedQuestions(12), "");
    device.SetSeed(1);
  }
  ExamFixture& Keys(std::vector<std::string> keys) {
    ThenKeys(std::move(keys));
    return *this;
  }
  ExamFixture& Wait(double seconds) {
    ThenWait(seconds);
    return *this;
  }
  // The confirmation: ten questions, started.
  ExamFixture& ThenStartTen() { return Keys({"1", "s"}); }
  // The number n of the question "Frage n" shown.
  static int QuestionOn(const Framebuffer& frame) {
    return std::stoi(Utf8(ReadRowText(frame, 4)).substr(9));
  }
  // Marks the answer with `text` (none when empty), then presses `submit`.
  ExamFixture& ThenAnswer(const char* text, const char* submit = "o") {
    return ThenAnswerBy([text](int) { return std::string(text); }, submit);
  }
  // The same with the answer chosen for the question's number.
  ExamFixture& ThenAnswerBy(std::function<std::string(int)> answer, const char* submit = "o") {
    Then([this, answer, submit](const Framebuffer& frame) {
      const int q = QuestionOn(frame);
      shown.push_back("Frage " + std::to_string(q));
      const std::string text = answer(q);
      if (!text.empty()) device.Key(LetterOf(frame, text));
      device.Key(submit);
    });
    return *this;
  }
  // Clicks the letter of `text`, then the frame's "OK".
  ExamFixture& ThenClickAnswer(const char* text) {
    Then([this, text](const Framebuffer& frame) {
      shown.push_back("Frage " + std::to_string(QuestionOn(frame)));
      const int row = AnswerRow(frame, text);
      device.Click(20, (row - 1) * 16 + 8).Click(56, 440);
    });
    return *this;
  }
  ExamFixture& ThenShot() {
    Then([this](const Framebuffer& frame) { shots.push_back(frame); });
    return *this;
  }
  // The row of the answer whose text begins with `text`, or 0.
  static int AnswerRow(const Framebuffer& frame, std::string_view text) {
    for (int r = kFirstAnswerRow; r <= kLastAnswerRow; ++r) {
      if (Utf8(ReadRowText(frame, r)).compare(kAnswerTextColumn - 1, text.size(), text) == 0) {
        return r;
      }
    }
    return 0;
  }
  std::string ShotRow(size_t n, int row) const { return test::RowOf(shots.at(n), row); }
  // The pixels of `colour` in the text cell (row, column) of shot n.
  int ColouredPixels(size_t n, int row, int column, int colour) const {
    int count = 0;
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x) count += shots.at(n).Get(x, y) == colour;
    }
    return count;
  }
  bool RunExamToEnd() {
    try {
      RunExam(ui, data, context.choice);
    } catch (const QuitRequest&) {
      return false;
    }
    return true;
  }
  // stat.dat with one more right or wrong count for each question of `shown`
  // the answers of which are `rights` ('r' or 'w').
  std::string StatsAfter(const std::string& rights) const {
    std::vector<std::pair<int, std::vector<int>>> rows;
    for (size_t i = 0; i < rights.size(); ++i) {
      const int q = std::stoi(shown[i].substr(6));
      rows.push_back({q, {rights[i] == 'r' ? 1 : 0, rights[i] == 'w' ? 1 : 0}});
    }
    return NumberLines(TableValues(1201, 2, rows));
  }
  void Explain(const std::function<Explanation(int)>& lines) {
    std::vector<ExplainedQuestion> explained;
    for (int n = 1; n <= 12; ++n) {
      explained.push_back({test::FieldText("Q" + std::to_string(n), 10), lines(n)});
    }
    test::WriteFileBytes(dir.File("erlaeut.asc"), ExplanationFileBytes(explained));
  }
  std::vector<std::string> shown;  // "Frage n" of each question answered
  std::vector<Framebuffer> shots;
};

const std::string kEnter = "\r", kEscape = "\x1b";

TEST(ExamRunTest, TenQuestionsOneTryEachAndTheResultWithItsLog) {
  ExamFixture f;
  f.ThenStartTen();
  for (int i = 0; i < 10; ++i) f.ThenAnswer(i < 7 ? "Ja" : "Nein");
  f.ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  // Ten different questions, and a miss goes straight on: one try each.
  ASSERT_EQ(f.shown.size(), 10u);
  EXPECT_EQ(std::set<std::string>(f.shown.begin(), f.shown.end()).size(), 10u);
  EXPECT_EQ(f.File("pruefung.log"), "01.06.2026;10:00:00;10;7;70;3;befriedigend;0\r\n");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("rrrrrrrwww"));
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_EQ(f.ShotRow(0, 6).substr(9), "Richtig beantwortet:      7 von 10 Fragen");
  EXPECT_EQ(f.ShotRow(0, 7).substr(9), "Punkte:                   70 von 100");
  EXPECT_EQ(f.ShotRow(0, 8).substr(9), "Note:                     befriedigend");
  EXPECT_EQ(f.ShotRow(0, 9).substr(9), "Ergebnis:                 bestanden");
  EXPECT_EQ(f.ShotRow(0, 11), "");
  EXPECT_EQ(f.ShotRow(0, 21).substr(9), "Die letzten Prüfungen:");
  EXPECT_EQ(f.ShotRow(0, 22).substr(9), "01.06.2026 10:00   10 Fragen  70 Punkte  befriedigend");
  EXPECT_NE(f.ShotRow(0, 28).find("Fehler ansehen"), std::string::npos);
}

// Enter with nothing marked asks nothing and submits; a click marks and submits
// as the keys do.
TEST(ExamRunTest, EnterAndClicksAnswerAQuestion) {
  ExamFixture f;
  f.ThenStartTen().ThenAnswer("", kEnter.c_str());
  for (int i = 0; i < 4; ++i) f.ThenAnswer("Ja", kEnter.c_str());
  f.ThenClickAnswer("Nein");
  for (int i = 0; i < 4; ++i) f.ThenClickAnswer("Ja");
  f.Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shown.size(), 10u);
  EXPECT_EQ(std::set<std::string>(f.shown.begin(), f.shown.end()).size(), 10u);
  // Each click waits for its release: the time is not the point here.
  EXPECT_EQ(f.File("pruefung.log").substr(0, 43), "01.06.2026;10:00:00;10;8;80;3;befriedigend;");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("wrrrrwrrrr"));
}

// 50 points pass, 49 do not: with ten questions, five right and four.
TEST(ExamRunTest, FiftyPointsPassAndFortyDoNot) {
  for (const auto& [right, result] : {std::pair{5, "bestanden"}, std::pair{4, "nicht bestanden"}}) {
    ExamFixture f;
    f.ThenStartTen();
    for (int i = 0; i < 10; ++i) f.ThenAnswer(i < right ? "Ja" : "Nein");
    f.ThenShot().Keys({"o"});
    EXPECT_TRUE(f.RunExamToEnd());
    ASSERT_EQ(f.shots.size(), 1u);
    EXPECT_EQ(f.ShotRow(0, 9).substr(35), result);
  }
}

// Two minutes for each question drawn: a choice of 12 asked as 30 has 24 minutes.
TEST(ExamRunTest, TheTimeComesFromTheQuestionsDrawnNotTheSizeChosen) {
  ExamFixture f;
  f.Keys({"s"}).ThenShot().Wait(24 * 60).ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 2u);
  EXPECT_EQ(f.ShotRow(0, 1),
            "  Frage 1 von 12                                             Restzeit 24:00");
  EXPECT_EQ(f.ShotRow(1, 6).substr(9), "Richtig beantwortet:      0 von 12 Fragen");
}

TEST(ExamRunTest, TheCountdownRunsAndTheExamEndsAtTimeOut) {
  ExamFixture f;
  f.ThenStartTen().ThenAnswer("Ja").Wait(600).ThenShot().Wait(600).ThenShot();
  f.Keys({"f"}).ThenShot().Keys({kEscape, "o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 3u);
  EXPECT_EQ(f.ShotRow(0, 1),
            "  Frage 2 von 10                                             Restzeit 10:00");
  // Time up: the result at once, with its note; nine questions unanswered count wrong.
  EXPECT_EQ(f.ShotRow(1, 6).substr(9), "Richtig beantwortet:      1 von 10 Fragen");
  EXPECT_EQ(f.ShotRow(1, 11).substr(35), "Zeit abgelaufen");
  EXPECT_EQ(f.File("pruefung.log"), "01.06.2026;10:20:00;10;1;10;6;ungen\x81gend;1200\r\n");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("r"));
  // The review lists the nine as not reached, the right answer crossed.
  EXPECT_EQ(f.ShotRow(2, 1), "  Fehler 1 von 9         nicht beantwortet: Zeit abgelaufen");
  EXPECT_NE(f.LetterOf(f.shots[2], "Ja"), "");
}

TEST(ExamRunTest, QuitEndsTheExamEarlyAfterItsQuestionAndEscapeIsNein) {
  ExamFixture f;
  f.ThenStartTen().ThenAnswer("Ja").ThenAnswer("Nein");
  // "Quit", "Nein" or Esc go back to the question; "Quit", "Ja" ends the exam.
  f.Keys({"q"}).ThenShot().Keys({"n"}).ThenShot().Keys({"q", kEscape}).ThenShot();
  f.Keys({"q", "j"}).ThenShot().Keys({"f"}).ThenShot().Keys({"o"}).ThenShot().Keys({kEscape, "o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 6u);
  EXPECT_EQ(f.ShotRow(0, 9).substr(11), "Wollen Sie die Prüfung wirklich beenden?");
  EXPECT_EQ(f.ShotRow(1, 1).substr(0, 16), "  Frage 3 von 10");
  EXPECT_EQ(f.ShotRow(2, 1).substr(0, 16), "  Frage 3 von 10");
  EXPECT_EQ(f.ShotRow(3, 7).substr(9), "Punkte:                   10 von 100");
  EXPECT_EQ(f.ShotRow(3, 11).substr(35), "vorzeitig beendet");
  EXPECT_EQ(f.File("pruefung.log"),
            "01.06.2026;10:00:00;10;1;10;6;ungen\x81gend;0;abgebrochen\r\n");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("rw"));
  // The review: the mistake, then the eight questions never reached.
  EXPECT_EQ(f.ShotRow(4, 4).substr(3), f.shown[1]);
  EXPECT_EQ(f.ShotRow(4, 1).substr(0, 16), "  Fehler 1 von 9");
  EXPECT_EQ(f.ShotRow(5, 1), "  Fehler 2 von 9         nicht beantwortet: Prüfung beendet");
}

TEST(ExamRunTest, AWindowClosedInTheExamKeepsTheAnswersAndLogsItEnded) {
  ExamFixture f;
  f.ThenStartTen().ThenAnswer("Nein").ThenAnswer("Ja").ThenAnswer("Ja");
  // The script ends on the fourth question: the quit request.
  EXPECT_FALSE(f.RunExamToEnd());
  EXPECT_EQ(f.File("pruefung.log"),
            "01.06.2026;10:00:00;10;2;20;6;ungen\x81gend;0;abgebrochen\r\n");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("wrr"));
}

// A mistake with no explanation: the solution view, the trainee's letter in
// colour 4 beside the crossed right answer, and the review's own buttons.
TEST(ExamReviewTest, EachMistakeWithTheTraineesAnswerAndTheKeysAlongAndOut) {
  ExamFixture f;
  f.ThenStartTen();
  for (int i = 0; i < 10; ++i) f.ThenAnswer(i == 2 || i == 5 ? "Nein" : "Ja");
  f.Keys({"f"}).ThenShot().Keys({"o"}).ThenShot().Keys({"z"}).ThenShot().Keys({kEnter});
  f.ThenShot().Keys({"w"}).ThenShot().Keys({"f", kEscape}).ThenShot().Keys({"f", "e"});
  f.ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 7u);
  const std::vector<std::pair<size_t, int>> pages = {{0, 1}, {1, 2}, {2, 1}, {3, 2}};
  for (const auto& [shot, k] : pages) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    const std::string wrong = f.LetterOf(f.shots[shot], "Nein");
    ASSERT_TRUE(wrong == "A" || wrong == "B") << wrong;
    EXPECT_EQ(f.ShotRow(shot, 1),
              "  Fehler " + std::to_string(k) + " von 2         Ihre Antwort: " + wrong);
    EXPECT_EQ(f.ShotRow(shot, 4).substr(3), f.shown[k == 1 ? 2 : 5]);
    // The trainee's letter is red, the right one is not; the frame's "Quit"
    // and "Info" are gone, "zurück" is there from the second on.
    const int wrongRow = f.AnswerRow(f.shots[shot], "Nein");
    const int rightRow = f.AnswerRow(f.shots[shot], "Ja");
    EXPECT_GT(f.ColouredPixels(shot, wrongRow, 3, 4), 10);
    EXPECT_EQ(f.ColouredPixels(shot, rightRow, 3, 4), 0);
    const std::string buttons = f.ShotRow(shot, 28);
    EXPECT_EQ(buttons.substr(0, 10), "    weiter");
    EXPECT_EQ(buttons.find("Quit"), std::string::npos);
    EXPECT_EQ(buttons.find("Info"), std::string::npos);
    EXPECT_NE(buttons.find("Ende"), std::string::npos);
    EXPECT_EQ(buttons.find("zurück") != std::string::npos, k == 2);
  }
  // "weiter" after the last, Esc and "Ende" return to the result.
  for (size_t shot : {4u, 5u, 6u}) EXPECT_EQ(f.ShotRow(shot, 4).substr(9), "Ergebnis der Prüfung");
}

TEST(ExamReviewTest, TheExplanationStandsAtOnceBesideTheCrossedAnswers) {
  ExamFixture f;
  f.Explain(
      [](int n) { return Explanation{"Zu Frage " + std::to_string(n) + ": Ja ist richtig."}; });
  f.ThenStartTen();
  for (int i = 0; i < 10; ++i) f.ThenAnswer(i == 4 ? "Nein" : "Ja");
  f.Keys({"f"}).ThenShot().Keys({"o"}).ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 2u);
  // The panel "Erläuterung" below the question's line, as after "Lösung" in a
  // quiz but without its "OK": the review's own buttons go on. The answers in sight.
  EXPECT_EQ(f.ShotRow(0, 4).substr(3), f.shown[4]);
  EXPECT_EQ(f.ShotRow(0, 6), std::string(34, ' ') + "Erläuterung");
  EXPECT_EQ(f.ShotRow(0, 8).substr(5), "Zu " + f.shown[4] + ": Ja ist richtig.");
  EXPECT_EQ(f.ShotRow(0, 1).substr(0, 16), "  Fehler 1 von 1");
  EXPECT_NE(f.LetterOf(f.shots[0], "Ja"), "");
  EXPECT_GT(f.ColouredPixels(0, f.AnswerRow(f.shots[0], "Nein"), 3, 4), 10);
  EXPECT_EQ(f.ShotRow(1, 4).substr(9), "Ergebnis der Prüfung");
}

// Seven lines fit below a question of one line; below one of two they do not,
// and the panel "Erläuterung" takes the question's place. The answers stay in
// sight either way, and the review's own buttons.
TEST(ExamReviewTest, AnExplanationTooLongToStandBelowTheQuestionTakesItsPlace) {
  for (int questionLines : {1, 2}) {
    SCOPED_TRACE(questionLines);
    ExamFixture f;
    std::vector<test::QuestionSpec> questions = test::NumberedQuestions(12);
    if (questionLines == 2) {
      for (test::QuestionSpec& q : questions) q.lines.push_back("zweite Zeile");
    }
    f.Prepare(questions, "");
    f.Explain([](int n) {
      Explanation lines;
      for (int l = 1; l <= 7; ++l)
        lines.push_back("Frage " + std::to_string(n) + " Zeile " + std::to_string(l));
      return lines;
    });
    f.ThenStartTen().ThenAnswer("Nein");
    for (int i = 1; i < 10; ++i) f.ThenAnswer("Ja");
    f.Keys({"f"}).ThenShot().Keys({"e", "o"});
    EXPECT_TRUE(f.RunExamToEnd());
    ASSERT_EQ(f.shots.size(), 1u);
    const int captionRow = questionLines == 1 ? 6 : 4;
    EXPECT_EQ(f.ShotRow(0, 4).substr(3) == f.shown[0], questionLines == 1);
    EXPECT_NE(f.ShotRow(0, captionRow).find("Erläuterung"), std::string::npos);
    EXPECT_EQ(f.ShotRow(0, captionRow + 2 + 6).substr(5), f.shown[0] + " Zeile 7");
    for (int r = 4; r <= 13; ++r) {
      EXPECT_EQ(f.ShotRow(0, r).find("zweite Zeile"), std::string::npos) << "row " << r;
    }
    EXPECT_NE(f.LetterOf(f.shots[0], "Ja"), "");
    EXPECT_NE(f.ShotRow(0, 28).find("weiter"), std::string::npos);
  }
}

// Questions in three complexes of four; komplex.dat names a fourth without any.
TEST(ExamResultTest, TheShareOfRightAnswersByComplexAsBars) {
  ExamFixture f;
  std::vector<std::string> codes;
  for (int n = 1; n <= 12; ++n)
    codes.push_back("0" + std::to_string((n - 1) / 4 + 1) + "0000000" + std::to_string(n % 10));
  f.Prepare(test::QuestionsWithCodes(codes), "");
  test::WriteFileBytes(f.dir.File("komplex.dat"),
                       "Recht\r\n01xxxxxxxx\r\n+\r\nRechnungswesen\r\n02xxxxxxxx\r\n+\r\n"
                       "Personal\r\n04xxxxxxxx\r\n-\r\nFinanzierung und Zahlungsverkehr\r\n"
                       "03xxxxxxxx\r\n+\r\n");
  // Complex 1 all right, complex 2 only question 5, complex 3 none; the exam
  // is ended before its last question, which counts wrong.
  f.Keys({"s"});
  for (int i = 0; i < 11; ++i) {
    f.ThenAnswerBy([](int q) { return q <= 5 ? "Ja" : "Nein"; });
  }
  f.Keys({"q", "j"}).ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 1u);
  std::set<int> answered;
  for (const std::string& s : f.shown) answered.insert(std::stoi(s.substr(6)));
  int right[4] = {0, 0, 0, 0};
  for (int q = 1; q <= 5; ++q) right[(q - 1) / 4 + 1] += answered.count(q) ? 1 : 0;
  EXPECT_EQ(f.ShotRow(0, 13).substr(9), "Richtig beantwortet nach Komplexen:");
  const auto figure = [&](int k) { return std::to_string(right[k]) + "/4"; };
  // Texts placed at their columns, as a row reads.
  const auto placed = [](std::vector<std::pair<int, std::string>> texts) {
    std::string row;
    for (const auto& [column, text] : texts) {
      row.resize(static_cast<size_t>(column - 1), ' ');
      row += text;
    }
    return row;
  };
  EXPECT_EQ(f.ShotRow(0, 14),
            placed({{10, "Recht"}, {37, figure(1)}, {43, "Rechnungswesen"}, {70, figure(2)}}));
  // A name is cut to 17 characters.
  EXPECT_EQ(f.ShotRow(0, 15), placed({{10, "Finanzierung und"}, {37, figure(3)}}));
  // The bars: 64 pixels are all right, from the column after the name's.
  const auto barEnd = [&](int row, int column) {
    const int y = (row - 1) * 16 + 8, x0 = (column + 18 - 1) * 8;
    int x = x0;
    while (f.shots[0].Get(x, y) == 9) ++x;
    return x - x0;
  };
  EXPECT_EQ(barEnd(14, 10), 64 * right[1] / 4);
  EXPECT_EQ(barEnd(14, 43), 64 * right[2] / 4);
  EXPECT_EQ(barEnd(15, 10), 0);
  EXPECT_EQ(f.ShotRow(0, 16), "");
}

TEST(ExamLogTest, ASecondExamAppendsToTheLogAndTheResultShowsItsLastFive) {
  ExamFixture f;
  std::string log;
  for (int d = 1; d <= 6; ++d) {
    log += ExamLogLine({"0" + std::to_string(d) + ".05.2026", "09:00:00", 10, d, 10 * d,
                        MarkOf(10 * d), 60, false});
  }
  test::WriteFileBytes(f.dir.File("pruefung.log"), log);
  f.ThenStartTen();
  for (int i = 0; i < 10; ++i) f.ThenAnswer("Ja");
  f.ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  EXPECT_EQ(f.File("pruefung.log"), log + "01.06.2026;10:00:00;10;10;100;1;sehr gut;0\r\n");
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_EQ(f.ShotRow(0, 22).substr(9), "03.05.2026 09:00   10 Fragen  30 Punkte  mangelhaft");
  EXPECT_EQ(f.ShotRow(0, 25).substr(9), "06.05.2026 09:00   10 Fragen  60 Punkte  ausreichend");
  EXPECT_EQ(f.ShotRow(0, 26).substr(9), "01.06.2026 10:00   10 Fragen 100 Punkte  sehr gut");
}

TEST(ExamLogTest, TheLastQuestionsCountsAreAdded) {
  test::TempDir dir;
  LearningData data(dir.Prefix());
  const ExamRecord record{"01.06.2026", "10:00:00", 2, 1, 50, 4, 10, false};
  EXPECT_TRUE(SaveExam(data, {{1200, true}, {1, false}}, record));
  EXPECT_EQ(test::ReadFileBytes(dir.File("stat.dat")),
            NumberLines(TableValues(1201, 2, {{1, {0, 1}}, {1200, {1, 0}}})));
}

TEST(ExamRunTest, ADamagedLogShowsNoHistoryAndIsKept) {
  ExamFixture f;
  test::WriteFileBytes(f.dir.File("pruefung.log"), "kein Protokoll\r\n");
  f.ThenStartTen().ThenAnswer("Ja");
  // The notice that the log is kept stands after the first answer's save, and
  // only then: the other answers go on without it.
  f.Wait(3);
  for (int i = 1; i < 10; ++i) f.ThenAnswer("Ja");
  f.ThenShot().Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  EXPECT_EQ(f.File("pruefung.log"), "kein Protokoll\r\n");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("rrrrrrrrrr"));
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_EQ(f.ShotRow(0, 22).substr(9), "Die Datei pruefung.log kann nicht gelesen werden.");
  EXPECT_EQ(std::ranges::count_if(f.device.Errors(),
                                  [](const std::string& line) {
                                    return line.find("pruefung.log") != std::string::npos;
                                  }),
            1);
}

// A stat.dat that cannot be read (here a folder in its place) is kept and told
// once in the exam, not after every answer; the log still gets the exam.
TEST(ExamRunTest, AnUnreadableStatDatIsToldOnceAnExam) {
  ExamFixture f;
  std::filesystem::create_directory(f.dir.File("stat.dat"));
  f.ThenStartTen().ThenAnswer("Ja").Wait(3);
  for (int i = 1; i < 10; ++i) f.ThenAnswer(i < 5 ? "Ja" : "Nein");
  f.Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  EXPECT_TRUE(std::filesystem::is_directory(f.dir.File("stat.dat")));
  EXPECT_EQ(f.File("pruefung.log"), "01.06.2026;10:00:03;10;5;50;4;ausreichend;3\r\n");
  EXPECT_EQ(std::ranges::count_if(f.device.Errors(),
                                  [](const std::string& line) {
                                    return line.find("stat.dat wird nicht gespeichert") !=
                                           std::string::npos;
                                  }),
            1);
}

// Killed after any answer, the exam leaves the answers so far in stat.dat and
// one line for itself in the log, ended early with the points so far; each
// save replaces that line, and the finished exam has exactly one.
TEST(ExamRunTest, EachAnswerIsKeptAtOnceWithOneLineInTheLog) {
  ExamFixture f;
  const std::string earlier = ExamLogLine({"01.05.2026", "09:00:00", 10, 6, 60, 4, 300, false}) +
                              ExamLogLine({"02.05.2026", "09:00:00", 20, 4, 20, 6, 90, true});
  test::WriteFileBytes(f.dir.File("pruefung.log"), earlier);
  const std::string answers = "rrw";
  std::vector<std::pair<std::string, std::string>> left;  // stat.dat and log after each
  f.ThenStartTen();
  for (const char answer : answers) {
    f.ThenAnswer(answer == 'r' ? "Ja" : "Nein");
    // What a kill at the next question leaves.
    f.Then([&](const Framebuffer&) {
      left.push_back({f.File("stat.dat"), f.File("pruefung.log")});
    });
  }
  for (int i = 3; i < 10; ++i) f.ThenAnswer("Ja");
  f.Keys({"o"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(left.size(), answers.size());
  for (size_t k = 1; k <= answers.size(); ++k) {
    SCOPED_TRACE(k);
    const int right = static_cast<int>(std::ranges::count(answers.substr(0, k), 'r'));
    EXPECT_EQ(left[k - 1].first, f.StatsAfter(answers.substr(0, k)));
    EXPECT_EQ(left[k - 1].second, earlier + ExamLogLine({"01.06.2026", "10:00:00", 10, right,
                                                         10 * right, MarkOf(10 * right), 0, true}));
  }
  EXPECT_EQ(f.File("pruefung.log"), earlier + "01.06.2026;10:00:00;10;9;90;2;gut;0\r\n");
  EXPECT_EQ(f.File("stat.dat"), f.StatsAfter("rrwrrrrrrr"));
}

TEST(ExamRunTest, TheConfirmationChoosesTheSizeAndAbbruchAsksNothing) {
  ExamFixture f;
  const std::string up = std::string(1, '\0') + 'H';
  f.ThenShot().Keys({up}).ThenShot().Keys({"a"});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 2u);
  // Twelve questions in the choice: 30 asks all twelve, in 24 minutes.
  EXPECT_EQ(f.ShotRow(0, 15).substr(12), "Fragen: 12, Zeit: 24 Minuten (2 Minuten je Frage)");
  EXPECT_EQ(f.ShotRow(0, 16).substr(12), "Die Auswahl enthält nur 12 Fragen.");
  EXPECT_EQ(f.File("pruefung.log"), "(missing)");
  EXPECT_EQ(f.File("stat.dat"), "(missing)");
}

// The sizes stand in a row: Left and Right step along it as Down and Up do,
// and Esc is "Abbruch".
TEST(ExamRunTest, TheArrowsStepAlongTheSizesAndEscapeCancels) {
  ExamFixture f;
  const std::string left = ExtendedKey(kScanLeft), right = ExtendedKey(kScanRight);
  const std::string up = ExtendedKey(kScanUp), down = ExtendedKey(kScanDown);
  f.Keys({right}).ThenShot().Keys({left, left}).ThenShot().Keys({down}).ThenShot();
  f.Keys({down, up}).ThenShot().Keys({right, right, right, right}).ThenShot().Keys({kEscape});
  EXPECT_TRUE(f.RunExamToEnd());
  ASSERT_EQ(f.shots.size(), 5u);
  // The frame round the chosen size, left of its button.
  const auto chosen = [&](size_t shot) {
    int found = 0, sizes[] = {10, 20, 30, 40, 60};
    for (int i = 0; i < 5; ++i) {
      if (f.shots[shot].Get(static_cast<int>((12 + 7 * i) * 8 - 10), 12 * 16 + 8) == 1) {
        found = found == 0 ? sizes[i] : -1;
      }
    }
    return found;
  };
  EXPECT_EQ(chosen(0), 40);
  EXPECT_EQ(chosen(1), 20);
  EXPECT_EQ(chosen(2), 10);
  EXPECT_EQ(chosen(3), 20);
  EXPECT_EQ(chosen(4), 60);
  EXPECT_EQ(f.ShotRow(2, 15).substr(12), "Fragen: 10, Zeit: 20 Minuten (2 Minuten je Frage)");
  EXPECT_EQ(f.File("pruefung.log"), "(missing)");
}

}  // namespace
}  // namespace drill
