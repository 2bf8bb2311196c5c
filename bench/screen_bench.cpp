// Speed of the screen work that every frame needs: text repaint, conversion to
// the window's pixel format, and a flood fill of the whole screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/ScriptDevice.h"
#include "ui/Draw.h"
#include "ui/ScreenServices.h"

namespace drill {
namespace {

// Goal: ≤ 1 ms for all 2400 cells.
void BM_RepaintTextGrid(benchmark::State& state) {
  ScriptDevice device;
  ScreenServices screen(device);
  screen.OpenGraphics();
  const std::string row(80, 'W');
  for (auto _ : state) {
    for (int r = 1; r <= 30; ++r) screen.PrintAt(r, 1, row);
    benchmark::DoNotOptimize(screen.Frame().Pixels());
  }
}
BENCHMARK(BM_RepaintTextGrid)->Unit(benchmark::kMicrosecond);

// Goal: ≤ 1 ms for a whole frame.
void BM_ConvertFrame(benchmark::State& state) {
  Framebuffer frame;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame.Set(x, y, (x + y) & 15);
  std::vector<uint32_t> out(640 * 480);
  for (auto _ : state) {
    ConvertToArgb(frame, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMicrosecond);

void BM_FloodFillScreen(benchmark::State& state) {
  Framebuffer frame;
  int colour = 1;
  for (auto _ : state) {
    FloodFill(frame, 320, 240, colour, colour);
    colour = colour % 15 + 1;
    benchmark::DoNotOptimize(frame.Pixels());
  }
}
BENCHMARK(BM_FloodFillScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drill
