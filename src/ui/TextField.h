// One line of typed text with a bar cursor, the only free-text input.
#pragma once

#include <string_view>

#include "ui/Ui.h"

namespace drill {

// The characters the list picker's search field takes (code page 437).
std::string_view SearchCharacters();

// Lets the user type at (column, row) into LastKey, which holds the text when it
// returns: Enter or Esc end the entry, and so does a click on a button (its
// number is then in ChosenButton). A typed comma becomes a full stop.
void EditText(Ui& ui, int column, int row, int maximumLength, std::string_view allowed);

}  // namespace drill
