// The main menu: the hub from which the trainee starts a quiz, opens the
// statistics or the settings, or ends the run.
#pragma once

#include "app/ProgramState.h"

namespace drill {

// What the main menu hands back to the restart loop.
enum class MenuResult {
  kQuiz,  // a quiz mode is prepared: the list, its length and its state file
  kQuit,  // "Beenden": the run ends
};

// How the menu is drawn again: after the statistics and the settings the logo
// is loaded anew; after "Hauptmenü" of the quiz menu the menu is drawn over it
// and the logo stays as it is.
enum class MenuEntry { kLoadLogo, kKeepLogo };

// Shows the menu until the trainee chooses; the statistics, the settings and
// the quiz menu return to it as results, never as calls back into it.
MenuResult MainMenu(ProgramState& state);

}  // namespace drill
