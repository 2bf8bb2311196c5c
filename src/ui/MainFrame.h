// The quiz window: a raised panel over the whole screen, the sunken question
// area, and the buttons "OK", "Quit" and "Info" as buttons 1, 2 and 3.
#pragma once

#include "ui/Ui.h"

namespace drill {

void DrawMainFrame(Ui& ui);

}  // namespace drill
