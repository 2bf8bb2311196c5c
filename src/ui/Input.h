// Waiting for input and telling which button it chose. A click chooses the
// button under the pointer, a key the button whose hotkey it is; Enter counts as
// the hotkey "o" of every "OK" button.
#pragma once

#include <string_view>

#include "ui/Ui.h"

namespace drill {

// A key matches a hotkey when they are equal, or when the hotkey is the one
// character 32 above the key's first (Shift with a letter). Keys from code 224
// on ("ß" is 225) are compared unchanged only.
bool HotkeyMatches(std::string_view hotkey, std::string_view key);

void ShowPointer(Ui& ui);
void HidePointer(Ui& ui);
// Copies the mouse position and buttons into the input state.
void ReadMouseState(Ui& ui);

// What a wait takes beyond hotkeys, the arrow keys and the left button.
struct ExtraInput {
  // Each notch of the mouse wheel comes as one up or down arrow (else dropped).
  bool wheel = false;
  // Esc ends the wait, with LastKey kEscapeKey (else dropped).
  bool escape = false;
  // Left and Right come as Down and Up, for a row of choices (else dropped).
  bool sideways = false;
  // On the ElapsedSeconds clock: the wait ends empty when it is reached, so
  // that a screen can draw a clock and wait again (0: no deadline).
  double until = 0;
};

inline constexpr std::string_view kEscapeKey = "\x1b";

// Waits for a key that is some button's hotkey, the up or down arrow key, or the
// left mouse button alone (and what `extra` adds); returns with the pointer hidden,
// false when it ended with nothing (the deadline, or the run ending).
bool WaitForInput(Ui& ui, ExtraInput extra = {});
// The wait of a screen that acts on a choice: ShowPointer, WaitForInput and
// FindChosenButton; after a click also until the button is let go, so that the
// next wait (on this screen or the next) neither takes the same click again nor
// spins on a button held down. Returns ChosenButton, or 0 while the run ends.
// (The list picker waits without letting go: a held arrow repeats there.)
// On a screen that offers a way back, Esc chooses its button `escapeButton`;
// elsewhere (0) Esc does nothing.
int WaitForChoice(Ui& ui, int escapeButton = 0);
// The same with what `extra` adds; a wait that reached `extra.until` returns 0
// with LastKey empty and no button down.
int WaitForChoice(Ui& ui, ExtraInput extra, int escapeButton);
// Sets ChosenButton from LastKey and the pointer position.
void FindChosenButton(Ui& ui);
// The button under the pointer among those drawn since the last clear (later wins), or 0.
int ButtonUnderPointer(const Ui& ui);
// Waits until no button is down, then pauses briefly so the click is not taken twice.
void WaitMouseRelease(Ui& ui);
// Lets a message stand for `seconds`, cut short by a key (kept in LastKey) or a left click.
void PauseForInput(Ui& ui, double seconds);

// The pause after a release.
inline constexpr double kReleasePause = 0.03;

}  // namespace drill
