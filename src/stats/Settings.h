// The settings window, opened by the main menu's "Einstellungen": the topics
// the repetition draws from, the reset of the whole learning state after a
// confirmation, and a box about the program.
#pragma once

#include "data/LearningData.h"
#include "ui/ListPicker.h"
#include "ui/Ui.h"

namespace drill {

// Draws the window over the main menu and follows the trainee's choices until
// one of them leads back to the main menu, which then draws itself anew.
void SettingsScreen(Ui& ui, LearningData& data, PickerState& picker);

// Starts the learning afresh: stat.dat and the three state files all zeros,
// every mark of the three catalogues "-", the star of every chosen lesson
// removed, and timer.log deleted. All files are written before any is put in
// place, so a full disk or a read-only folder leaves the whole learning state
// as it was (and says which file failed); a catalogue that cannot be read
// stops the reset the same way. A missing catalogue is not created, a missing
// time log is no error. True when everything was reset.
bool ResetLearningState(LearningData& data);

}  // namespace drill
