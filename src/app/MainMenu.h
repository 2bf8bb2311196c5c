// The main menu: the hub from which the trainee starts a quiz, opens the
// statistics or the settings, or ends the run. It shows the logo, a running
// clock and four buttons.
#pragma once

#include <optional>
#include <string>

#include "app/ProgramState.h"
#include "quiz/QuizChoice.h"
#include "ui/Buttons.h"

namespace drill {

// How the menu is drawn again: after the statistics and the settings the logo
// is loaded anew; after "Hauptmenü" of the quiz menu the menu is drawn over it
// and the logo stays as it is.
enum class MenuEntry { kLoadLogo, kKeepLogo };

// The menu's buttons by name; kNone is any input that chose none of them.
enum class MenuButton { kNone, kAbfragen, kStatistik, kEinstellungen, kBeenden };

// Shows the menu until the trainee chooses; the statistics, the settings and
// the quiz menu return to it as results, never as calls back into it. Returns
// the quiz the quiz menu prepared, or none for "Beenden": the run ends.
std::optional<QuizChoice> MainMenu(ProgramState& state);

// --- the pieces, for the tests ---

// Loads logo.bld over the screen; a missing or unreadable logo leaves the
// screen as it was and is told once a run on stderr.
void LoadLogo(ProgramState& state);
// Step 2 on: the buttons, the panels, the maker text, the emptied list.
ButtonNames<MenuButton> DrawMainMenu(ProgramState& state);
// What the menu's clock shows; empty texts: not drawn yet.
struct ShownClock {
  std::string time;   // hh:mm:ss, the second last drawn
  std::string date;   // mm-dd-yyyy
  std::string drawn;  // the time as it stands on the screen; empty: not there
  int colour = -1;    // the colour it was drawn in
};
// The time of day, drawn when its text differs from the time shown (only the
// cells that changed, when it stands on the screen in the same colour), and
// with it the date (day, month and two-digit year) when that differs too.
void DrawClock(ProgramState& state, ShownClock& shown);
// Waits until the trainee chooses: a lower-case hotkey of any entry or the left
// button alone on one of the menu's `buttons`; the clock runs meanwhile.
MenuButton PollMainMenu(ProgramState& state, const ButtonNames<MenuButton>& buttons,
                        ShownClock& shown);

}  // namespace drill
