// The panel "Erläuterung" beside the solution view, read back from the screen:
// below a short question and over a long one, every answer row as in the
// solution view alone; its "OK", Enter and every input of the solution view
// going on as there; a question without an explanation that goes on exactly as
// before; a quit request while it stands that saves the answers; and an
// explanation file that is missing, damaged or of another bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/Explanations.h"
#include "quiz/ExplanationPanel.h"
#include "quiz/QuizFixture.h"

namespace drill {
namespace {

using test::QuestionSpec;

// Question n with `lines` lines of text ("Frage n", "Fragezeile 2" …), one
// right answer and a wrong one that runs over a second line.
QuestionSpec Question(int n, int lines = 1) {
  QuestionSpec q{"Q" + std::to_string(n),
                 {"Frage " + std::to_string(n)},
                 {{'+', {"Alpha"}}, {'-', {"Beta", "mit einer Folgezeile"}}, {'-', {"Gamma"}}}};
  for (int l = 2; l <= lines; ++l) q.lines.push_back("Fragezeile " + std::to_string(l));
  return q;
}

const Explanation kWhy = {"Alpha ist richtig, denn \x84hnlich steht es in \x15 433 BGB.", "",
                          "  Beta und Gamma nicht.",
                          "Merke: erst der Vertrag, dann seine Erf\x81llung."};

bool SamePixels(const Framebuffer& a, const Framebuffer& b) {
  return std::equal(a.Pixels(), a.Pixels() + Framebuffer::kWidth * Framebuffer::kHeight,
                    b.Pixels());
}

// Pixel rows y1 … y2 − 1 of both screens are the same.
bool SameRows(const Framebuffer& a, const Framebuffer& b, int y1, int y2) {
  return std::equal(a.Pixels() + y1 * Framebuffer::kWidth, a.Pixels() + y2 * Framebuffer::kWidth,
                    b.Pixels() + y1 * Framebuffer::kWidth);
}

// Questions 1 … 3 on the lesson list of the fixture, the first with
// `firstLines` lines of text; `explained` have the explanation `why`.
void PrepareExplained(QuizFixture& f, const std::vector<int>& explained, int firstLines = 1,
                      const Explanation& why = kWhy) {
  f.Prepare({Question(1, firstLines), Question(2), Question(3)}, kLessonStateFile);
  std::vector<ExplainedQuestion> records;
  for (int n = 1; n <= 3; ++n) {
    const bool has = std::find(explained.begin(), explained.end(), n) != explained.end();
    records.push_back({"Q" + std::to_string(n), has ? why : Explanation{}});
  }
  test::WriteFileBytes(f.dir.File(kExplanationFileName), ExplanationFileBytes(records));
}

// Two misses and "Lösung": the solution view of question 1 stands.
QuizFixture& ToTheSolution(QuizFixture& f) {
  return f.ThenKeys({"o"}).ThenWait(3).ThenKeys({"o", "l"});
}

// The screen after "Lösung" for question 1 of `questionLines` lines, with the
// explanation `why` or (empty) without one.
Framebuffer SolutionScreen(int questionLines, const Explanation& why) {
  QuizFixture f;
  PrepareExplained(f, why.empty() ? std::vector<int>{} : std::vector<int>{1}, questionLines, why);
  Framebuffer shown;
  ToTheSolution(f).Then([&](const Framebuffer& frame) { shown = frame; });
  EXPECT_TRUE(f.RunUntilQuit());
  return shown;
}

// The answers begin with the hit rectangle of the first one's letter, half a
// row above row 16: from there down the screen is the solution view's.
constexpr int kAnswersTop = 16 * (kFirstAnswerRow - 1) - 8;

TEST(ExplanationBesideTest, BelowAShortQuestionOverALongOneAndEveryAnswerRowInSight) {
  struct Case {
    int questionLines, explanationLines;
    bool beside;     // the question stays in sight above the panel
    int captionRow;  // the caption and the "OK"; the lines begin two rows further down
  };
  // Four lines fit below a question of four lines, not below one of five.
  const Case cases[] = {{1, 4, true, 6},   {4, 4, true, 9}, {5, 4, false, 4},
                        {10, 4, false, 4}, {2, 6, true, 7}, {10, 8, false, 4}};
  Explanation eight = kWhy;
  for (int l = 5; l <= 8; ++l)
    eight.push_back("Zeile " + std::to_string(l) + " der Erl\x84uterung");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.questionLines) + " lines, " + std::to_string(c.explanationLines) +
                 " lines of explanation");
    const Explanation why(eight.begin(), eight.begin() + c.explanationLines);
    const Framebuffer with = SolutionScreen(c.questionLines, why);
    const Framebuffer without = SolutionScreen(c.questionLines, {});
    EXPECT_TRUE(SameRows(with, without, kAnswersTop, Framebuffer::kHeight));
    EXPECT_EQ(test::RowOf(with, kFirstAnswerRow), "     Alpha");  // its letter crossed
    EXPECT_EQ(test::RowOf(with, 18), "  B  Beta");
    EXPECT_EQ(test::RowOf(with, 19), "     mit einer Folgezeile");
    // The question's rows, from the frame's top to its last line.
    const int questionEnd = 16 * (3 + c.questionLines);
    EXPECT_EQ(SameRows(with, without, 0, questionEnd), c.beside);
    if (c.beside) {
      EXPECT_EQ(test::RowOf(with, 4), "   Frage 1");
    }
    for (int r = 4; r <= 13 && !c.beside; ++r) {
      EXPECT_EQ(test::RowOf(with, r).find("Frage"), std::string::npos) << "row " << r;
    }
    EXPECT_EQ(test::RowOf(with, c.captionRow),
              std::string(34, ' ') + "Erläuterung" + std::string(26, ' ') + "OK");
    EXPECT_EQ(test::RowOf(with, c.captionRow + 1), "");
    for (int i = 0; i < c.explanationLines; ++i) {
      const std::string line = why[i].empty() ? "" : "     " + Utf8(why[i]);
      EXPECT_EQ(test::RowOf(with, c.captionRow + 2 + i), line) << "line " << i + 1;
    }
  }
}

