// Building the learning list: which questions the keys select, the counts and
// positions that come with them, the progress box to the pixel, the message for
// an empty choice, the index taken from the bank, and the repetition of topics.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "data/LearningList.h"

namespace drill {
namespace {

struct ListFixture : DataFixture {
  // index.dat with one line of 10 characters per code; the bank is not needed.
  void WriteIndexFile(const std::vector<std::string>& codes) {
    std::string bytes;
    for (const std::string& code : codes) bytes += test::FieldText(code, 10) + "\r\n";
    Write("index.dat", bytes);
    state.data.bank.QuestionCount = static_cast<int>(codes.size());
  }
  std::vector<int> Questions() const {
    std::vector<int> numbers;
    for (int p = 1; p <= 1200 && state.data.LearningList[p].QuestionNumber != 0; ++p) {
      numbers.push_back(state.data.LearningList[p].QuestionNumber);
    }
    return numbers;
  }
  // The x of every pixel in colour 8 on row y inside the progress track.
  std::set<int> DarkPixels(int y) const {
    std::set<int> xs;
    for (int x = 172; x <= 468; ++x) {
      if (Pixel(x, y) == 8) xs.insert(x);
    }
    return xs;
  }
};

const std::vector<std::string> kCodes = {"AB12", "AB34", "AC1", "B", "AB12345678", "ZZ"};

TEST(LearningListTest, TheKeysSelectQuestionsOnceEachInAscendingOrder) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<int> questions;
  };
  const Case cases[] = {
      {"a two-letter key", "ABxxxxxxxx/", {1, 2, 5}},
      {"keys in one order", "Bxxxxxxxxx/ABxxxxxxxx/", {1, 2, 4, 5}},
      {"the same keys in the other", "ABxxxxxxxx/Bxxxxxxxxx/", {1, 2, 4, 5}},
      {"a key inside a wider one takes its questions once", "Axxxxxxxxx/AB12xxxxxx/", {1, 2, 3, 5}},
      {"a code shorter than the key", "AC1xxxxxxx/", {3}},
      {"a one-letter code", "Bxxxxxxxxx/", {4}},
      {"a key of ten characters without x", "AB12345678/", {5}},
      {"the text may stand anywhere in the keys", "QAB12xxxxxx/", {1, 5}},
      {"a key without its slash", "AB12345678", {}},
      {"nothing chosen", "", {}},
      {"keys that match no code", "Yxxxxxxxxx/ACxxxxxxx/", {}},
  };
  for (const Case& c : cases) {
    ListFixture f;
    f.WriteIndexFile(kCodes);
    f.state.data.SelectedKeys = c.keys;
    f.device.Wait(10);  // the message for an empty list stands for 2 seconds
    const double start = f.state.screen.ElapsedSeconds();
    RebuildLearningList(f.state.data, ProgressStyle::kLines, false);
    const double waited = f.state.screen.ElapsedSeconds() - start;
    EXPECT_EQ(f.Questions(), c.questions) << c.name;
    EXPECT_EQ(CountSelected(f.state.data.LearningList), static_cast<int>(c.questions.size()))
        << c.name;
    if (c.questions.empty()) {
      EXPECT_EQ(f.Cells(10, 22, 50), "Keine Fragen ausgewählt!     ") << c.name;
      EXPECT_GE(waited, 2.0) << c.name;
      EXPECT_LT(waited, 2.1) << c.name;
    } else {
      EXPECT_EQ(f.Cells(10, 22, 50), "Aktualisiere die Lernliste...") << c.name;
      EXPECT_EQ(waited, 0) << c.name;
    }
  }
}

