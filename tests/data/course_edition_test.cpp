// kurs.txt as the start reads it, and the order of editions.
#include <gtest/gtest.h>

#include "data/CourseEdition.h"
#include "data/CourseMigration.h"

namespace drill {
namespace {

TEST(CourseEditionTest, EditionsCompareNumberByNumberAndNoneIsTheEarliest) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"", "1", -1},
      {"", "", 0},
      {"2027-01-04", "2027-01-04", 0},
      {"2027-01-04", "2027-01-10", -1},
      {"2027-01-10", "2027-01-09", 1},
      {"2.9", "2.10", -1},
      {"3", "3.1", -1},
      {"3.0", "3", 1},
      {"007", "7", 0},
      {"2027-1-4", "2027-01-04", 0},
      {"10", "9", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareEditions(c.a, c.b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(CompareEditions(c.b, c.a), -c.order) << c.b << " " << c.a;
  }
}

TEST(CourseEditionTest, TheFileNeedsANameAndAnEditionAndReadsEveryLineEnd) {
  const auto read = ParseCourseEdition(
      "\xEF\xBB\xBF# Kommentar\rKurs:  Kaufmännische Grundlagen \r\n\nFassung: 2027-01-04\n"
      "Fragen: 00112233445566ff\rVorfassung: e8fcdbe1b185935a");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "Kaufmännische Grundlagen");
  EXPECT_EQ(read->edition, "2027-01-04");
  EXPECT_EQ(read->fingerprint, "00112233445566ff");
  EXPECT_EQ(read->earlier, std::vector<std::string>{"e8fcdbe1b185935a"});
  EXPECT_EQ(ParseCourseEdition(CourseEditionBytes(*read)).value().earlier, read->earlier);

  struct Case {
    const char* bytes;
    const char* why;
  };
  const Case refused[] = {
      {"Fassung: 1\r\n", "»Kurs:«"},
      {"Kurs: A\r\n", "»Fassung:« fehlt"},
      {"Kurs: A\r\nFassung: 1.\r\n", "ist keine"},
      {"Kurs: A\r\nFassung: 1..2\r\n", "ist keine"},
      {"Kurs: A\r\nFassung: 1\r\nFragen: 123\r\n", "»Fragen:«"},
      {"Kurs: A\r\nFassung: 1\r\nVorfassung: E8FCDBE1B185935A\r\n", "»Vorfassung:«"},
      {"Kurs: A\r\nFassung: 1\r\nAutor: B\r\n", "unbekannte Zeile »Autor: B«"},
  };
  for (const Case& c : refused) {
    std::string why;
    EXPECT_FALSE(ParseCourseEdition(c.bytes, &why)) << c.bytes;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(CourseEditionTest, TheUpdateNoticeReadsBackAndRefusesWhatIsNone) {
  const UpdateNotice notice{"2027-01-04", {3, 1, 0}, false};
  const auto back = ParseUpdateNotice(UpdateNoticeBytes(notice));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->edition, "2027-01-04");
  EXPECT_EQ(back->changes, notice.changes);
  EXPECT_FALSE(back->shown);
  EXPECT_EQ(ChangesText({1, 0, 2}), "1 Frage geändert, 0 neu, 2 entfallen");
  EXPECT_EQ(ChangesText({2, 1, 1}), "2 Fragen geändert, 1 neu, 1 entfallen");
  for (const char* bytes :
       {"", "Fassung: 2027-01-04\r\ngeaendert: 3\r\nneu: 1\r\nentfallen: 0\r\n",
        "Fassung: x\r\ngeaendert: 3\r\nneu: 1\r\nentfallen: 0\r\ngezeigt: ja\r\n",
        "Fassung: 1\r\ngeaendert: -3\r\nneu: 1\r\nentfallen: 0\r\ngezeigt: ja\r\n",
        "Fassung: 1\r\ngeaendert: 3\r\nneu: 1\r\nentfallen: 0\r\ngezeigt: vielleicht\r\n"}) {
    EXPECT_FALSE(ParseUpdateNotice(bytes)) << bytes;
  }
}

}  // namespace
}  // namespace drill
