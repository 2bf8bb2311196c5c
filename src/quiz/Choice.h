// The one wait of every quiz screen: for a hotkey or a click, telling which
// button it chose.
#pragma once

#include "ui/Ui.h"

namespace drill {

// ShowPointer, WaitForInput and FindChosenButton; after a click, also until
// the mouse button is let go, so that the next wait does not take the same
// click again (nor spin on a button held down). 0 while the run is ending.
int WaitForChoice(Ui& ui);

}  // namespace drill