TEST(LearningListTest, EveryPositionTakesTheCountsOfItsQuestionFromStatDat) {
  ListFixture f;
  f.WriteIndexFile(kCodes);
  f.Write("stat.dat", NumberLines(TableValues(1201, 2, {{0, {4, 5}}, {2, {3, 1}}, {5, {7, 0}}})));
  f.state.data.LearningList[9] = {1, 1, 6};  // an old list is emptied first
  f.state.data.SelectedKeys = "ABxxxxxxxx/";
  RebuildLearningList(f.state.data, ProgressStyle::kLines, false);
  EXPECT_EQ(f.state.data.LearningList[1], (QuestionState{0, 0, 1}));
  EXPECT_EQ(f.state.data.LearningList[2], (QuestionState{3, 1, 2}));
  EXPECT_EQ(f.state.data.LearningList[3], (QuestionState{7, 0, 5}));
  // Positions without a question, 0 among them, take row 0.
  for (int p : {0, 4, 9, 1200})
    EXPECT_EQ(f.state.data.LearningList[p], (QuestionState{4, 5, 0})) << p;
  EXPECT_EQ(f.state.data.AnswerStats[2], (AnswerCounts{3, 1}));
}

TEST(LearningListTest, SelectedPositionsHoldTheChosenPositionsUpTo40) {
  ListFixture f;
  f.WriteIndexFile(kCodes);
  f.state.data.SelectedKeys = "ABxxxxxxxx/";
  for (int p : {0, 3, 40, 41, 300}) f.state.data.CatalogueTable[p] = {"L", "ABxxxxxxxx", "+"};
  f.state.data.CatalogueTable[5] = {"L", "ABxxxxxxxx", "+ "};  // only the exact "+" counts
  f.state.data.SelectedPositions[0] = "alt";
  RebuildLearningList(f.state.data, ProgressStyle::kBar, false);
  EXPECT_EQ(f.state.data.SelectedPositions[0], "alt");
  RebuildLearningList(f.state.data, ProgressStyle::kLines, true);
  LessonPositions expected{};
  expected[0] = "0";
  expected[1] = "3";
  expected[2] = "40";
  EXPECT_EQ(f.state.data.SelectedPositions, expected);
}

TEST(LearningListTest, ProgressLinesAndBarFallOnTheirPixels) {
  struct Case {
    int questions;
    ProgressStyle style;
    std::set<int> dark;
  };
  auto range = [](int from, int to) {
    std::set<int> xs;
    for (int x = from; x <= to; ++x) xs.insert(x);
    return xs;
  };
  // x = 176 + q · 288 / n to the nearest pixel: 233.6, 291.2, 348.8, 406.4, 464.
  const Case cases[] = {
      {5, ProgressStyle::kLines, {234, 291, 349, 406, 464}},
      {5, ProgressStyle::kBar, range(176, 464)},
      {1, ProgressStyle::kLines, {464}},
      {1, ProgressStyle::kBar, range(176, 464)},
      {300, ProgressStyle::kLines, range(177, 464)},  // 288 or more look like a bar
  };
  for (const Case& c : cases) {
    ListFixture f;
    f.WriteIndexFile(std::vector<std::string>(static_cast<size_t>(c.questions), ""));
    f.state.data.SelectedKeys = "xxxxxxxxxx/";  // selects every blank code
    RebuildLearningList(f.state.data, c.style, false);
    const int style = static_cast<int>(c.style);
    for (int y : {192, 200, 208}) EXPECT_EQ(f.DarkPixels(y), c.dark) << c.questions << "/" << style;
    for (int y : {191, 209}) EXPECT_TRUE(f.DarkPixels(y).empty()) << c.questions << "/" << style;
    // The sunken track (22, 12, 58, 13) inside the raised box (20, 8, 60, 15).
    EXPECT_EQ(f.Pixel(171, 200), 8);
    EXPECT_EQ(f.Pixel(469, 200), 15);
    EXPECT_EQ(f.Pixel(155, 123), 15);
    EXPECT_EQ(f.Pixel(485, 245), 8);
    EXPECT_EQ(f.Cells(10, 22, 50), "Aktualisiere die Lernliste...");
  }
}