// After "Lösung" one input goes on, as in the solution view alone: the panel's
// "OK" by its key, Enter or a click, a click on an answer's letter or on the
// explanation, a letter's key, "q". The next screen is the one the same input
// gives without an explanation; a key that is no button's leaves all standing.
TEST(ExplanationBesideTest, OkEnterAndEveryInputOfTheSolutionViewGoOnAsThere) {
  const auto click = [](int x, int y) {
    return [x, y](ScriptDevice& d) { d.Move(x, y).Press().Wait(1).Release(); };
  };
  const auto key = [](const char* k) { return [k](ScriptDevice& d) { d.Key(k); }; };
  struct Input {
    const char* what;
    std::function<void(ScriptDevice&)> give;
  };
  // Below a question of one line the caption and the "OK" stand on row 6; the
  // letter "B" on row 18, after "A" on row 16.
  const Input inputs[] = {
      {"o", key("o")},
      {"Enter", key("\r")},
      {"a click on OK", click(576, 88)},
      {"a click on the letter B", click(20, 280)},
      {"a click on the explanation", click(300, 140)},
      {"the key B", key("B")},
      {"q", key("q")},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.what);
    const auto run = [&](bool explained) {
      QuizFixture f;
      PrepareExplained(f, explained ? std::vector<int>{1} : std::vector<int>{});
      std::vector<Framebuffer> frames;
      const auto look = [&](const Framebuffer& frame) { frames.push_back(frame); };
      ToTheSolution(f).Then(look).ThenKeys({"x"}).Then(look);
      f.Then([&](const Framebuffer&) { input.give(f.device); }).Then(look);
      EXPECT_TRUE(f.RunUntilQuit());
      return frames;
    };
    const std::vector<Framebuffer> with = run(true), without = run(false);
    ASSERT_EQ(with.size(), 3u);
    ASSERT_EQ(without.size(), 3u);
    EXPECT_NE(test::RowOf(with[0], 6).find("Erläuterung"), std::string::npos);
    EXPECT_TRUE(SamePixels(with[1], with[0]));
    EXPECT_EQ(test::RowOf(with[2], 4), "   Frage 2");
    EXPECT_TRUE(SamePixels(with[2], without[2]));
  }
}

class ExplanationTest : public ::testing::Test, public QuizFixture {};

