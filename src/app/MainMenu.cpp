#include "app/MainMenu.h"

namespace drill {

MenuResult MainMenu(ProgramState& state) {
  // The menu's screen is still to come: until then the screen after the intro
  // stands until a key, and the run ends as "Beenden" ends it.
  while (state.screen.PollKey().empty()) state.screen.WaitForEvent();
  return MenuResult::kQuit;
}

}  // namespace drill
