#include "app/Program.h"

#include "app/ProgramState.h"
#include "app/Startup.h"

namespace drill {
namespace {

// Stands in for the restart loop until the main menu exists: the intro's screen
// stays until a key is pressed.
void WaitForKey(ScreenServices& screen) {
  while (screen.PollKey().empty()) {
  }
}

int Run(ProgramState& state, std::string_view commandTail) {
  const bool bankReadable = CountBank(state);
  switch (ParseCommandTail(commandTail)) {
    case CommandSwitch::kInfo:
      WriteAboutText(state.screen);
      return 0;
    case CommandSwitch::kIndex:
      return bankReadable ? MakeIndex(state) : ReportUnreadableBank(state);
    case CommandSwitch::kNone:
      break;
  }
  if (!bankReadable) return ReportUnreadableBank(state);
  StartNormalRun(state);
  WaitForKey(state.screen);
  return 0;
}

}  // namespace

int RunProgram(Device& device, std::string_view commandTail, const std::string& dataPath) {
  ProgramState state(device, dataPath);
  try {
    return Run(state, commandTail);
  } catch (const QuitRequest&) {
    // The window was closed (or the script ran out): an ordinary end.
    return 0;
  }
}

}  // namespace drill
