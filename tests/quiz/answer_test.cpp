// Taking and checking answers as the trainee does it, with the keys and the
// mouse: the marks, the four outcomes with their texts, colours and counts,
// the dialog after a second miss, the praise with its smiley, Quit and a quit
// request inside the quiz, read back from the screen and the saved files.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "quiz/AnswerCheck.h"
#include "quiz/Presentation.h"
#include "quiz/QuizFixture.h"

namespace drill {
namespace {

using test::AnswerSpec;
using test::QuestionSpec;

// Two right answers and a wrong one.
QuestionSpec TwoRight(int n) {
  return {"Q" + std::to_string(n),
          {"Frage " + std::to_string(n)},
          {{'+', {"Alpha"}}, {'+', {"Beta"}}, {'-', {"Gamma"}}}};
}

// The colours other than the face's in the cells c1 … c2 of row r.
std::set<int> TextColours(const QuizFixture& f, int r, int c1, int c2) {
  std::set<int> colours;
  for (int y = 16 * (r - 1); y < 16 * r; ++y) {
    for (int x = 8 * (c1 - 1); x < 8 * c2; ++x) {
      if (f.Pixel(x, y) != 0) colours.insert(f.Pixel(x, y));
    }
  }
  return colours;
}

class AnswerTest : public ::testing::Test, public QuizFixture {};

// What the trainee does: "+Text" marks the answer with that text, "o" presses
// OK (with time enough for its message before the next), "n" "nochmal".
struct OutcomeCase {
  const char* name;
  QuestionSpec question;
  std::vector<std::string> actions;
  const char* line9;  // the last message, from column 12
  const char* line11;
  int colour;  // of its text
  int rightCount, wrongCount, rightThisRun, wrongThisRun;
};

// ctest and a failure show the case by its name.
void PrintTo(const OutcomeCase& c, std::ostream* out) {
  *out << c.name;
}

class OutcomeTest : public AnswerTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, TheMessageAndTheCounts) {
  const OutcomeCase& c = GetParam();
  Prepare({c.question}, kTopicStateFile);
  for (size_t i = 0; i < c.actions.size(); ++i) {
    const std::string& a = c.actions[i];
    if (a[0] == '+') {
      Then([this, text = a.substr(1)](const Framebuffer& frame) {
        device.Key(LetterOf(frame, text));
      });
    } else {
      ThenKeys({a});
      if (a == "o" && i + 1 < c.actions.size()) ThenWait(3);
    }
  }
  std::string line9, line11;
  std::set<int> colours;
  QuestionState row;
  int right = -1, wrong = -1;
  Then([&](const Framebuffer&) {
    line9 = Cells(9, 12, 11 + static_cast<int>(std::string(c.line9).size()) - 1);
    line11 = Cells(11, 12, 11 + static_cast<int>(std::string(c.line11).size()));
    colours = TextColours(*this, 9, 12, 60);
    row = context.choice.LearningList[1];
    right = quiz.RightThisRun;
    wrong = quiz.WrongThisRun;
  });
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_EQ(line9, Utf8(Cp437(c.line9)).substr(0, line9.size()));
  EXPECT_EQ(line11, c.line11);
  EXPECT_EQ(colours, std::set<int>{c.colour});
  EXPECT_EQ(row.RightCount, c.rightCount);
  EXPECT_EQ(row.WrongCount, c.wrongCount);
  EXPECT_EQ(right, c.rightThisRun);
  EXPECT_EQ(wrong, c.wrongThisRun);
}

constexpr char kFirstMiss9[] = "Sie haben die Frage nicht richtig beantworten können!";
constexpr char kFirstMiss11[] = "         Versuchen Sie es doch bitte nochmal...";
constexpr char kWhatNow9[] = "        Sie haben noch keine richtige Antwort gefunden!";
constexpr char kWhatNow11[] = "        Was nun?";
constexpr char kAtLast9[] = "    Sie haben die Frage nun richtig beantwortet!";
constexpr char kBlanks[] = "        ";

INSTANTIATE_TEST_SUITE_P(
    Check, OutcomeTest,
    ::testing::Values(
        OutcomeCase{"NothingMarked", TwoRight(1), {"o"}, kFirstMiss9, kFirstMiss11, 4, 0, 0, 0, 0},
        OutcomeCase{
            "NothingMarkedTwice", TwoRight(1), {"o", "o"}, kWhatNow9, kWhatNow11, 4, 0, 1, 0, 1},
        OutcomeCase{"OneOfTwoRightTwice",
                    TwoRight(1),
                    {"+Alpha", "o", "o"},
                    kWhatNow9,
                    kWhatNow11,
                    4,
                    0,
                    1,
                    0,
                    1},
        OutcomeCase{"BothRightAndAWrongOne",
                    TwoRight(1),
                    {"+Alpha", "+Beta", "+Gamma", "o"},
                    kFirstMiss9,
                    kFirstMiss11,
                    4,
                    0,
                    0,
                    0,
                    0},
        OutcomeCase{"RightAfterAMissCountsWrong",
                    TwoRight(1),
                    {"+Alpha", "o", "+Beta", "o"},
                    kAtLast9,
                    kBlanks,
                    9,
                    0,
                    1,
                    0,
                    1},
        OutcomeCase{"NochmalThenRightCountsWrongTwice",
                    TwoRight(1),
                    {"o", "o", "n", "+Alpha", "+Beta", "o"},
                    kAtLast9,
                    kBlanks,
                    9,
                    0,
                    2,
                    0,
                    2},
        OutcomeCase{"NoRightAnswerIsNeverRight",
                    QuestionSpec{"Q1", {"Frage"}, {{'-', {"Eins"}}, {'-', {"Zwei"}}}},
                    {"o", "o"},
                    kWhatNow9,
                    kWhatNow11,
                    4,
                    0,
                    1,
                    0,
                    1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AnswerTest, BothRightAnswersAtTheFirstTryArePraisedAndCountedRight) {
  Prepare({TwoRight(1)}, kTopicStateFile);
  context.choice.LearningList[1].RightCount = 4;
  ThenAnswer({"Alpha", "Beta"}, 0);
  std::string line9;
  int colour = -1, right = -1;
  QuestionState row;
  Then([&](const Framebuffer&) {
    line9 = Utf8(ReadRowText(screen.Frame(), 9));
    const std::set<int> colours = TextColours(*this, 9, 26, 40);
    colour = colours.size() == 1 ? *colours.begin() : -1;
    row = context.choice.LearningList[1];
    right = quiz.RightThisRun;
  });
  EXPECT_TRUE(RunUntilQuit());
  int k = 0;
  for (int i = 1; i <= kPraiseCount; ++i) {
    if (line9.compare(11, praise.texts[i].size(), Utf8(praise.texts[i])) == 0) k = i;
  }
  ASSERT_NE(k, 0) << line9;
  EXPECT_EQ(colour, praise.colours[k]);
  EXPECT_EQ(row.RightCount, -5);
  EXPECT_EQ(row.WrongCount, 0);
  EXPECT_EQ(right, 1);
}

// The praise text and its panel, for the text each seed draws.
TEST_F(AnswerTest, ThePraisePanelEndsFifteenColumnsAfterItsText) {
  Prepare({TwoRight(1)}, kTopicStateFile);
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 40 && seen.size() < 4; ++seed) {
    SCOPED_TRACE(seed);
    screen.Seed(seed);
    quiz.CurrentQuestion = 1;
    quiz.TriedOnce = false;
    data.bank.AnswerMarks = {0, 1, 1, 0, 0, 0};
    LoadQuestion(data.bank, 1);
    data.bank.AnswerMarks = {0, 1, 1, 0, 0, 0};
    context.view = ShowQuestion(ui, data.bank);
    device.Key("o").Key("x");
    ASSERT_EQ(AnswerLoop(context), QuizStep::kNextQuestion);
    const std::string row9 = Utf8(ReadRowText(screen.Frame(), 9));
    int k = 0;
    for (int i = 1; i <= kPraiseCount; ++i) {
      if (row9.compare(11, praise.texts[i].size(), Utf8(praise.texts[i])) == 0) k = i;
    }
    ASSERT_NE(k, 0) << row9;
    seen.insert(k);
    // The raised panel (10, 7, L + 15, 14): its shadow edge 5 pixels right of its last column.
    const int right = 8 * (static_cast<int>(praise.texts[k].size()) + 15);
    EXPECT_EQ(Pixel(right + 5, 150), 8);
    EXPECT_EQ(Pixel(right + 6, 150), 0);
    EXPECT_EQ(Pixel(right + 4, 150), 0);
    EXPECT_EQ(Pixel(75, 150), 15);  // the light edge beside the face from x 74
    EXPECT_EQ(Pixel(120, 140), 8);  // the smiley over the blank start of the text
  }
  EXPECT_GE(seen.size(), 4u);
}

TEST_F(AnswerTest, TheSmileyToThePixel) {
  screen.FillBox(0, 0, 639, 479, 0);
  DrawSmiley(ui);
  // The face: radius 20 around (120, 160).
  for (auto [x, y] : {std::pair{140, 160}, {100, 160}, {120, 140}, {120, 180}}) {
    EXPECT_EQ(Pixel(x, y), 8) << x << "," << y;
  }
  // The eyes: rings of radius 3, filled with colour 13 inside.
  for (int cx : {111, 129}) {
    EXPECT_EQ(Pixel(cx - 3, 155), 8);
    EXPECT_EQ(Pixel(cx + 3, 155), 8);
    EXPECT_EQ(Pixel(cx, 152), 8);
    EXPECT_EQ(Pixel(cx, 155), 13);
    EXPECT_EQ(Pixel(cx + 1, 156), 13);
    EXPECT_EQ(Pixel(cx - 1, 154), 13);
    EXPECT_EQ(Pixel(cx + 5, 155), 0);
  }
  // The nose, (120, 157) to (120, 165).
  for (int y = 157; y <= 165; ++y) EXPECT_EQ(Pixel(120, y), 8) << y;
  EXPECT_EQ(Pixel(120, 156), 0);
  // The mouth: the circle of radius 20 around (120, 150) from 4.2 to 5.3 rad,
  // its lowest point at (120, 170); the rest of that circle is not drawn.
  EXPECT_EQ(Pixel(120, 170), 8);
  EXPECT_EQ(Pixel(110, 167), 8);  // near 4.2 rad
  EXPECT_EQ(Pixel(131, 167), 8);  // near 5.3 rad
  EXPECT_EQ(Pixel(140, 150), 0);
  EXPECT_EQ(Pixel(120, 130), 0);
  EXPECT_EQ(Pixel(103, 161), 0);  // past 4.2 rad (about 212°)
  // Nothing of colour 13 outside the eyes.
  EXPECT_EQ(Pixel(120, 150), 0);
}

TEST_F(AnswerTest, AClickTogglesOnceAndTheSecondClickLeavesARaisedLetterThatStillWorks) {
  Prepare({TwoRight(1)}, kTopicStateFile);
  screen.Seed(5);
  std::vector<int> marks;
  std::vector<bool> crossed, underlined;
  std::vector<std::string> letters;
  auto look = [&](const Framebuffer&) {
    const int headRow = 16;
    marks.push_back(data.bank.AnswerMarks[1]);
    crossed.push_back(Pixel(12, 236) == 8 && Pixel(28, 260) == 8);
    underlined.push_back(Pixel(20, 256) == 1);
    letters.push_back(Cells(headRow, 3, 3));
  };
  // The press and the release come apart: the click is taken at the press and
  // the program waits for the release before it looks again.
  for (int i = 0; i < 3; ++i) {
    device.Move(20, 248).Press().Wait(1).Release().Wait(1);
    device.Call(look);
  }
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_EQ(marks, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(crossed, (std::vector<bool>{true, false, true}));
  // Drawn as a raised panel, the letter stands without the hotkey's underline.
  EXPECT_EQ(underlined, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(letters[1], "a");
}

TEST_F(AnswerTest, WeiterGoesToTheNextQuestionAndLoesungShowsTheSolutionFirst) {
  Prepare({TwoRight(1), TwoRight(2), TwoRight(3)}, kLessonStateFile);
  std::vector<std::string> seen;
  auto look = [&](const Framebuffer&) { seen.push_back(Text(4, 4, 77) + "|" + Text(13, 2, 77)); };
  ThenKeys({"o"}).ThenWait(3).ThenKeys({"o"}).Then(look).ThenKeys({"w"}).Then(look);
  ThenKeys({"o"}).ThenWait(3).ThenKeys({"o"}).ThenKeys({"l"}).Then(look).ThenKeys({"x", "B"});
  Then(look);
  EXPECT_TRUE(RunUntilQuit());
  ASSERT_EQ(seen.size(), 4u);
  // The dialog's three buttons under its question.
  EXPECT_EQ(seen[0], "Frage 1|            nochmal       weiter       Lösung");
  EXPECT_EQ(seen[1], "Frage 2|");
  EXPECT_EQ(seen[2].substr(0, 8), "Frage 2|");
  EXPECT_EQ(seen[3], "Frage 3|");
}

TEST_F(AnswerTest, TheSolutionMarksTheRightAnswersInCapitals) {
  Prepare({TwoRight(1), TwoRight(2)}, kLessonStateFile);
  std::string gammaLetter;
  std::vector<std::string> hotkeys;
  ThenKeys({"o"}).ThenWait(3).ThenKeys({"o", "l"});
  Then([&](const Framebuffer& frame) {
    gammaLetter = LetterOf(frame, "Gamma");
    for (int n = 4; n <= 6; ++n) hotkeys.push_back(ui.buttons.entries[n].hotkey);
  });
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_TRUE(gammaLetter == "A" || gammaLetter == "B" || gammaLetter == "C") << gammaLetter;
  EXPECT_EQ(hotkeys, (std::vector<std::string>{"A", "B", "C"}));
}

// A click waits for its release before anything else looks at the mouse: the
// click that ends the solution view, on an answer letter, is not taken again
// by the next question, and one held down beside every button does not make
// the quiz spin.
TEST_F(AnswerTest, AClickIsTakenOnceAcrossTheScreensOfTheQuiz) {
  Prepare({TwoRight(1), TwoRight(2)}, kLessonStateFile);
  std::vector<int> marks;
  ThenKeys({"o"}).ThenWait(3).ThenKeys({"o", "l"});
  Then([&](const Framebuffer&) { device.Move(20, 248).Press().Wait(1).Release(); });
  Then([&](const Framebuffer&) {
    marks.assign(data.bank.AnswerMarks.begin() + 1, data.bank.AnswerMarks.end());
    device.Move(300, 100).Press().Wait(2).Release();
  });
  ThenKeys({"i"});
  Then([&](const Framebuffer&) { device.Move(300, 50).Press().Wait(2).Release(); });
  ThenKeys({"o", "q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  EXPECT_EQ(marks, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(quiz.CurrentQuestion, 2);
}

// The state file and stat.dat after leaving with these counts: the positions
// 1 … 3 hold questions 1 … 3; question 5 of stat.dat is not on the list.
TEST_F(AnswerTest, QuitSetsTheRunCountersTo0AndSavesTheListAndItsCounts) {
  Prepare({TwoRight(1), TwoRight(2), TwoRight(3), TwoRight(4), TwoRight(5)}, kTopicStateFile);
  UseList(3, kTopicStateFile);
  test::WriteFileBytes(dir.File("stat.dat"),
                       NumberLines(TableValues(kTableRows, 2, {{3, {7, 9}}, {5, {4, 6}}})));
  ThenAnswer({"Alpha", "Beta"});                     // question 1 right
  ThenKeys({"o"}).ThenWait(3).ThenKeys({"o", "w"});  // question 2 wrong twice
  std::vector<std::string> info;
  ThenKeys({"i"}).Then([&](const Framebuffer&) {
    for (int r : {9, 11, 12, 13, 15, 16}) info.push_back(Text(r, 7, 40));
  });
  ThenKeys({"o", "q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  EXPECT_EQ(info, (std::vector<std::string>{"Gewählte Fragen:  3", " richtige Antworten: 1",
                                            "  falsche Antworten: 1", "beantwortete Fragen: 2",
                                            "richtig in dieser Sitzung: 1",
                                            " falsch in dieser Sitzung: 1"}));
  EXPECT_EQ(quiz.RightThisRun, 0);
  EXPECT_EQ(quiz.WrongThisRun, 0);
  EXPECT_EQ(
      File("stand.the"),
      NumberLines(TableValues(kTableRows, 3, {{1, {1, 0, 1}}, {2, {0, 1, 2}}, {3, {0, 0, 3}}})));
  EXPECT_EQ(File("stat.dat"),
            NumberLines(TableValues(kTableRows, 2, {{1, {1, 0}}, {2, {0, 1}}, {5, {4, 6}}})));
  // The cycle mark stays in memory.
  EXPECT_EQ(context.choice.LearningList[1].RightCount, -1);
}

TEST_F(AnswerTest, TheWindowClosedInsideAQuizSavesAsQuitDoes) {
  Prepare({TwoRight(1), TwoRight(2), TwoRight(3)}, kComplexStateFile);
  ThenAnswer({"Alpha", "Beta"});
  ThenKeys({"o"}).ThenWait(3).ThenKeys({"o"});
  // The script ends in the dialog: the window is closed there.
  EXPECT_TRUE(RunUntilQuit());
  EXPECT_TRUE(screen.ShuttingDown());
  EXPECT_EQ(
      File("stand.kpx"),
      NumberLines(TableValues(kTableRows, 3, {{1, {1, 0, 1}}, {2, {0, 1, 2}}, {3, {0, 0, 3}}})));
  EXPECT_EQ(File("stat.dat"), NumberLines(TableValues(kTableRows, 2, {{1, {1, 0}}, {2, {0, 1}}})));
}

// A tab hidden mid-quiz asks for a checkpoint: the next wait saves the list
// and its counts as Quit does, and the quiz goes on where it stood, on the
// screen as it was, even when the save fails and its notice stood meanwhile.
TEST(CheckpointTest, ACheckpointSavesAsQuitDoesAndTheQuizGoesOnWhereItStood) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the save fails" : "the save works");
    QuizFixture f;
    f.Prepare({TwoRight(1), TwoRight(2), TwoRight(3)}, kComplexStateFile);
    if (fails) {
      f.data.files.fault = [](const std::string& path, FileStep step) {
        return path.ends_with("stand.kpx") && step == FileStep::kWrite ? ENOSPC : 0;
      };
    }
    std::vector<uint8_t> before, after;
    std::string state, stats;
    const auto pixels = [](const Framebuffer& frame) {
      return std::vector<uint8_t>(frame.Pixels(),
                                  frame.Pixels() + Framebuffer::kWidth * Framebuffer::kHeight);
    };
    f.ThenAnswer({"Alpha", "Beta"});  // question 1 right; question 2 stands
    f.Then([&](const Framebuffer& frame) {
      before = pixels(frame);
      f.device.RequestCheckpoint();
      f.device.Wait(0.5);
    });
    f.ThenWait(3).Then([&](const Framebuffer&) {
      after = pixels(f.screen.Frame());
      state = f.File("stand.kpx");
      stats = f.File("stat.dat");
    });
    f.ThenKeys({"o"}).ThenWait(3).ThenKeys({"o"});  // question 2 wrong twice
    EXPECT_TRUE(f.RunUntilQuit());
    EXPECT_TRUE(after == before);
    if (fails) {
      EXPECT_EQ(state, "(missing)");
      EXPECT_EQ(stats, "(missing)");
    } else {
      EXPECT_EQ(state, NumberLines(TableValues(kTableRows, 3,
                                               {{1, {1, 0, 1}}, {2, {0, 0, 2}}, {3, {0, 0, 3}}})));
      EXPECT_EQ(stats, NumberLines(TableValues(kTableRows, 2, {{1, {1, 0}}})));
      // The quiz went on: the second question's two misses, saved on the way out.
      EXPECT_EQ(f.File("stand.kpx"),
                NumberLines(
                    TableValues(kTableRows, 3, {{1, {1, 0, 1}}, {2, {0, 1, 2}}, {3, {0, 0, 3}}})));
    }
  }
}

TEST_F(AnswerTest, AFailedSaveOnTheWayOutIsToldWithoutAWait) {
  Prepare({TwoRight(1)}, kTopicStateFile);
  data.files.fault = [](const std::string& path, FileStep step) {
    return path.ends_with("stand.the") && step == FileStep::kWrite ? ENOSPC : 0;
  };
  ThenAnswer({"Alpha", "Beta"});
  EXPECT_TRUE(RunUntilQuit());
  const double end = screen.ElapsedSeconds();
  // Both files are one change: neither is written.
  EXPECT_EQ(File("stand.the"), "(missing)");
  EXPECT_EQ(File("stat.dat"), "(missing)");
  // The quit came after the praise's time; the failure panel stood no longer.
  EXPECT_LT(end, 3.5);
}

}  // namespace
}  // namespace drill
