// The program entry of the desktop trainer: the command line becomes the
// command tail, and the trainer runs in an SDL window.
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/DataFolder.h"
#include "app/Program.h"
#include "platform/QuitSignals.h"
#include "platform/SdlDevice.h"

namespace {

// The text after the program name, as a shell would have passed it on.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace

int main(int argc, char** argv) {
  // From the first moment on, a quit signal ends the run as closing the window does.
  drill::CatchQuitSignals();
  drill::SdlDevice device;
  // For benchmarks: report when the first frame is on screen.
  if (std::getenv("DRILL_REPORT_FIRST_FRAME") != nullptr) device.ReportFirstFrame();
  const drill::DataFolderChoice data = drill::ResolveDataFolder(drill::SettingsFromEnvironment());
  if (!data.notice.empty()) std::cerr << data.notice << std::endl;
  int status = 0;
  try {
    status = drill::RunProgram(device, CommandTail(argc, argv), data.dataPath);
  } catch (const drill::WindowUnavailable&) {
    return EXIT_FAILURE;
  }
  return device.WindowFailed() ? EXIT_FAILURE : status;
}
