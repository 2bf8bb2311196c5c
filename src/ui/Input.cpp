#include "ui/Input.h"

#include "platform/Keys.h"

namespace drill {
namespace {

bool MatchesAnyHotkey(const Ui& ui, std::string_view key, int* entry = nullptr) {
  for (int n = 0; n < ButtonTable::kEntries; ++n) {
    if (HotkeyMatches(ui.buttons.entries[n].hotkey, key)) {
      if (entry) *entry = n;
      return true;
    }
  }
  return false;
}

// A pause ends once more than its time has passed: it wakes this much after.
constexpr double kPauseOvershoot = 0.001;

int MouseButtonsNow(Ui& ui) {
  return ui.screen.ReadMouse().buttons;
}

}  // namespace

bool HotkeyMatches(std::string_view hotkey, std::string_view key) {
  if (hotkey == key) return true;
  if (key.empty() || hotkey.size() != 1) return false;
  const int shifted = static_cast<unsigned char>(key[0]) + 32;
  return shifted <= 255 && static_cast<unsigned char>(hotkey[0]) == shifted;
}

void ShowPointer(Ui& ui) {
  ui.screen.ShowPointer();
}
void HidePointer(Ui& ui) {
  ui.screen.HidePointer();
}

void ReadMouseState(Ui& ui) {
  const MouseState mouse = ui.screen.ReadMouse();
  ui.input.MouseX = mouse.x;
  ui.input.MouseY = mouse.y;
  ui.input.MouseButtons = mouse.buttons;
  ui.input.Wheel += mouse.wheel;
}

bool WaitForInput(Ui& ui, ExtraInput extra) {
  InputState& in = ui.input;
  ShowPointer(ui);
  in.ArrowUp = in.ArrowDown = 0;
  // While the run is shutting down nothing more comes: the wait ends empty.
  while (!ui.screen.ShuttingDown()) {
    ShowPointer(ui);
    // The mouse is read before the keyboard, so a key waiting beside a click wins.
    ReadMouseState(ui);
    in.LastKey = ui.screen.PollKey();
    if (!in.LastKey.empty()) {
      HidePointer(ui);
      if (in.LastKey == "\r") in.LastKey = "o";
      if (MatchesAnyHotkey(ui, in.LastKey)) return true;
      if (extra.escape && in.LastKey == kEscapeKey) return true;
      if (in.LastKey.size() == 2) {
        in.ArrowUp = in.ArrowDown = 0;
        const char scan = in.LastKey[1];
        if (scan == kScanDown || (extra.sideways && scan == kScanLeft)) {
          in.ArrowDown = 1;
          return true;
        }
        if (scan == kScanUp || (extra.sideways && scan == kScanRight)) {
          in.ArrowUp = 1;
          return true;
        }
      }
      continue;  // a key no button knows is dropped
    }
    // One notch is one step, as one press of an arrow key; the rest wait.
    if (!extra.wheel) in.Wheel = 0;
    if (in.Wheel != 0) {
      (in.Wheel > 0 ? in.ArrowUp : in.ArrowDown) = 1;
      in.Wheel += in.Wheel > 0 ? -1 : 1;
      HidePointer(ui);
      return true;
    }
    if (in.MouseButtons == 1) {
      HidePointer(ui);
      return true;
    }
    if (extra.until > 0) {
      if (ui.screen.ElapsedSeconds() >= extra.until) break;
      ui.screen.WaitForEvent(extra.until);
    } else {
      ui.screen.WaitForEvent();
    }
  }
  in.LastKey.clear();
  HidePointer(ui);
  return false;
}

int ButtonUnderPointer(const Ui& ui) {
  int chosen = 0;
  const double x = ui.input.MouseX, y = ui.input.MouseY;
  for (int n = 1; n < ui.buttons.NextButton && n < ButtonTable::kEntries; ++n) {
    const ButtonEntry& e = ui.buttons.entries[n];
    if (e.x1 < x && x < e.x2 && e.y1 < y && y < e.y2) chosen = n;
  }
  return chosen;
}

void FindChosenButton(Ui& ui) {
  InputState& in = ui.input;
  in.ChosenButton = ButtonUnderPointer(ui);
  if (in.LastKey.empty()) return;
  // After a key the key alone decides; the lowest entry wins, left-overs
  // included (kept on purpose: a screen names what a left-over entry does).
  int entry = 0;
  in.ChosenButton = MatchesAnyHotkey(ui, in.LastKey, &entry) ? entry : 0;
}

int WaitForChoice(Ui& ui, int escapeButton) {
  return WaitForChoice(ui, {}, escapeButton);
}

int WaitForChoice(Ui& ui, ExtraInput extra, int escapeButton) {
  extra.escape = extra.escape || escapeButton > 0;
  ShowPointer(ui);
  if (!WaitForInput(ui, extra)) {
    ui.input.ChosenButton = 0;
    return 0;
  }
  FindChosenButton(ui);
  if (escapeButton > 0 && ui.input.LastKey == kEscapeKey) ui.input.ChosenButton = escapeButton;
  const int chosen = ui.input.ChosenButton;
  if (ui.input.LastKey.empty() && ui.input.MouseButtons == 1) WaitMouseRelease(ui);
  return ui.screen.ShuttingDown() ? 0 : chosen;
}

void WaitMouseRelease(Ui& ui) {
  for (;;) {
    ReadMouseState(ui);
    if (ui.input.MouseButtons == 0) break;
    ui.screen.WaitForEvent();
  }
  ui.screen.Pause(kReleasePause);
}

void PauseForInput(Ui& ui, double seconds) {
  InputState& in = ui.input;
  ScreenServices& screen = ui.screen;
  // Keys typed ahead are thrown away, and a held left button must be let go.
  for (;;) {
    in.MouseButtons = MouseButtonsNow(ui);
    in.LastKey = screen.PollKey();
    if (!in.LastKey.empty()) continue;
    if (in.MouseButtons != 1) break;
    screen.WaitForEvent();
  }
  // Measured on a clock without the midnight wrap, so a pause at 23:59:59 ends too.
  const double start = screen.ElapsedSeconds();
  while (!screen.ShuttingDown()) {
    if (screen.ElapsedSeconds() - start > seconds) return;
    in.MouseButtons = MouseButtonsNow(ui);
    in.LastKey = screen.PollKey();
    if (!in.LastKey.empty()) return;
    if (in.MouseButtons == 1) return;
    // Wakes just past the end, as the pause lasts longer than `seconds`.
    screen.WaitForEvent(start + seconds + kPauseOvershoot);
  }
}

}  // namespace drill
