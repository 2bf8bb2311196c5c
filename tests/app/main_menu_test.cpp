// The main menu as the trainee sees it: its buttons and maker text, the running
// clock, the key rules (only the lower-case hotkeys act), clicks, and the
// logo that may be missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/MainMenu.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "base/Cp437.h"
#include "platform/ScriptDevice.h"
#include "support/Files.h"
#include "ui/ScreenText.h"

namespace drill {
namespace {

using test::TempDir;

struct MenuFixture : ::testing::Test {
  MenuFixture() {
    test::WriteBank(dir, test::NumberedQuestions(3));
    test::WriteEmptyLogo(dir);
  }
  // Row r of the screen as the script reaches this point.
  std::function<void(const Framebuffer&)> Keep(std::vector<std::string>& rows) {
    return [&rows](const Framebuffer& frame) {
      rows.clear();
      for (int r = 1; r <= 30; ++r) rows.push_back(ReadRowText(frame, r));
    };
  }
  int Run() {
    ProgramState state(device, dir.Prefix());
    return RunProgram(state, "");
  }

  TempDir dir;
  ScriptDevice device;
};

// Columns c … c + length − 1 of a row kept by Keep, as UTF-8.
std::string At(const std::vector<std::string>& rows, int row, int column, size_t length) {
  return Utf8(rows.at(row - 1).substr(column - 1, length));
}

TEST_F(MenuFixture, ShowsItsButtonsMakerTextAndTheClock) {
  std::vector<std::string> rows;
  device.SetStartTime({9, 5, 7, 0.0, 31, 12, 2026});
  device.Wait(0.5).Call(Keep(rows)).Key("b");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(At(rows, 10, 42, 8), "31.12.26");
  EXPECT_EQ(At(rows, 11, 6, 48), std::string(9, ' ') + "Abfragen" + std::string(31, ' '));
  EXPECT_EQ(At(rows, 12, 42, 8), "09:05:07");
  EXPECT_EQ(At(rows, 14, 15, 9), "Statistik");
  EXPECT_EQ(At(rows, 17, 13, 13), "Einstellungen");
  EXPECT_EQ(At(rows, 21, 24, 30), "      drill-Entwicklerteam    ");
  EXPECT_EQ(At(rows, 22, 10, 7), "Beenden");
  EXPECT_EQ(At(rows, 22, 24, 26), "      Ausbildungswerkstatt");
}

TEST_F(MenuFixture, TheClockShowsEachNewSecondAndTheDateChangesAtMidnight) {
  std::vector<std::string> before, after;
  device.SetStartTime({23, 59, 58, 0.25, 31, 12, 2026});
  device.Wait(0.5).Call(Keep(before)).Wait(1.5).Call(Keep(after)).Key("b");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(At(before, 10, 42, 8), "31.12.26");
  EXPECT_EQ(At(before, 12, 42, 8), "23:59:58");
  EXPECT_EQ(At(after, 10, 42, 8), "01.01.27");
  EXPECT_EQ(At(after, 12, 42, 8), "00:00:00");
}

// The clock draws only the cells that changed, yet reads whole each second,
// across a change of every digit and after a screen that covered it.
TEST_F(MenuFixture, TheClockReadsWholeEverySecondAndAfterAnotherScreen) {
  std::vector<std::vector<std::string>> seen(6);
  device.SetStartTime({9, 59, 57, 0.5, 31, 12, 2026});
  device.Wait(0.25).Call(Keep(seen[0]));
  for (int i = 1; i <= 3; ++i) device.Wait(1).Call(Keep(seen[i]));
  device.Key("s").Wait(0.5).Key("o").Wait(0.25).Call(Keep(seen[4]));
  device.Wait(1).Call(Keep(seen[5])).Key("b");
  EXPECT_EQ(Run(), 0);
  const char* times[] = {"09:59:57", "09:59:58", "09:59:59", "10:00:00", "10:00:01", "10:00:02"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(At(seen[i], 12, 42, 8), times[i]) << i;
    EXPECT_EQ(At(seen[i], 10, 42, 8), "31.12.26") << i;
  }
}

// Enter, a capital, a hotkey of no button, the right and both buttons do
// nothing; the run goes on until "b".
TEST_F(MenuFixture, OnlyTheLowerCaseHotkeysAndTheLeftButtonAct) {
  bool stillThere = false;
  device.Key("\r").Key("A").Key("B").Key("x").Click(100, 344, 2).Click(100, 344, 3);
  device.Call([&](const Framebuffer&) { stillThere = true; }).Key("b");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(stillThere);
  EXPECT_TRUE(device.Finished());
}

// A capital passes the menu's exact comparison when an earlier screen left a
// button with it as hotkey (the solution's answer letters "A" … "E" are such);
// the choice then takes the menu's own button with the small letter.
TEST_F(MenuFixture, ACapitalLeftInTheButtonTableByAnEarlierScreenActsAsItsSmallLetter) {
  struct Case {
    const char* leftOver;
    const char* key;
    MenuButton chosen;  // kNone: the poll goes on (ended here by "b")
  };
  const Case cases[] = {
      {"B", "B", MenuButton::kBeenden},  {"E", "E", MenuButton::kEinstellungen},
      {"A", "A", MenuButton::kAbfragen}, {"C", "C", MenuButton::kNone},
      {"", "B", MenuButton::kNone},      {"d", "d", MenuButton::kNone},
  };
  for (const Case& c : cases) {
    ScriptDevice script;
    ProgramState state(script, dir.Prefix());
    state.screen.OpenGraphics();
    state.ui.buttons.entries[9].hotkey = c.leftOver;  // as a screen before left it
    const ButtonNames<MenuButton> buttons = DrawMainMenu(state);
    script.Key(c.key).Key("b");
    ShownClock shown;
    const MenuButton chosen = PollMainMenu(state, buttons, shown);
    const bool goesOn = c.chosen == MenuButton::kNone;
    EXPECT_EQ(chosen, goesOn ? MenuButton::kBeenden : c.chosen) << c.leftOver << " " << c.key;
    EXPECT_EQ(script.Finished(), goesOn) << c.leftOver << " " << c.key;
  }
}

TEST_F(MenuFixture, AClickOnBeendenEndsTheRunAndOneBesideItDoesNot) {
  bool afterBeside = false, afterBeenden = false;
  device.Click(300, 440).Call([&](const Framebuffer&) { afterBeside = true; });
  device.Click(100, 344).Wait(1).Call([&](const Framebuffer&) { afterBeenden = true; });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(afterBeside);
  EXPECT_FALSE(afterBeenden);
  // "Beenden" logged the run's time: one line of the number text.
  const std::string log = test::ReadFileBytes(dir.File("timer.log")).value_or("");
  EXPECT_TRUE(log.starts_with(" .") && log.ends_with(" \r\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// The menu empties the list of the quiz before: the next choice starts from nothing.
TEST_F(MenuFixture, TheMenuEmptiesTheLearningListOfTheQuizBefore) {
  ProgramState state(device, dir.Prefix());
  state.data.LearningList[1] = {-3, 1, 2};
  state.data.LearningList[1200] = {1, 0, 3};
  device.Key("b");
  EXPECT_FALSE(MainMenu(state).has_value());  // "Beenden"
  EXPECT_EQ(state.data.LearningList, LearningList{});
}

TEST_F(MenuFixture, AMissingLogoLeavesTheScreenAndIsToldOnce) {
  std::filesystem::remove(dir.File("logo.bld"));
  ProgramState state(device, dir.Prefix());
  state.screen.OpenGraphics();
  LoadLogo(state);
  LoadLogo(state);
  ASSERT_EQ(device.Errors().size(), 1u);
  EXPECT_NE(device.Errors()[0].find("logo.bld kann nicht gelesen werden (sie fehlt)"),
            std::string::npos);
}

// A menu standing for an hour wakes once a second for its clock and never
// more: the virtual clock passes in steps of whole seconds.
TEST_F(MenuFixture, WaitsForTheNextSecondAndNoMore) {
  device.Wait(3600).Key("b");
  ProgramState state(device, dir.Prefix());
  EXPECT_EQ(RunProgram(state, ""), 0);
  EXPECT_LE(device.PresentCount(), 3602);
  EXPECT_GE(device.PresentCount(), 3600);
}

}  // namespace
}  // namespace drill
