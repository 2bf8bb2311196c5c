// The program's start: the command tail, /INFO, /INDEX, the normal run's screen
// and what happens when the bank cannot be used.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/Startup.h"
#include "data/Catalogue.h"
#include "data/Journal.h"
#include "platform/ScriptDevice.h"
#include "support/Files.h"

namespace drill {
namespace {

using test::TempDir;

const std::vector<std::string> kAboutText = {
    "         Dieses Programm wurde von",
    "              drill-Entwicklerteam",
    "                    und",
    "              der Ausbildungswerkstatt",
    "                geschrieben.",
    "Ein Übungsprogramm für kaufmännische Auszubildende.",
    "",
    "",
    "Version 1.01, 16.5.1994",
};
const std::vector<std::string> kIndexDone = {"Index ist erstellt worden."};

int RunIn(ScriptDevice& device, std::string_view tail, const TempDir& dir) {
  return RunProgram(device, tail, dir.Prefix());
}

bool AllPixels(const Framebuffer& frame, int colour) {
  for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i) {
    if (frame.Pixels()[i] != colour) return false;
  }
  return true;
}

TEST(StartupTest, CommandTailSelectsTheSwitchOnlyOnAnExactMatch) {
  enum class Outcome { kInfo, kIndex, kNormal };
  struct Case {
    const char* tail;
    Outcome outcome;
  };
  for (auto [tail, outcome] : {Case{"/INFO", Outcome::kInfo},
                               {"/info", Outcome::kInfo},
                               {"  /InFo", Outcome::kInfo},
                               {"/INFO ", Outcome::kNormal},
                               {"/INFOX", Outcome::kNormal},
                               {"\t/INFO", Outcome::kNormal},
                               {"/INF", Outcome::kNormal},
                               {"INFO", Outcome::kNormal},
                               {"", Outcome::kNormal},
                               {"   ", Outcome::kNormal},
                               {"/index", Outcome::kIndex},
                               {" /INDEX", Outcome::kIndex},
                               {"/INDEX /INFO", Outcome::kNormal}}) {
    TempDir dir;
    test::WriteBank(dir, test::NumberedQuestions(2));
    test::WriteEmptyLogo(dir);
    ScriptDevice device;
    device.Key("b");
    EXPECT_EQ(RunIn(device, tail, dir), 0) << tail;
    EXPECT_TRUE(device.Errors().empty()) << tail;
    const bool indexWritten = std::filesystem::exists(dir.File("index.dat"));
    switch (outcome) {
      case Outcome::kInfo:
        EXPECT_EQ(device.Console(), kAboutText) << tail;
        EXPECT_EQ(device.PresentCount(), 0) << tail;
        EXPECT_FALSE(indexWritten) << tail;
        break;
      case Outcome::kIndex:
        EXPECT_EQ(device.Console(), kIndexDone) << tail;
        EXPECT_TRUE(indexWritten) << tail;
        break;
      case Outcome::kNormal:
        EXPECT_TRUE(device.Console().empty()) << tail;
        EXPECT_GT(device.PresentCount(), 0) << tail;
        EXPECT_TRUE(device.Finished()) << tail;  // the run waited for the key
        EXPECT_FALSE(indexWritten) << tail;
        break;
    }
  }
}

TEST(StartupTest, IndexWritesEachCodeAsStoredWithCrLf) {
  struct Case {
    const char* name;
    std::vector<std::string> codes;
    std::string tail;  // bytes after the whole records
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"one record", {"ONLY"}, "", ""},
      {"trailing blanks kept", {"A1  ", "1234567890", "B"}, "", "A1        \r\n1234567890\r\n"},
      {"partial record ignored",
       {"1.1", "1.2", "1.3"},
       std::string(2641, '#'),
       "1.1       \r\n1.2       \r\n"},
      {"code cut at ten", {"ABCDEFGHIJKL", "x"}, "", "ABCDEFGHIJ\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    test::WriteBank(dir, test::QuestionsWithCodes(c.codes), c.tail);
    test::WriteFileBytes(dir.File("index.dat"), "an older, longer index\r\n\r\n\r\n");
    ScriptDevice device;
    EXPECT_EQ(RunIn(device, "/INDEX", dir), 0) << c.name;
    EXPECT_EQ(test::ReadFileBytes(dir.File("index.dat")), c.expected) << c.name;
    EXPECT_EQ(device.Beeps(), 1) << c.name;
    EXPECT_EQ(device.Console(), kIndexDone) << c.name;
    EXPECT_TRUE(device.Errors().empty()) << c.name;
  }
}

TEST(StartupTest, BankBeyondTheTablesIsCappedAt1200Questions) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(1202));
  ScriptDevice device;
  EXPECT_EQ(RunIn(device, "/INDEX", dir), 0);
  const std::optional<std::string> index = test::ReadFileBytes(dir.File("index.dat"));
  ASSERT_TRUE(index);
  EXPECT_EQ(index->size(), 1200u * 12);
  EXPECT_EQ(index->substr(index->size() - 12), "Q1200     \r\n");
  ASSERT_EQ(device.Errors().size(), 1u);
  EXPECT_EQ(device.Errors()[0], "Die Fragendatei " + dir.Prefix() +
                                    "frage.asc enthält 1201 Fragen; verwendet werden nur die "
                                    "ersten 1200.");
}

