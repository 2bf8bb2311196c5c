// Panels and buttons, the one drawing operation every screen is built from.
// Geometry is in text-grid units: a panel (c1, r1, c2, r2) surrounds the cells of
// columns c1 + 1 … c2 and rows r1 + 1 … r2.
#pragma once

#include <string_view>

#include "ui/Ui.h"

namespace drill {

struct Panel {
  double c1 = 0, r1 = 0, c2 = 0, r2 = 0;
};

enum PanelStyle { kRaised = 1, kSunken = 2, kButton = 3 };

// Draws a panel in style 1 (raised), 2 (sunken) or 3 (a button with caption and
// hotkey, entered into the button table). The caption is code page 437.
void DrawPanel(Ui& ui, const Panel& panel, std::string_view caption, int style,
               std::string_view hotkey = "");

// A button: DrawPanel in style 3. Returns the number it got in the button
// table, which is what WaitForChoice returns when it is chosen; a screen keeps
// that number under a name and never counts its buttons itself.
int DrawButton(Ui& ui, const Panel& panel, std::string_view caption, std::string_view hotkey);

// An etched rectangle: the column lines left and right, the row lines top and bottom.
void GrooveFrame(Ui& ui, double left, double top, double right, double bottom);

// An entry with a hotkey and no rectangle to click (Enter on a screen whose
// default is no "OK" button); numbered as a button is.
int KeyOnlyButton(Ui& ui, std::string_view hotkey);

// Takes button `number` off the screen: its face and edges are filled with
// colour 0 and its entry chooses nothing any more, neither click nor hotkey.
void HideButton(Ui& ui, int number);

// Empties every rectangle, keeps the hotkey texts, restarts the numbering at 1.
void ClearButtons(Ui& ui);

// The column offset t of a caption: it stands from column c1 + t + 1.
int CaptionOffset(const Panel& panel, std::string_view caption);

}  // namespace drill
