#include "ui/Panel.h"

#include <cmath>

#include "ui/Draw.h"

namespace drill {
namespace {

// The pixel lines of a panel: x = c1·8 … c2·8 and y = r1·16 … r2·16.
struct Edges {
  double left, top, right, bottom;
};

Edges EdgesOf(const Panel& p) {
  return {p.c1 * 8, p.r1 * 16, p.c2 * 8, p.r2 * 16};
}

void RaisedEdges(Ui& ui, const Edges& e) {
  ScreenServices& s = ui.screen;
  const PanelColours& c = ui.colours;
  s.Line(e.left - 5, e.bottom + 5, e.right + 5, e.bottom + 5, c.ShadowColour);
  s.Line(e.right + 5, e.top - 4, e.right + 5, e.bottom + 5, c.ShadowColour);
  s.Line(e.left - 5, e.top - 5, e.right + 4, e.top - 5, c.LightColour);
  s.Line(e.left - 5, e.top - 5, e.left - 5, e.bottom + 4, c.LightColour);
}

void SunkenEdges(Ui& ui, const Edges& e) {
  ScreenServices& s = ui.screen;
  const PanelColours& c = ui.colours;
  s.Line(e.left - 5, e.top - 5, e.right + 5, e.top - 5, c.ShadowColour);
  s.Line(e.left - 5, e.top - 5, e.left - 5, e.bottom + 5, c.ShadowColour);
  s.Line(e.right + 5, e.top - 4, e.right + 5, e.bottom + 5, c.LightColour);
  s.Line(e.left - 5, e.bottom + 5, e.right + 4, e.bottom + 5, c.LightColour);
}

// The Enter-key arrow at the right end of an "OK" button's caption row.
void OkGlyph(Ui& ui, const Panel& p) {
  const double x = p.c2 * 8, y = p.r1 * 16;
  struct Stroke {
    double x1, y1, x2, y2;
    int colour;
  };
  const Stroke strokes[] = {
      {x, y + 10, x - 10, y + 10, 8},     {x - 10, y + 10, x - 10, y + 13, 8},
      {x - 10, y + 13, x - 19, y + 7, 7}, {x - 19, y + 7, x - 10, y + 1, 15},
      {x - 10, y + 1, x - 10, y + 4, 7},  {x - 10, y + 4, x - 6, y + 4, 15},
      {x - 6, y + 4, x - 6, y + 1, 15},   {x - 6, y + 1, x, y + 1, 15},
      {x, y + 1, x, y + 10, 8},
  };
  for (const Stroke& s : strokes) ui.screen.Line(s.x1, s.y1, s.x2, s.y2, s.colour);
}

// The hit rectangle is 4 pixels wider than the face on every side.
constexpr double kHitMargin = 8;
// The edges stand 5 pixels outside the face, 3 inside the hit rectangle.
constexpr double kEdgeInside = 2;

void Enter(Ui& ui, const ButtonEntry& entry) {
  ButtonTable& table = ui.buttons;
  const int n = table.NextButton;
  if (n >= 0 && n < ButtonTable::kEntries) table.entries[n] = entry;
  table.NextButton += 1;
  // Room for 99 buttons: the 100th keeps only its hotkey.
  if (table.NextButton > 100) ClearButtons(ui);
}

}  // namespace

int CaptionOffset(const Panel& panel, std::string_view caption) {
  return static_cast<int>(
      std::floor((panel.c2 - panel.c1 - static_cast<double>(caption.size())) / 2));
}

void DrawPanel(Ui& ui, const Panel& panel, std::string_view caption, int style,
               std::string_view hotkey) {
  ScreenServices& s = ui.screen;
  const Edges e = EdgesOf(panel);
  const double margin = style == kButton ? 4 : 6;
  s.FillBox(e.left - margin, e.top - margin, e.right + margin, e.bottom + margin, 0);
  const int t = CaptionOffset(panel, caption);
  if (!caption.empty()) {
    s.Locate(RoundCoordinate(panel.r1 + 1), RoundCoordinate(panel.c1 + t + 1));
    s.PrintLine(caption);
  }
  if (style == kSunken) {
    SunkenEdges(ui, e);
    return;
  }
  if (style == kButton && caption == "OK") OkGlyph(ui, panel);
  RaisedEdges(ui, e);
  if (style != kButton) return;
  // The underline marks the hotkey place, whatever the hotkey is.
  const double x = (panel.c1 + t) * 8, y = panel.r1 * 16 + 16;
  s.Line(x, y, x + 8, y, ui.colours.AccentColour);
  Enter(ui, {panel.c1 * 8 - kHitMargin, panel.r1 * 16 - kHitMargin, panel.c2 * 8 + kHitMargin,
             panel.r2 * 16 + kHitMargin, std::string(hotkey)});
}

int DrawButton(Ui& ui, const Panel& panel, std::string_view caption, std::string_view hotkey) {
  const int number = ui.buttons.NextButton;
  DrawPanel(ui, panel, caption, kButton, hotkey);
  return number;
}

int KeyOnlyButton(Ui& ui, std::string_view hotkey) {
  const int number = ui.buttons.NextButton;
  Enter(ui, {0, 0, 0, 0, std::string(hotkey)});
  return number;
}

void HideButton(Ui& ui, int number) {
  if (number <= 0 || number >= ButtonTable::kEntries) return;
  ButtonEntry& e = ui.buttons.entries[number];
  if (e.x2 > e.x1) {
    ui.screen.FillBox(e.x1 + kEdgeInside, e.y1 + kEdgeInside, e.x2 - kEdgeInside,
                      e.y2 - kEdgeInside, 0);
  }
  e = {};
}

void GrooveFrame(Ui& ui, double left, double top, double right, double bottom) {
  ScreenServices& s = ui.screen;
  const int light = ui.colours.LightColour, shadow = ui.colours.ShadowColour;
  const double x1 = 8 * left, x2 = 8 * right, y1 = 16 * top, y2 = 16 * bottom;
  s.Line(x1, y1, x2, y1, light);
  s.Line(x2, y1, x2, y2, shadow);
  s.Line(x1, y1, x1, y2, light);
  s.Line(x1, y2, x2, y2, shadow);
  s.Line(x1 + 3, y1 + 3, x2 - 3, y1 + 3, shadow);
  s.Line(x2 - 3, y1 + 3, x2 - 3, y2 - 3, light);
  s.Line(x1 + 3, y1 + 3, x1 + 3, y2 - 3, shadow);
  s.Line(x1 + 3, y2 - 3, x2 - 3, y2 - 3, light);
}

void ClearButtons(Ui& ui) {
  for (ButtonEntry& entry : ui.buttons.entries) entry.x1 = entry.y1 = entry.x2 = entry.y2 = 0;
  ui.buttons.NextButton = 1;
  ui.input.ChosenButton = 0;
}

}  // namespace drill
