// The program entry shared by the SDL window, the script tool and the tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/Device.h"

namespace drill {

// Runs the trainer on a device with the command tail (the text after the program
// name) and the data folder prefix; returns the exit status.
int RunProgram(Device& device, std::string_view commandTail, const std::string& dataPath);

struct ProgramState;
// The same on a state made by the caller (a test that makes writes fail, say).
int RunProgram(ProgramState& state, std::string_view commandTail);

}  // namespace drill
