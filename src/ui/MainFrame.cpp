#include "ui/MainFrame.h"

#include "ui/Panel.h"

namespace drill {

void DrawMainFrame(Ui& ui) {
  ClearButtons(ui);
  DrawPanel(ui, {1, 0, 80, 30}, "", kRaised);
  DrawPanel(ui, {2, 2, 78, 13}, "", kSunken);
  DrawPanel(ui, {2, 27, 12, 28}, "OK", kButton, "o");
  DrawPanel(ui, {14, 27, 24, 28}, "Quit", kButton, "q");
  DrawPanel(ui, {68, 27, 78, 28}, "Info", kButton, "i");
}

}  // namespace drill
