// Bad files never crash the readers and never spread: random bytes, biased
// towards the characters the formats care about, go through every reader.
#include <gtest/gtest.h>

#include <random>

#include "Course.h"
#include "data/Catalogue.h"
#include "data/ProgressFiles.h"
#include "support/Files.h"
#include "ui/ScreenImage.h"

namespace drill {
namespace {

std::string Garbage(std::mt19937& random) {
  static constexpr char kAlphabet[] = " \t\r\n\",+-*/.0123456789xEe#\\frageP1";
  const size_t length = random() % 4000;
  std::string bytes(length, ' ');
  for (char& ch : bytes) {
    ch = random() % 4 == 0 ? static_cast<char>(random() % 256)
                           : kAlphabet[random() % (sizeof kAlphabet - 1)];
  }
  return bytes;
}

TEST(GarbageTest, NumberFilesReadAsCountsWithinTheirBounds) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = Garbage(random);
    LearningList list;
    ParseStateFile(bytes, list, 50);
    for (const QuestionState& row : list) {
      ASSERT_GE(row.WrongCount, 0);
      ASSERT_GE(row.RightCount, 0);
      // Only questions the bank holds get into the list.
      ASSERT_GE(row.QuestionNumber, 0);
      ASSERT_LE(row.QuestionNumber, 50);
    }
    AnswerStats stats;
    ParseAnswerStats(bytes, stats);
    for (const AnswerCounts& counts : stats) {
      ASSERT_GE(counts.Right, 0);
      ASSERT_GE(counts.Wrong, 0);
    }
  }
}

TEST(GarbageTest, CataloguesHoldAtMost301EntriesAndWriteBackWhatTheyRead) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = Garbage(random);
    CatalogueTable table;
    const CatalogueLoad load = ParseCatalogue(bytes, table);
    ASSERT_GE(load.count, 0);
    ASSERT_LE(load.count, kCatalogueEntries);
    // What was read survives a save and a second read, unless a quoted field
    // brought a comma or a quote that the plain writer cannot keep.
    const auto plain = [](const std::string& field) {
      return field.find_first_of(",\"") == std::string::npos;
    };
    bool allPlain = true;
    for (int i = 0; i < load.count; ++i) {
      allPlain = allPlain && plain(table[i].Name) && plain(table[i].Key) && plain(table[i].Mark);
    }
    if (!allPlain) continue;
    CatalogueTable again;
    ParseCatalogue(CatalogueBytes(table, load.count), again);
    for (int i = 0; i < load.count; ++i) ASSERT_EQ(again[i], table[i]) << round << " " << i;
  }
}

TEST(GarbageTest, ScreenImagesNeverReachOutsideTheScreen) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = Garbage(random);
    if (!bytes.empty() && round % 2 == 0) bytes[0] = static_cast<char>(0xFD);
    Framebuffer frame;
    LoadScreenImageBytes(frame, std::vector<uint8_t>(bytes.begin(), bytes.end()), nullptr);
    for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i) {
      ASSERT_TRUE(frame.Pixels()[i] == 0 || frame.Pixels()[i] == 15);
    }
  }
}

TEST(GarbageTest, CourseSourcesAndDataFoldersOfGarbageGiveProblemsNotCrashes) {
  std::mt19937 random(3);
  for (int round = 0; round < 40; ++round) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "fragen");
    for (const char* name :
         {"fragen/a.txt", "lektionen.txt", "themen.txt", "komplexe.txt", "logo.pbm", "frage.asc",
          "lektion.dat", "themen.dat", "lektion.0", "logo.bld"}) {
      test::WriteFileBytes(dir.File(name), Garbage(random));
    }
    std::vector<bank::Problem> problems;
    bank::CheckCourse(bank::ReadSource(dir.Path(), problems));
    bank::CheckCourse(bank::ReadDataFolder(dir.Path(), problems));
  }
}

}  // namespace
}  // namespace drill
