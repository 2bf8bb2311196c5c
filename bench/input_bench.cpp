// The trainer and the course tool on the worst inputs a data folder can hold:
// every data file in turn replaced by a sparse gigabyte and by 16 MiB of line
// ends, through `drill-bank check`, `drill-bank dump` and a run of the trainer
// (drill-script). Reports the slowest command and the largest peak memory.
// Goals: every command within 5 seconds and under 100 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Process.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"frage.asc",  "index.dat",   "stat.dat",  "stand.lek", "lektion.dat",
                              "themen.dat", "komplex.dat", "lektion.0", "logo.bld",  "timer.log"};

void Gigabyte(const fs::path& file) {
  test::WriteFileBytes(file, "");
  fs::resize_file(file, 1L << 30);
}
void LineEnds(const fs::path& file) {
  test::WriteFileBytes(file, std::string(16 << 20, '\n'));
}

void BM_WorstInputs(benchmark::State& state) {
  double slowest = 0;
  long peak = 0;
  std::string slowestCase;
  for (auto _ : state) {
    for (const char* name : kFiles) {
      for (auto damage : {Gigabyte, LineEnds}) {
        test::TempDir here;
        fs::copy(DRILL_BUILT_COURSE, here.File("daten"), fs::copy_options::recursive);
        damage(here.File("daten") / name);
        test::WriteFileBytes(here.File("s"), "wait 1\nkey Enter\n");
        const std::string data = here.File("daten").string();
        const std::vector<std::vector<std::string>> commands = {
            {DRILL_BANK_TOOL, "check", data},
            {DRILL_BANK_TOOL, "dump", data, here.File("zurueck").string()},
            {DRILL_SCRIPT_TOOL, "--data", data + "/", here.File("s").string()},
        };
        for (const auto& command : commands) {
          const auto start = std::chrono::steady_clock::now();
          const test::Finished run = test::RunTool(command);
          const double seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          if (seconds > slowest) {
            slowest = seconds;
            slowestCase = fs::path(command[0]).filename().string() + " " + command[1] + " " + name;
          }
          peak = std::max(peak, run.peakKilobytes);
        }
      }
    }
  }
  state.counters["slowest_s"] = slowest;
  state.counters["peak_mb"] = static_cast<double>(peak) / 1024.0;
  state.SetLabel("slowest: " + slowestCase);
}
BENCHMARK(BM_WorstInputs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace drill
