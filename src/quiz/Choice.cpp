#include "quiz/Choice.h"

#include "ui/Input.h"

namespace drill {

int WaitForChoice(Ui& ui) {
  ShowPointer(ui);
  WaitForInput(ui);
  FindChosenButton(ui);
  const int chosen = ui.input.ChosenButton;
  if (ui.input.LastKey.empty() && ui.input.MouseButtons == 1) WaitMouseRelease(ui);
  return ui.screen.ShuttingDown() ? 0 : chosen;
}

}  // namespace drill