TEST(LearningListTest, AllTwelveHundredQuestionsFitTheList) {
  ListFixture f;
  f.WriteIndexFile(std::vector<std::string>(1200, "K"));
  f.state.data.SelectedKeys = "Kxxxxxxxxx/";
  RebuildLearningList(f.state.data, ProgressStyle::kBar, false);
  EXPECT_EQ(CountSelected(f.state.data.LearningList), 1200);
  EXPECT_EQ(f.state.data.LearningList[1200].QuestionNumber, 1200);
}

TEST(LearningListTest, AMissingOrShortIndexIsTakenFromTheBankAndWrittenAnew) {
  const std::vector<std::string> codes = {"AB12", "C", "AB9"};
  std::vector<test::QuestionSpec> questions = test::QuestionsWithCodes(codes);
  questions.push_back(test::NumberedQuestion(4));  // the last record is never asked
  std::string index;
  for (const std::string& code : codes) index += test::FieldText(code, 10) + "\r\n";
  for (const char* before : {"", "none", "AB12      \r\n"}) {
    ListFixture f;
    test::WriteBank(f.dir, questions);
    if (std::string(before) != "none") f.Write("index.dat", before);
    CountQuestions(f.state.data.bank);
    f.state.data.bank.CurrentIndexCode = "laufend";
    f.state.data.SelectedKeys = "ABxxxxxxxx/";
    RebuildLearningList(f.state.data, ProgressStyle::kLines, false);
    EXPECT_EQ(f.Questions(), (std::vector<int>{1, 3})) << before;
    EXPECT_EQ(f.Read("index.dat"), index) << before;
    EXPECT_EQ(f.state.data.bank.CurrentIndexCode, "laufend")
        << before;  // the current question stays
  }
  {
    // An index that cannot be written is only noted: the list is built all the same.
    ListFixture f;
    test::WriteBank(f.dir, questions);
    f.state.data.files.fault = [](const std::string&, FileStep step) {
      return step == FileStep::kRename ? EROFS : 0;
    };
    CountQuestions(f.state.data.bank);
    f.state.data.SelectedKeys = "ABxxxxxxxx/";
    RebuildLearningList(f.state.data, ProgressStyle::kLines, false);
    EXPECT_EQ(f.Questions(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(f.Read("index.dat").has_value());
    EXPECT_EQ(f.device.Errors(), std::vector<std::string>{"Die Datei " + f.Path("index.dat") +
                                                          " konnte nicht erneuert werden "
                                                          "(Read-only file system)."});
    EXPECT_EQ(f.Cells(10, 22, 50), "Aktualisiere die Lernliste...");
  }
  // An index with more lines than questions is used as it is.
  ListFixture f;
  test::WriteBank(f.dir, questions);
  f.Write("index.dat", index + "Bxxxxxxxxx\r\n");
  CountQuestions(f.state.data.bank);
  f.state.data.SelectedKeys = "Cxxxxxxxxx/";
  RebuildLearningList(f.state.data, ProgressStyle::kLines, false);
  EXPECT_EQ(f.Questions(), std::vector<int>{2});
  EXPECT_EQ(f.Read("index.dat"), index + "Bxxxxxxxxx\r\n");
}

TEST(LearningListTest, RepeatTopicsBuildsFromTheTopicMarksWithABar) {
  ListFixture f;
  f.WriteIndexFile(kCodes);
  f.Write("themen.dat",
          "Eins\r\nABxxxxxxxx\r\n+\r\nZwei\r\nBxxxxxxxxx\r\n-\r\n\r\nZZxxxxxxxx\r\n+\r\n"
          "Vier\r\nACxxxxxxxx\r\n+\r\n");
  f.state.data.SelectedPositions[0] = "7";
  f.state.data.SelectedKeys = "ZZxxxxxxxx/";
  RepeatTopics(f.state.data);
  EXPECT_EQ(f.Questions(), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(f.state.data.SelectedKeys, "ABxxxxxxxx/");
  // Written back up to the entry with the empty Name.
  EXPECT_EQ(f.Read("themen.dat"), "Eins\r\nABxxxxxxxx\r\n+\r\nZwei\r\nBxxxxxxxxx\r\n-\r\n");
  EXPECT_EQ(f.state.data.SelectedPositions[0], "7");
  std::set<int> bar;
  for (int x = 176; x <= 464; ++x) bar.insert(x);
  EXPECT_EQ(f.DarkPixels(200), bar);
}

TEST(LearningListTest, RepeatTopicsWithoutATopicCatalogueShowsAnEmptyChoice) {
  ListFixture f;
  f.WriteIndexFile(kCodes);
  f.device.Wait(10);
  RepeatTopics(f.state.data);
  EXPECT_TRUE(f.Questions().empty());
  EXPECT_EQ(f.Cells(10, 22, 45), "Keine Fragen ausgewählt!");
  EXPECT_FALSE(f.Read("themen.dat").has_value());
}

// The set lookup must answer exactly as a search through the whole text would.
TEST(KeyMatcherTest, AgreesWithASearchThroughTheKeys) {
  std::mt19937 random(20260601);
  const std::string letters = "ABx/ ";
  auto text = [&](int longest) {
    std::string t(std::uniform_int_distribution<int>(0, longest)(random), ' ');
    for (char& ch : t) ch = letters[std::uniform_int_distribution<size_t>(0, 4)(random)];
    return t;
  };
  // Keys made of texts formed from short codes, cut and joined with noise, so
  // that matches across and inside keys are common.
  auto keysText = [&] {
    std::string keys;
    for (int piece = std::uniform_int_distribution<int>(0, 4)(random); piece > 0; --piece) {
      std::string part = KeyCandidate(text(4), std::uniform_int_distribution<int>(1, 10)(random));
      keys += part.substr(std::uniform_int_distribution<size_t>(0, 2)(random)) + text(3);
    }
    return keys;
  };
  int selected = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string keys = keysText(), code = text(5);
    bool found = false;
    for (int k = 1; k <= 10; ++k) found |= keys.find(KeyCandidate(code, k)) != std::string::npos;
    EXPECT_EQ(KeyMatcher(keys).Selects(code), found) << '"' << keys << "\" \"" << code << '"';
    selected += found;
  }
  EXPECT_GT(selected, 300);  // the rounds must also cover matches
  EXPECT_EQ(KeyCandidate("AB", 3), "ABxxxxxxxx/");
  EXPECT_EQ(KeyCandidate("ABCDEFGHIJKL", 10), "ABCDEFGHIJ/");
}

}  // namespace
}  // namespace drill

namespace drill {
namespace {

// A topic catalogue that is there but cannot be read (here: far too large) is
// said on stderr and with the failed-save panel, its list stays empty, and its
// empty table is never written over it.
TEST(LearningListTest, AnUnreadableTopicCatalogueIsNeverWrittenBack) {
  DataFixture f;
  f.device.Wait(30);
  f.Write("themen.dat", "");
  std::filesystem::resize_file(f.Path("themen.dat"), kLargestFile + 10);
  RepeatTopics(f.state.data);
  EXPECT_EQ(std::filesystem::file_size(f.Path("themen.dat")), kLargestFile + 10);
  EXPECT_EQ(f.state.data.LearningList[1].QuestionNumber, 0);
  ASSERT_GE(f.device.Errors().size(), 2u);
  EXPECT_EQ(f.device.Errors()[0], "Die Datei " + f.Path("themen.dat") +
                                      " kann nicht gelesen werden (größer als 16 MiB).");
  EXPECT_NE(f.device.Errors()[1].find("themen.dat wird nicht gespeichert"), std::string::npos);
}

}  // namespace
}  // namespace drill
