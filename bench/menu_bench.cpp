// The main menu: one whole redraw (logo, panels, buttons, maker text) and one
// change of its clock. Goal: a redraw within 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "app/MainMenu.h"
#include "app/ProgramState.h"
#include "platform/ScriptDevice.h"

namespace drill {
namespace {

// The data folder of the built course, so the redraw loads a real logo.
const std::string kCourse = std::string(DRILL_BUILT_COURSE) + "/";

void BM_MainMenuRedraw(benchmark::State& state) {
  ScriptDevice device;
  ProgramState program(device, kCourse);
  program.screen.OpenGraphics();
  for (auto _ : state) {
    LoadLogo(program);
    DrawMainMenu(program);
    ShownClock shown;
    DrawClock(program, shown);
    benchmark::DoNotOptimize(program.screen.Frame().Pixels());
  }
}
BENCHMARK(BM_MainMenuRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drill
