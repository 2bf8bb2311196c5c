// Reading frage.asc: the question count from the file length, the fields of a
// loaded question, and the index written from the codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "data/QuestionBank.h"
#include "support/Files.h"

namespace drill {
namespace {

using test::AnswerSpec;
using test::QuestionSpec;
using test::TempDir;

constexpr long kRecord = 2642;

QuestionBank BankIn(const TempDir& dir) {
  QuestionBank bank;
  bank.DataPath = dir.Prefix();
  return bank;
}

TEST(QuestionBankTest, CountIsWholeRecordsLessOneWithinTheTables) {
  struct Case {
    long bytes;
    int questions;
    long records;
  };
  for (auto [bytes, questions, records] : {Case{0, 0, 0},
                                           {kRecord - 1, 0, 0},
                                           {kRecord, 0, 1},
                                           {2 * kRecord, 1, 2},
                                           {51 * kRecord, 50, 51},
                                           {51 * kRecord + 1000, 50, 51},
                                           {1201 * kRecord, 1200, 1201},
                                           {1202 * kRecord, 1200, 1202}}) {
    TempDir dir;
    test::WriteFileBytes(dir.File("frage.asc"), std::string(static_cast<size_t>(bytes), ' '));
    QuestionBank bank = BankIn(dir);
    const BankSize size = CountQuestions(bank);
    EXPECT_TRUE(size.readable) << bytes;
    EXPECT_EQ(size.records, records) << bytes;
    EXPECT_EQ(bank.QuestionCount, questions) << bytes;
  }
}

TEST(QuestionBankTest, MissingBankCountsNothingAndIsNotCreated) {
  TempDir dir;
  QuestionBank bank = BankIn(dir);
  bank.QuestionCount = 7;
  EXPECT_FALSE(CountQuestions(bank).readable);
  EXPECT_EQ(bank.QuestionCount, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("frage.asc")));

  std::filesystem::create_directory(dir.File("frage.asc"));
  EXPECT_FALSE(CountQuestions(bank).readable);
  EXPECT_EQ(bank.QuestionCount, 0);
}

TEST(QuestionBankTest, LoadQuestionFillsEveryFieldOfItsRecord) {
  TempDir dir;
  const QuestionSpec second{
      "1.2.3",
      {"Was ist ein Kaufvertrag?", "", "", "", "", "", "", "", "", "Zeile zehn"},
      {{'+', {"Zwei übereinstimmende Willenserklärungen", "Fortsetzung", "", "", "Ende"}},
       {'-', {"Ein Angebot"}},
       {' ', {"Text in leerem Platz"}},
       {'x', {"Falsch"}},
       {'+', {"Auch richtig"}}}};
  test::WriteBank(dir, {test::NumberedQuestion(1), second, test::NumberedQuestion(3)});
  QuestionBank bank = BankIn(dir);
  CountQuestions(bank);
  bank.AnswerMarks = {0, 1, 1, 1, 1, 1};

  ASSERT_TRUE(LoadQuestion(bank, 2));
  EXPECT_EQ(bank.CurrentIndexCode, "1.2.3     ");
  EXPECT_EQ(bank.QuestionLines[1], test::FieldText("Was ist ein Kaufvertrag?", 75));
  EXPECT_EQ(bank.QuestionLines[2], std::string(75, ' '));
  EXPECT_EQ(bank.QuestionLines[10], test::FieldText("Zeile zehn", 75));
  EXPECT_EQ(bank.AnswerLines[1][1],
            "+" + test::FieldText("Zwei übereinstimmende Willenserklärungen", 75));
  EXPECT_EQ(bank.AnswerLines[1][2], test::FieldText("Fortsetzung", 75));
  EXPECT_EQ(bank.AnswerLines[1][5], test::FieldText("Ende", 75));
  EXPECT_EQ(bank.AnswerLines[2][1], "-" + test::FieldText("Ein Angebot", 75));
  // A blank marker keeps its text in memory; the presentation treats the slot as empty.
  EXPECT_EQ(bank.AnswerLines[3][1], " " + test::FieldText("Text in leerem Platz", 75));
  EXPECT_EQ(bank.AnswerLines[4][1], "x" + test::FieldText("Falsch", 75));
  EXPECT_EQ(bank.AnswerLines[5][1], "+" + test::FieldText("Auch richtig", 75));
  EXPECT_EQ(bank.AnswerLines[5][2], std::string(75, ' '));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(bank.AnswerMarks[k], 0) << k;
}

TEST(QuestionBankTest, LoadOutsideTheQuestionsLeavesABlankQuestion) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(3));  // questions 1 and 2
  QuestionBank bank = BankIn(dir);
  CountQuestions(bank);
  for (int number : {0, -1, 3, 1201}) {
    ASSERT_TRUE(LoadQuestion(bank, 1));
    bank.AnswerMarks[1] = 1;
    EXPECT_FALSE(LoadQuestion(bank, number)) << number;
    EXPECT_EQ(bank.CurrentIndexCode, std::string(10, ' ')) << number;
    EXPECT_EQ(bank.QuestionLines[1], std::string(75, ' ')) << number;
    EXPECT_EQ(bank.AnswerLines[1][1], std::string(76, ' ')) << number;
    EXPECT_EQ(bank.AnswerLines[2][1], std::string(76, ' ')) << number;
    EXPECT_EQ(bank.AnswerMarks[1], 0) << number;
  }
}

TEST(QuestionBankTest, WriteIndexReplacesTheFileWithOneCodeALine) {
  TempDir dir;
  test::WriteBank(dir, test::QuestionsWithCodes({"A1", "1234567890", "unused"}));
  test::WriteFileBytes(dir.File("index.dat"), std::string(100, 'x'));
  QuestionBank bank = BankIn(dir);
  CountQuestions(bank);
  ASSERT_TRUE(WriteIndex(bank));
  EXPECT_EQ(test::ReadFileBytes(dir.File("index.dat")), "A1        \r\n1234567890\r\n");
}

TEST(QuestionBankTest, WriteIndexThatCannotFinishLeavesTheOldIndex) {
  const FileSystem failingRename{
      [](const std::string&, FileStep step) { return step == FileStep::kRename ? EIO : 0; }};
  struct Case {
    const char* name;
    int recordsLeft;  // of frage.asc after it was counted with 4
    FileSystem files;
  };
  const Case cases[] = {{"the bank shrank since it was counted", 2, {}},
                        {"the rename failed", 4, failingRename}};
  for (const Case& c : cases) {
    TempDir dir;
    test::WriteBank(dir, test::NumberedQuestions(4));
    test::WriteFileBytes(dir.File("index.dat"), "alt\r\n");
    QuestionBank bank = BankIn(dir);
    CountQuestions(bank);
    test::WriteBank(dir, test::NumberedQuestions(c.recordsLeft));
    EXPECT_FALSE(WriteIndex(bank, c.files)) << c.name;
    EXPECT_EQ(test::ReadFileBytes(dir.File("index.dat")), "alt\r\n") << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.File("index.dat.tmp"))) << c.name;
  }
}

}  // namespace
}  // namespace drill