// A bank past the whole-file reader's limit (16 MiB) still gives the index of
// its first 1200 questions, read a record at a time.
TEST(StartupTest, ABankPastTheReadersLimitStillGetsItsIndex) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(1202), std::string(17 << 20, '#'));
  ScriptDevice device;
  EXPECT_EQ(RunIn(device, "/INDEX", dir), 0);
  const std::optional<std::string> index = test::ReadFileBytes(dir.File("index.dat"));
  ASSERT_TRUE(index);
  EXPECT_EQ(index->size(), 1200u * 12);
  EXPECT_EQ(index->substr(0, 12), "Q1        \r\n");
  EXPECT_EQ(index->substr(index->size() - 12), "Q1200     \r\n");
}

TEST(StartupTest, MissingBankStopsIndexAndNormalRunButNotInfo) {
  struct Case {
    const char* tail;
    int status;
  };
  for (auto [tail, status] : {Case{"/INDEX", 1}, {"", 1}, {"anything", 1}, {"/INFO", 0}}) {
    TempDir dir;
    ScriptDevice device;
    device.Key("x");
    EXPECT_EQ(RunIn(device, tail, dir), status) << tail;
    if (status == 0) {
      EXPECT_EQ(device.Console(), kAboutText) << tail;
      EXPECT_TRUE(device.Errors().empty()) << tail;
    } else {
      EXPECT_TRUE(device.Console().empty()) << tail;
      EXPECT_EQ(device.Errors(), std::vector<std::string>{"Die Fragendatei " + dir.Prefix() +
                                                          "frage.asc fehlt oder ist nicht lesbar."})
          << tail;
    }
    EXPECT_EQ(device.PresentCount(), 0) << tail;
    EXPECT_EQ(device.Beeps(), 0) << tail;
    EXPECT_FALSE(std::filesystem::exists(dir.File("frage.asc"))) << tail;
    EXPECT_FALSE(std::filesystem::exists(dir.File("index.dat"))) << tail;
  }
}

TEST(StartupTest, UnwritableIndexIsReportedNotAnnounced) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(3));
  std::filesystem::create_directory(dir.File("index.dat"));
  ScriptDevice device;
  EXPECT_EQ(RunIn(device, "/INDEX", dir), 1);
  EXPECT_TRUE(device.Console().empty());
  EXPECT_EQ(device.Errors(), std::vector<std::string>{"Der Index " + dir.Prefix() +
                                                      "index.dat konnte nicht geschrieben "
                                                      "werden (Is a directory)."});
}

// A save that a kill interrupted is finished before anything reads the files:
// the statistics a start shows are those the journal names.
TEST(StartupTest, AStartFinishesAnInterruptedSaveFirst) {
  for (const char* tail : {"", "/INDEX"}) {
    SCOPED_TRACE(tail);
    TempDir dir;
    test::WriteBank(dir, test::NumberedQuestions(2));
    test::WriteEmptyLogo(dir);
    test::WriteFileBytes(dir.File("stat.dat"), "alt");
    test::WriteFileBytes(dir.File("timer.log"), " 12 \r\n");
    test::WriteFileBytes(
        dir.File(kJournalFile),
        JournalBytes({{{"stat.dat", "neu"}, {"stand.kpx", "neu"}}, {"timer.log"}}));
    ScriptDevice device;
    device.Key("b");
    RunIn(device, tail, dir);
    EXPECT_EQ(test::ReadFileBytes(dir.File("stat.dat")), "neu");
    EXPECT_EQ(test::ReadFileBytes(dir.File("stand.kpx")), "neu");
    EXPECT_FALSE(std::filesystem::exists(dir.File(kJournalFile)));
    ASSERT_FALSE(device.Errors().empty());
    EXPECT_NE(device.Errors()[0].find("unterbrochene Speicherung"), std::string::npos);
  }
}

