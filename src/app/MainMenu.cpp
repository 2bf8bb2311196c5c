#include "app/MainMenu.h"

#include <cmath>

#include "app/QuizMenu.h"
#include "app/Startup.h"
#include "app/UpdateNotice.h"
#include "base/Cp437.h"
#include "stats/Settings.h"
#include "stats/Statistics.h"
#include "ui/Input.h"
#include "ui/Panel.h"
#include "ui/ScreenImage.h"

namespace drill {
namespace {

constexpr char kLogoFile[] = "logo.bld";

constexpr Panel kMenuBack{5, 8, 53, 23};
constexpr Panel kButtonWell{6, 9, 39, 18};

constexpr NamedButton<MenuButton> kButtons[] = {
    {MenuButton::kAbfragen, {8, 10, 29, 11}, "Abfragen", "a"},
    {MenuButton::kStatistik, {8, 13, 29, 14}, "Statistik", "s"},
    {MenuButton::kEinstellungen, {8, 16, 29, 17}, "Einstellungen", "e"},
    {MenuButton::kBeenden, {8, 21, 18, 22}, "Beenden", "b"},
};

// Our maker text, in colour 1 beside "Beenden"; each line begins with six blanks.
constexpr int kMakerColour = 1;
constexpr int kMakerColumn = 24;
constexpr int kMakerRows[] = {21, 22};
constexpr const char* kMakerLines[] = {"      drill-Entwicklerteam", "      Ausbildungswerkstatt"};

// The clock: the date at row 10 (day from column 42, ".month" from 44,
// ".year" from 47) and the time of day at row 12, column 42.
constexpr int kDateRow = 10, kDayColumn = 42, kMonthColumn = 44, kYearColumn = 47;
constexpr int kTimeRow = 12, kTimeColumn = 42;

// The moment on the ElapsedSeconds clock at which the time of day shows its
// next second.
double NextSecond(ScreenServices& screen) {
  const LocalTime now = screen.GetDevice().Now();
  return screen.ElapsedSeconds() + (1.0 - now.fraction);
}

// Kept on purpose, as the menu has always acted: only a hotkey as it stands
// counts here (capitals do nothing, unlike on every other screen), and any
// entry of the table counts, those left over from an earlier screen too (their
// hotkeys stay when the table is cleared): such a key is taken and then
// chooses nothing.
bool IsAnyHotkey(const Ui& ui, const std::string& key) {
  for (const ButtonEntry& entry : ui.buttons.entries) {
    if (entry.hotkey == key) return true;
  }
  return false;
}

}  // namespace

void LoadLogo(ProgramState& state) {
  std::string error;
  if (LoadScreenImage(state.screen.Frame(), state.data.PathOf(kLogoFile), &error)) return;
  if (state.logoMissingTold) return;
  state.logoMissingTold = true;
  state.screen.GetDevice().ErrorLine("drill: " + error);
}

ButtonNames<MenuButton> DrawMainMenu(ProgramState& state) {
  Ui& ui = state.ui;
  ClearButtons(ui);
  DrawPanel(ui, kMenuBack, "", kRaised);
  DrawPanel(ui, kButtonWell, "", kSunken);
  ButtonNames<MenuButton> buttons;
  buttons.Draw(ui, kButtons);
  ScreenServices& screen = state.screen;
  screen.SetTextColour(kMakerColour);
  for (int i = 0; i < 2; ++i) screen.PrintAt(kMakerRows[i], kMakerColumn, Cp437(kMakerLines[i]));
  screen.SetTextColour(8);
  state.data.LearningList = {};
  return buttons;
}

void DrawClock(ProgramState& state, ShownClock& shown) {
  ScreenServices& screen = state.screen;
  const std::string time = screen.TimeText();
  if (time == shown.time) return;
  // The date stands until midnight: drawing it again each second would only
  // cost the waiting menu a frame's work for nothing.
  const std::string date = screen.DateText();
  if (date != shown.date) {
    screen.PrintAt(kDateRow, kDayColumn, date.substr(3, 2));
    screen.PrintAt(kDateRow, kMonthColumn, "." + date.substr(0, 2));
    screen.PrintAt(kDateRow, kYearColumn, "." + date.substr(8, 2));
    shown.date = date;
  }
  // Only the cells that changed: a second mostly moves one digit.
  const bool whole = shown.drawn.size() != time.size() || shown.colour != screen.TextColour();
  for (size_t i = 0; i < time.size(); ++i) {
    if (!whole && shown.drawn[i] == time[i]) continue;
    screen.PrintAt(kTimeRow, kTimeColumn + static_cast<int>(i), time.substr(i, 1));
  }
  shown.time = shown.drawn = time;
  shown.colour = screen.TextColour();
}

MenuButton PollMainMenu(ProgramState& state, const ButtonNames<MenuButton>& buttons,
                        ShownClock& shown) {
  Ui& ui = state.ui;
  InputState& in = ui.input;
  for (;;) {
    ShowPointer(ui);
    ReadMouseState(ui);
    DrawClock(state, shown);
    in.LastKey = state.screen.PollKey();
    const bool click = in.LastKey.empty() && in.MouseButtons == 1;
    if (click || (!in.LastKey.empty() && IsAnyHotkey(ui, in.LastKey))) {
      if (click) HidePointer(ui);
      FindChosenButton(ui);
      const MenuButton chosen = buttons.Which(in.ChosenButton, MenuButton::kNone);
      if (chosen != MenuButton::kNone) {
        // The click that chose a screen must not go on into it.
        if (click) WaitMouseRelease(ui);
        return chosen;
      }
      // A click beside the buttons waits for the next change of the mouse.
      if (click) state.screen.WaitForEvent(NextSecond(state.screen));
      continue;
    }
    // Nothing to act on: sleep until input or the clock's next second.
    state.screen.WaitForEvent(NextSecond(state.screen));
  }
}

std::optional<QuizChoice> MainMenu(ProgramState& state) {
  ShownClock shown;  // empty: draw the clock at once
  MenuEntry entry = MenuEntry::kLoadLogo;
  for (;;) {
    if (entry == MenuEntry::kLoadLogo) LoadLogo(state);
    const ButtonNames<MenuButton> buttons = DrawMainMenu(state);
    // Once a run, over the first menu: a course update the start made.
    if (!state.updateNoticeLooked) {
      state.updateNoticeLooked = true;
      if (ShowUpdateNotice(state)) {
        SetUpScreen(state);
        entry = MenuEntry::kLoadLogo;
        continue;
      }
    }
    // A screen between may have covered them; the time is drawn anew with
    // the next second, as it always was.
    shown.date.clear();
    shown.drawn.clear();
    switch (PollMainMenu(state, buttons, shown)) {
      case MenuButton::kBeenden:
        return std::nullopt;
      case MenuButton::kAbfragen:
        // Drawn over the menu; "Hauptmenü" draws the menu over it, logo as it is.
        if (std::optional<QuizChoice> quiz = QuizMenu(state)) return quiz;
        entry = MenuEntry::kKeepLogo;
        break;
      case MenuButton::kStatistik:
        StatisticsScreen(state.ui, state.data, RunSeconds(state));
        entry = MenuEntry::kLoadLogo;
        break;
      case MenuButton::kEinstellungen:
      case MenuButton::kNone:  // never returned
        SettingsScreen(state.ui, state.data, state.picker);
        entry = MenuEntry::kLoadLogo;
        break;
    }
  }
}

}  // namespace drill