// Without an explanation the key that ends the solution view goes on to the
// next question as "weiter" does: the same screen, pixel for pixel, and the
// same next key.
TEST_F(ExplanationTest, AQuestionWithoutAnExplanationGoesOnExactlyAsBefore) {
  struct Run {
    std::vector<Framebuffer> frames;
    std::vector<std::string> errors;
  };
  const auto run = [&](const std::vector<int>& explained, bool solution, bool withFile) {
    QuizFixture f;
    f.Prepare({Question(1), Question(2), Question(3)}, kLessonStateFile);
    PrepareExplained(f, explained);
    if (!withFile) std::filesystem::remove(f.dir.File(kExplanationFileName));
    Run r;
    const auto look = [&](const Framebuffer& frame) { r.frames.push_back(frame); };
    f.ThenKeys({"o"}).ThenWait(3).ThenKeys({"o"});
    if (solution) f.ThenKeys({"l"}).Then(look);
    f.ThenKeys({solution ? "o" : "w"}).Then(look).ThenKeys({"b"}).Then(look);
    EXPECT_TRUE(f.RunUntilQuit());
    r.errors = f.device.Errors();
    return r;
  };
  const Run weiter = run({}, false, true);
  for (const bool withFile : {true, false}) {
    const Run solution = run({2, 3}, true, withFile);
    ASSERT_EQ(solution.frames.size(), 3u);
    ASSERT_EQ(weiter.frames.size(), 2u);
    EXPECT_TRUE(SamePixels(solution.frames[1], weiter.frames[0])) << "with the file: " << withFile;
    EXPECT_TRUE(SamePixels(solution.frames[2], weiter.frames[1])) << "with the file: " << withFile;
  }
  EXPECT_TRUE(weiter.errors.empty());
}

TEST_F(ExplanationTest, AQuitRequestWhileTheExplanationStandsSavesTheAnswers) {
  PrepareExplained(*this, {1});
  bool standing = false;
  ToTheSolution(*this).Then([&](const Framebuffer&) {
    standing = Text(6, 1, 80).find("Erläuterung") != std::string::npos;
  });
  EXPECT_TRUE(RunUntilQuit());  // the script ends while the panel stands
  EXPECT_TRUE(standing);
  // Position 1 holds question 1 with one wrong answer, the second miss.
  EXPECT_EQ(File(kLessonStateFile).substr(3 * 5, 3 * 5), " 0 \r\n 1 \r\n 1 \r\n");
  EXPECT_EQ(File(kStatFileName).substr(2 * 5, 2 * 5), " 0 \r\n 1 \r\n");
}

// The file is missing, damaged or belongs to another bank: no panel, the quiz
// goes on, and the trouble is told once on stderr however often it is met.
TEST_F(ExplanationTest, AMissingOrDamagedFileMeansNoPanelToldOnce) {
  struct Case {
    const char* what;
    std::function<void(const test::TempDir&)> damage;
    std::string says;
  };
  const auto full = [](const test::TempDir& d) { return FullPath(d.File("erlaeut.asc").string()); };
  const Case cases[] = {
      {"missing", [](const test::TempDir& d) { std::filesystem::remove(d.File("erlaeut.asc")); },
       "kann nicht gelesen werden (sie fehlt)."},
      {"a folder",
       [](const test::TempDir& d) {
         std::filesystem::remove(d.File("erlaeut.asc"));
         std::filesystem::create_directory(d.File("erlaeut.asc"));
       },
       "kann nicht gelesen werden (ist ein Ordner, keine Datei)."},
      {"cut short",
       [](const test::TempDir& d) {
         std::filesystem::resize_file(d.File("erlaeut.asc"), 3 * ExplanationRecord::kSize - 1);
       },
       "ist beschädigt (die Länge ist kein Vielfaches von 590 Bytes)."},
      {"a broken record",
       [](const test::TempDir& d) {
         std::string bytes = *test::ReadFileBytes(d.File("erlaeut.asc"));
         bytes[ExplanationRecord::kSize + 11] = 'x';
         test::WriteFileBytes(d.File("erlaeut.asc"), bytes);
       },
       "ist beschädigt (der Eintrag 2 ist beschädigt)."},
      {"another bank's",
       [](const test::TempDir& d) {
         std::string bytes = *test::ReadFileBytes(d.File("erlaeut.asc"));
         bytes[1] = '7';
         test::WriteFileBytes(d.File("erlaeut.asc"), bytes);
       },
       "gehört zu einem anderen Kurs (ihr Eintrag 1 ist die Frage Q7, frage.asc hat dort Q1)."},
  };
  for (const auto& [what, damage, says] : cases) {
    QuizFixture f;
    PrepareExplained(f, {1, 2, 3});
    damage(f.dir);
    std::vector<std::string> seen;
    const auto look = [&](const Framebuffer&) { seen.push_back(f.Text(4, 1, 80)); };
    for (int i = 0; i < 2; ++i) f.ThenKeys({"o"}).ThenWait(3).ThenKeys({"o", "l", "o"}).Then(look);
    EXPECT_TRUE(f.RunUntilQuit()) << what;
    EXPECT_EQ(seen, (std::vector<std::string>{"   Frage 2", "   Frage 3"})) << what;
    EXPECT_EQ(f.device.Errors(), (std::vector<std::string>{"Keine Erläuterungen: die Datei " +
                                                           full(f.dir) + " " + says}))
        << what;
  }
}

}  // namespace
}  // namespace drill