// A start removes the temporaries that the program's own writes left when it
// was killed, by their names; a trainee's own ".tmp" file, and a folder
// under such a name, stay.
TEST(StartupTest, AStartRemovesTheProgramsOwnLeftoversOnly) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(2));
  test::WriteEmptyLogo(dir);
  for (const char* left : {"stat.dat.tmp", "stand.lek.tmp", "lektion.dat.tmp", "timer.log.tmp",
                           "pruefung.log.tmp", "drill.journal.tmp", "index.dat.tmp"}) {
    test::WriteFileBytes(dir.File(left), "halb");
  }
  test::WriteFileBytes(dir.File("entwurf.tmp"), "mein Entwurf");
  std::filesystem::create_directory(dir.File("stand.the.tmp"));
  ScriptDevice device;
  device.Key("b");
  RunIn(device, "", dir);
  std::set<std::string> left = test::NamesIn(dir.Path());
  std::erase_if(left, [](const std::string& name) { return !name.ends_with(".tmp"); });
  EXPECT_EQ(left, (std::set<std::string>{"entwurf.tmp", "stand.the.tmp"}));
  EXPECT_EQ(test::ReadFileBytes(dir.File("entwurf.tmp")), "mein Entwurf");
}

// The first frame shown is the main menu on the dark grey of the set-up screen:
// everything beside the menu's panel is colour 8.
TEST(StartupTest, NormalRunShowsTheMenuOnTheShadowGreyScreenAfterTheIntro) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(2));
  test::WriteEmptyLogo(dir);
  ScriptDevice device;
  std::optional<Framebuffer> shown;
  device.Call([&](const Framebuffer& frame) { shown = frame; }).Key("b");
  EXPECT_EQ(RunIn(device, "", dir), 0);
  ASSERT_TRUE(shown);
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      // The menu's panel (5, 8, 53, 23) with its edges.
      const bool menu = x >= 32 && x <= 432 && y >= 120 && y <= 376;
      if (!menu) {
        ASSERT_EQ(shown->Get(x, y), 8) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(shown->Get(200, 140), 0);  // the menu's light grey face
  EXPECT_EQ(shown->Palette()[0], (PaletteEntry{50, 50, 50}));
  EXPECT_EQ(shown->Palette()[8], Framebuffer().Palette()[8]);
}

TEST(StartupTest, NormalRunEndsWithStatusZeroOnBeendenOrTheEndOfTheScript) {
  TempDir dir;
  test::WriteBank(dir, test::NumberedQuestions(2));
  test::WriteEmptyLogo(dir);
  bool runOnAfterKey = false;
  ScriptDevice onKey;
  onKey.Key("b").Wait(1).Call([&](const Framebuffer&) { runOnAfterKey = true; });
  EXPECT_EQ(RunIn(onKey, "", dir), 0);
  EXPECT_FALSE(runOnAfterKey);
  EXPECT_FALSE(onKey.Finished());

  ScriptDevice closed;  // no events: the window is closed at once
  EXPECT_EQ(RunIn(closed, "", dir), 0);
  EXPECT_TRUE(closed.Errors().empty());
}

TEST(StartupTest, TheRunTimeCountsOnOverMidnight) {
  TempDir dir;
  ScriptDevice device;
  device.SetStartTime({23, 50, 0, 0.0, 31, 12, 2026});
  std::istringstream script("wait 1200\n");
  ASSERT_TRUE(ParseScript(device, script, {}, nullptr));
  ProgramState state(device, dir.Prefix());
  StartNormalRun(state);
  while (!device.Finished()) state.screen.WaitForEvent();
  EXPECT_EQ(state.screen.TimeText(), "00:10:00");
  ASSERT_TRUE(AppendRunTime(state.data, static_cast<float>(RunSeconds(state))));
  EXPECT_EQ(test::ReadFileBytes(dir.File("timer.log")), " 1200 \r\n");
}

TEST(StartupTest, IntroCoversTheWholeScreenInColourEight) {
  ScriptDevice device;
  ProgramState state(device);
  state.screen.OpenGraphics();
  PlayIntro(state);
  EXPECT_TRUE(AllPixels(state.screen.Frame(), 8));
}

TEST(StartupTest, StateStartsWithTheColoursAndPraiseTable) {
  ScriptDevice device;
  ProgramState state(device, "/data/");
  EXPECT_EQ(state.data.bank.DataPath, "/data/");
  EXPECT_EQ((std::vector<int>{state.ui.colours.ShadowColour, state.ui.colours.LightColour,
                              state.ui.colours.AccentColour}),
            (std::vector<int>{8, 15, 1}));
  EXPECT_EQ(state.PraiseTexts[1], "              Jabbadabbadu... Richtig!");
  EXPECT_EQ(state.PraiseTexts[10], "              Wundervoll du kleiner Schlingel...");
  EXPECT_EQ(std::vector<int>(state.PraiseColours.begin() + 1, state.PraiseColours.end()),
            (std::vector<int>{1, 9, 3, 5, 9, 3, 13, 2, 13, 1}));
}

}  // namespace
}  // namespace drill
