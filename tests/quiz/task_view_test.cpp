// The tasks in the quiz, as the trainee meets them: the three views with their
// keys and pixels, the two tries, the solution with the drawn numbers, and the
// counts in stat.dat; a task that cannot be shown is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Course.h"
#include "data/DataFixture.h"
#include "quiz/Exam.h"
#include "quiz/QuizFixture.h"
#include "quiz/TaskView.h"

namespace drill {
namespace {

namespace fs = std::filesystem;
const fs::path kTasks = fs::path(DRILL_FIXTURES) / "course-tasks";

// Record 1 is a question; 2 and 3 calculations, 4 matching, 5 ordering.
class TaskQuizTest : public ::testing::Test, public QuizFixture {
 protected:
  void SetUp() override {
    std::vector<bank::Problem> problems;
    std::string error;
    ASSERT_TRUE(bank::BuildDataFolder(bank::ReadSource(kTasks, problems), dir.Path(), &error))
        << error;
    CountQuestions(data.bank);
  }
  // The quiz on the one record `number`.
  void Only(int number) {
    UseList(1, kTopicStateFile);
    context.choice.LearningList[1].QuestionNumber = static_cast<int16_t>(number);
  }
  // Types each character of `text` as a key.
  QuizFixture& ThenType(std::string text) {
    return Then([this, text](const Framebuffer&) {
      for (const char ch : text) device.Key(std::string(1, ch));
    });
  }
  // The stat.dat a quit writes with (right, wrong) for record `number`.
  static std::string StatsWith(int number, int right, int wrong) {
    return NumberLines(TableValues(kTableRows, 2, {{number, {right, wrong}}}));
  }
};

TEST_F(TaskQuizTest, ACalculationShowsItsDrawnNumbersAndIsRightWithItsResult) {
  Only(2);
  std::string text, label, field, unit, typed, result, betrag;
  std::vector<int> edges;
  Then([&](const Framebuffer&) {
    text = Text(4, 4, 78);
    label = Text(17, 6, 14);
    unit = Text(17, 33, 36);
    field = Text(17, 18, 30);
    // The field is sunken: its top edge dark, its right edge light, its face plain.
    edges = {Pixel(130, 251), Pixel(253, 256), Pixel(200, 262)};
    result = ResultEntry(*context.task.task, context.task.variant);
    betrag = *ShownValue(*context.task.task, context.task.variant, "Betrag");
    // A minus only first, one comma, a backspace: "-1,,2" "\b" gives "-1,".
    for (const char* key : {"1", "-", ",", ",", "2", "\b"}) device.Key(key);
  });
  Then([&](const Framebuffer&) {
    typed = Text(17, 18, 30);
    for (int i = 0; i < 2; ++i) device.Key("\b");
    for (const char ch : result) device.Key(std::string(1, ch));
    device.Key("o");
  });
  std::string praised;
  Then([&](const Framebuffer&) { praised = Text(9, 12, 60); });
  ThenWait(3).ThenKeys({"q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  EXPECT_EQ(text, "Ein Kunde begleicht eine Rechnung über " + betrag + " Euro innerhalb der");
  EXPECT_EQ(label, "Ergebnis:");
  EXPECT_EQ(unit, "Euro");
  EXPECT_EQ(field, "|");
  EXPECT_EQ(edges, (std::vector<int>{8, 15, 0}));
  EXPECT_EQ(typed, "1,|");
  EXPECT_NE(praised, "");
  EXPECT_EQ(File("stat.dat"), StatsWith(2, 1, 0));
  EXPECT_EQ(File("stand.the"), NumberLines(TableValues(kTableRows, 3, {{1, {1, 0, 2}}})));
}

TEST_F(TaskQuizTest, ACalculationWrongTwiceShowsTheResultThenTheExplanationWithTheDrawnNumbers) {
  Only(2);
  std::string miss, whatNow, solved, first, second;
  std::vector<std::string> expected;
  ThenType("1").ThenKeys({"o"});
  Then([&](const Framebuffer&) { miss = Text(9, 12, 64); });
  ThenWait(3);
  // The entry stands for the second try; one more digit and "OK".
  ThenType("2").ThenKeys({"o"});
  Then([&](const Framebuffer&) { whatNow = Text(11, 12, 30); });
  ThenKeys({"l"});
  Then([&](const Framebuffer&) {
    solved = Text(17, 18, 30);
    const TaskShowing& t = context.task;
    expected = {"Skonto: " + *ShownValue(*t.task, t.variant, "Betrag") + " Euro * " +
                    *ShownValue(*t.task, t.variant, "Satz") +
                    " % = " + *ShownValue(*t.task, t.variant, "Skonto") + " Euro.",
                ResultEntry(*t.task, t.variant)};
  });
  ThenKeys({"o"});
  Then([&](const Framebuffer&) {
    first = Text(18, 6, 76);
    second = Text(19, 6, 76);
  });
  ThenKeys({"o"}).ThenKeys({"q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  EXPECT_EQ(miss, "Sie haben die Frage nicht richtig beantworten können!");
  EXPECT_EQ(whatNow, "        Was nun?");
  EXPECT_EQ(solved, expected[1]);
  EXPECT_EQ(first, expected[0]);
  EXPECT_NE(second.find(" Euro = "), std::string::npos);
  EXPECT_EQ(second.find('{'), std::string::npos);
  EXPECT_EQ(File("stat.dat"), StatsWith(2, 0, 1));
}

TEST_F(TaskQuizTest, AMatchingTaskTakesADigitForEachStatementAndAClickChoosesTheField) {
  Only(4);
  std::vector<std::string> rows;
  std::string afterClick;
  std::vector<int> right;
  Then([&](const Framebuffer&) {
    for (int r = 16; r <= 23; ++r) rows.push_back(Text(r, 3, 40));
    right = RightDigits(*context.task.task, context.task.variant);
    device.Key("5").Key("4");
    // A click on the first statement's field: the next digit goes there.
    device.Move(8 * 3 - 4, 16 * 20 - 8).Press().Wait(0.1).Release();
  });
  Then([&](const Framebuffer&) {
    afterClick = Text(20, 3, 4) + Text(21, 3, 4);
    for (const int d : right) device.Key(std::string(1, static_cast<char>('0' + d)));
    device.Key("o");
  });
  std::string praised;
  Then([&](const Framebuffer&) { praised = Text(9, 12, 60); });
  ThenWait(3).ThenKeys({"q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  EXPECT_EQ(rows[0], "   1: unbeschränkt, unmittelbar und ge");
  EXPECT_EQ(rows[2], "   3: als Komplementär unbeschränkt, a");
  EXPECT_EQ(rows[3], "");
  // The first field has the bar: the digit keys type there.
  EXPECT_EQ(rows[4].substr(0, 3), "_| ");
  EXPECT_EQ(rows[5].substr(0, 3), "_  ");
  EXPECT_EQ(rows[7].substr(0, 3), "_  ");
  EXPECT_EQ(afterClick, "5|4");
  EXPECT_NE(praised, "");
  EXPECT_EQ(File("stat.dat"), StatsWith(4, 1, 0));
}

TEST_F(TaskQuizTest, AnOrderingTaskShowsItsStepsShuffledAndTheSolutionTheirPlaces) {
  Only(5);
  std::vector<std::string> shownSteps, solution;
  std::vector<int> right;
  Then([&](const Framebuffer&) {
    for (int r = 16; r <= 24; r += 2) shownSteps.push_back(Text(r, 6, 60));
    right = RightDigits(*context.task.task, context.task.variant);
    device.Key("o");
  });
  ThenWait(3).ThenKeys({"o"}).ThenKeys({"l"});
  Then([&](const Framebuffer&) {
    for (int r = 16; r <= 24; r += 2) solution.push_back(Text(r, 3, 3));
  });
  ThenKeys({"o", "q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  const std::vector<std::string> inOrder = {
      "Antrag auf Erlass eines Mahnbescheids", "Zustellung des Mahnbescheids",
      "Antrag auf Vollstreckungsbescheid", "Zustellung des Vollstreckungsbescheids",
      "Zwangsvollstreckung"};
  EXPECT_NE(shownSteps, inOrder);
  for (size_t i = 0; i < shownSteps.size(); ++i) {
    EXPECT_EQ(shownSteps[i], inOrder[right[i] - 1]);
    EXPECT_EQ(solution[i], std::to_string(right[i]));
  }
  EXPECT_EQ(File("stat.dat"), StatsWith(5, 0, 1));
}

TEST_F(TaskQuizTest, WithoutTheTaskFileTheTasksAreSkippedAndTheQuestionAsked) {
  fs::remove(dir.File("aufgaben.dat"));
  UseList(5, kTopicStateFile);
  std::vector<std::string> asked;
  for (int i = 0; i < 3; ++i) {
    Then([&](const Framebuffer&) { asked.push_back(Text(4, 4, 40)); });
    ThenAnswer({"Mit Antrag und Annahme."});
  }
  ThenKeys({"q"});
  EXPECT_EQ(RunToEnd(), QuizEnd::kQuit);
  EXPECT_EQ(asked, std::vector<std::string>(3, "Wann kommt ein Kaufvertrag zustande?"));
  ASSERT_EQ(device.Errors().size(), 1u);
  EXPECT_TRUE(device.Errors()[0].starts_with("Keine Aufgaben: die Datei "));
  EXPECT_TRUE(device.Errors()[0].ends_with(" die Aufgaben werden übersprungen."));
}

// The Skonto task's result from its text as shown: "über 1.250 Euro", "zieht 2,5 %".
std::string SkontoResult(const std::string& line1, const std::string& line2) {
  const auto number = [](std::string text) {
    std::string digits;
    for (const char ch : text) {
      if (ch != '.') digits += ch == ',' ? '.' : ch;
    }
    return std::stod(digits);
  };
  const size_t over = line1.find("über ") + 6;
  const double amount = number(line1.substr(over, line1.find(" Euro") - over));
  const size_t cut = line2.find("zieht ") + 6;
  const double rate = number(line2.substr(cut, line2.find(" %") - cut));
  // Half cents never arise here: the amounts are whole multiples of 50 Euro.
  const long cents = std::lround(amount * 100) - std::lround(amount * rate);
  return std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") +
         std::to_string(cents % 100);
}

TEST_F(TaskQuizTest, TheExamAsksTasksWithOneTryAndReviewsTheirSolutions) {
  UseList(5, "");
  device.SetSeed(1);
  std::vector<std::string> firstLines;
  ThenKeys({"1", "s"});
  for (int i = 0; i < 5; ++i) {
    Then([&](const Framebuffer& frame) {
      const std::string line = Text(4, 4, 78);
      firstLines.push_back(line);
      if (line.starts_with("Wann kommt")) {
        device.Key(LetterOf(frame, "Mit Antrag und Annahme."));
      } else if (line.starts_with("Ein Kunde")) {
        for (const char ch : SkontoResult(line, Text(5, 4, 78))) device.Key(std::string(1, ch));
      } else {
        device.Key("1");  // one digit or one wrong date: a miss, and no second try
      }
      device.Key("o");
    });
  }
  std::string result, review, reviewText;
  Then([&](const Framebuffer&) { result = Text(6, 10, 60); });
  ThenKeys({"f"});
  Then([&](const Framebuffer&) {
    review = Text(1, 3, 78);
    reviewText = Text(4, 4, 78);
  });
  ThenKeys({"e", "o"});
  ASSERT_NO_THROW(RunExam(ui, data, context.choice));
  ASSERT_EQ(firstLines.size(), 5u);
  EXPECT_EQ(std::set<std::string>(firstLines.begin(), firstLines.end()).size(), 5u);
  EXPECT_EQ(result, "Richtig beantwortet:      2 von 5 Fragen");
  EXPECT_TRUE(review.starts_with("Fehler 1 von 3")) << review;
  EXPECT_NE(review.find("Ihre Antwort: 1"), std::string::npos) << review;
  EXPECT_EQ(File("stat.dat"),
            NumberLines(TableValues(
                kTableRows, 2, {{1, {1, 0}}, {2, {1, 0}}, {3, {0, 1}}, {4, {0, 1}}, {5, {0, 1}}})));
}

}  // namespace
}  // namespace drill
