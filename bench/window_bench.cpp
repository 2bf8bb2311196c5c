// The finished program in a window on a private Xvfb: the time from starting
// the process to its first frame on screen, and the processor share it takes
// while it waits for the user. Goals: start-up within 150 ms; while idle at most
// 0.1 % of a core and at most 2 wake-ups a second. Its own program (drill_window_bench), as it runs
// drill itself.
// Also the window device's work for one presented frame, full screen at
// 1920×1080 and 3840×2160: finding what changed, keeping the frame and scaling
// the change into the window's pixels, for a change of the whole picture and
// for the clock's once-a-second change. Goal: a full change well under one
// frame (16.7 ms) at 3840×2160, and at most 2.5 ms there.
// And a key's way to the screen: "s" in the main menu, sent a few
// milliseconds after the clock's second showed, until the statistics' pixels
// are in the window that fills the screen; the worst of many such phases.
// Goal: at most 16.7 ms at 3840×2160. The same change of the whole screen as
// the whole program's processor time, goal at most 2.5 ms at 3840×2160; the
// idle main menu and the reference side by side; and /INDEX beside /INFO on a
// bank of 1200 questions.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Framebuffer.h"
#include "platform/PresentedFrame.h"
#include "platform/Scaling.h"
#include "realwindow/Harness.h"
#include "ui/Draw.h"

namespace drill::realwindow {
namespace {

constexpr double kDeadline = 15.0;
constexpr double kIdleSeconds = 10.0;
constexpr double kBesideSeconds = 30.0;
const std::string kFirstFrame = "first-frame-ns ";

// The desktop of a common monitor: the window opens at twice the picture's size.
bool StartDisplay(benchmark::State& state, VirtualDisplay& display, TempFolder& data) {
  std::string error;
  if (!VirtualDisplay::Installed()) error = "Xvfb is not installed";
  if (error.empty()) display.Start(1400, 1050, &error);
  if (error.empty() && !data.WriteBlankBank(3)) error = "cannot write the question bank";
  if (!error.empty()) state.SkipWithError(error.c_str());
  return error.empty();
}

// Starts drill and waits for its first frame; the steady-clock second it showed.
std::optional<double> StartProgram(Child& program, const VirtualDisplay& display,
                                   const TempFolder& data, std::string* error) {
  if (!program.Start({DRILL_BINARY},
                     {{"DISPLAY", display.Name()},
                      {"DRILL_DATA", data.Path()},
                      {"DRILL_REPORT_FIRST_FRAME", "1"}},
                     data.Path(), error)) {
    return std::nullopt;
  }
  const auto line = program.WaitForLine(true, kFirstFrame, kDeadline);
  if (!line) {
    *error = "no first frame: " + program.Err();
    return std::nullopt;
  }
  return std::stod(line->substr(kFirstFrame.size())) / 1e9;
}

// The sum over all the process's threads of what `read` takes from each
// thread's folder in /proc.
template <typename Read>
double SumOverThreads(pid_t pid, Read read) {
  double total = 0;
  std::error_code ignored;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
    total += read(task.path());
  }
  return total;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Processor seconds of all the process's threads: the scheduler's nanosecond
// count, and the coarser clock ticks of utime + stime.
double ScheduledSeconds(pid_t pid) {
  return SumOverThreads(pid, [](const std::filesystem::path& task) {
    std::ifstream stat(task / "schedstat");
    double nanoseconds = 0;
    return stat >> nanoseconds ? nanoseconds / 1e9 : 0.0;
  });
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double TickSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int number = 3; fields >> field; ++number) {
    if (number == 14) utime = std::stod(field);
    if (number == 15) {
      stime = std::stod(field);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Times any thread of the process went to sleep and woke again: its voluntary
// context switches. A program that sleeps until an event adds none while idle.
double Wakeups(pid_t pid) {
  return SumOverThreads(pid, [](const std::filesystem::path& task) {
    std::ifstream status(task / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) return std::stod(line.substr(24));
    }
    return 0.0;
  });
}

void BM_StartToFirstFrame(benchmark::State& state) {
  VirtualDisplay display;
  TempFolder data;
  if (!StartDisplay(state, display, data)) return;
  double worst = 0;
  for (auto _ : state) {
    Child program;
    std::string error;
    const double start = Now();
    const auto shown = StartProgram(program, display, data, &error);
    if (!shown) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(*shown - start);
    worst = std::max(worst, *shown - start);
  }
  state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The processor share, wake-ups and time of a program idling for 10 s.
void MeasureIdle(benchmark::State& state, Child& program) {
  program.WaitExit(0.5);  // past the start-up, into the wait for a key
  for (auto _ : state) {
    const double scheduled = ScheduledSeconds(program.Pid());
    const double ticks = TickSeconds(program.Pid());
    const double wakeups = Wakeups(program.Pid());
    const double start = Now();
    if (program.WaitExit(kIdleSeconds)) {
      state.SkipWithError("the program ended while it should wait");
      break;
    }
    const double elapsed = Now() - start;
    state.SetIterationTime(elapsed);
    state.counters["cpu_percent"] = 100.0 * (ScheduledSeconds(program.Pid()) - scheduled) / elapsed;
    state.counters["cpu_percent_ticks"] = 100.0 * (TickSeconds(program.Pid()) - ticks) / elapsed;
    state.counters["wakeups_per_s"] = (Wakeups(program.Pid()) - wakeups) / elapsed;
  }
}

void BM_IdleProcessorShare(benchmark::State& state) {
  VirtualDisplay display;
  TempFolder data;
  if (!StartDisplay(state, display, data)) return;
  Child program;
  std::string error;
  if (!StartProgram(program, display, data, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  MeasureIdle(state, program);
}
BENCHMARK(BM_IdleProcessorShare)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The reference beside it: the smallest SDL program with the same window and a
// field of eight characters drawn once a second. Goal: drill's main menu at
// most 1.05 times its processor share.
void BM_IdleMinimalSdl(benchmark::State& state) {
  VirtualDisplay display;
  TempFolder data;
  if (!StartDisplay(state, display, data)) return;
  Child program;
  std::string error;
  if (!program.Start({MINIMAL_SDL}, {{"DISPLAY", display.Name()}}, data.Path(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  MeasureIdle(state, program);
}
BENCHMARK(BM_IdleMinimalSdl)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Both at once, on one display, seven times 30 s: the machine's load falls
// on both alike, so their ratio holds better than two runs one after the
// other, which differ by a fifth; still single half-minutes range over a
// tenth, so the median counts. Goal: drill at most 1.05 times the reference.
void BM_IdleBesideMinimalSdl(benchmark::State& state) {
  VirtualDisplay display;
  TempFolder data;
  if (!StartDisplay(state, display, data)) return;
  Child drill, reference;
  std::string error;
  if (!StartProgram(drill, display, data, &error) ||
      !reference.Start({MINIMAL_SDL}, {{"DISPLAY", display.Name()}}, data.Path(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  drill.WaitExit(1.0);  // both past their start, into the wait
  std::vector<double> ratios;
  for (auto _ : state) {
    const double drillBefore = ScheduledSeconds(drill.Pid());
    const double referenceBefore = ScheduledSeconds(reference.Pid());
    const double start = Now();
    if (drill.WaitExit(kBesideSeconds) || !reference.Running()) {
      state.SkipWithError("a program ended while it should wait");
      break;
    }
    const double elapsed = Now() - start;
    state.SetIterationTime(elapsed);
    const double drillSpent = ScheduledSeconds(drill.Pid()) - drillBefore;
    const double referenceSpent = ScheduledSeconds(reference.Pid()) - referenceBefore;
    state.counters["drill_us_per_s"] = drillSpent / elapsed * 1e6;
    state.counters["reference_us_per_s"] = referenceSpent / elapsed * 1e6;
    ratios.push_back(referenceSpent > 0 ? drillSpent / referenceSpent : 0.0);
  }
  if (ratios.empty()) return;
  state.counters["ratio_median"] = Median(ratios);
  state.counters["ratio_lowest"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_highest"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_IdleBesideMinimalSdl)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(7);

// --- the command line on a bank of 1200 questions ---

// One run of `drill <argument>` in a folder with 1200 blank questions: its
// time from start to end, and the processor time it took. Goal: /INDEX
// within 1.2 times /INFO plus the time to read the 3 MB bank.
void BM_CommandLine(benchmark::State& state, const char* argument) {
  TempFolder data;
  if (!data.WriteBlankBank(1201)) {
    state.SkipWithError("cannot write the question bank");
    return;
  }
  double processor = 0;
  for (auto _ : state) {
    Child program;
    std::string error;
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const double start = Now();
    if (!program.Start({DRILL_BINARY, argument}, {{"DISPLAY", ""}, {"DRILL_DATA", data.Path()}},
                       data.Path(), &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const std::optional<int> status = program.WaitExit(kDeadline);
    state.SetIterationTime(Now() - start);
    getrusage(RUSAGE_CHILDREN, &after);
    if (status != 0) {
      state.SkipWithError(("drill " + std::string(argument) + " failed: " + program.Err()).c_str());
      break;
    }
    processor += Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) -
                 Seconds(before.ru_stime);
  }
  state.counters["cpu_ms"] = processor * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_CommandLine, info, "/INFO")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_CommandLine, index, "/INDEX")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// --- the device's work for a frame ---

// A screen with text and panels all over: the worst a full change brings.
void FillScreen(Framebuffer& frame, int shade) {
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      frame.MutablePixels()[y * kPictureWidth + x] = static_cast<uint8_t>(
          (x / 8 + y / 16 + shade) % 3 == 0 ? 8 : (x * 7 + y * 3 + shade) % 16);
    }
  }
}

// Presents `frames` in turn into a full-screen output of the size in the
// benchmark's arguments: what the window device does for each of them.
void PresentInTurn(benchmark::State& state, Framebuffer* frames, int count) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const Viewport view = FitPicture(width, height);
  std::vector<uint32_t> window(static_cast<size_t>(width) * height);
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x101010);
  PresentedFrame shown;
  shown.Take(frames[count - 1]);
  long drawn = 0;
  int next = 0;
  for (auto _ : state) {
    const FrameChange change = shown.Take(frames[next]);
    const PixelArea out = OutputArea(change.area, view);
    ScaleInto(shown.Pixels(), colours.data(), view, out, window.data(), width);
    drawn += static_cast<long>(out.width) * out.height;
    next = (next + 1) % count;
    benchmark::DoNotOptimize(window.data());
  }
  state.counters["pixels_per_frame"] =
      static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

void BM_FullChange(benchmark::State& state) {
  static Framebuffer frames[2];
  FillScreen(frames[0], 0);
  FillScreen(frames[1], 1);
  frames[1].MutablePixels();  // a version of its own, as a frame drawn over has
  PresentInTurn(state, frames, 2);
}
// The larger outputs show where streaming the pixels past the cache begins
// to pay (Scaling.cpp).
BENCHMARK(BM_FullChange)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Args({5120, 2880})
    ->Args({7680, 4320})
    ->Unit(benchmark::kMillisecond);

// The main menu's clock: eight cells of row 12 from column 42 drawn anew each
// second in the one frame the program draws on, as the menu does.
void BM_ClockTick(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const Viewport view = FitPicture(width, height);
  std::vector<uint32_t> window(static_cast<size_t>(width) * height);
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x101010);
  static Framebuffer frame;
  FillScreen(frame, 0);
  PresentedFrame shown;
  shown.Take(frame);
  int second = 0;
  for (auto _ : state) {
    FillBox(frame, 41 * 8, 11 * 16, 49 * 8 - 1, 12 * 16 - 1, ++second % 2 ? 1 : 8);
    const FrameChange change = shown.Take(frame);
    ScaleInto(shown.Pixels(), colours.data(), view, OutputArea(change.area, view), window.data(),
              width);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ClockTick)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// --- a key's way to the screen ---

Window FindWindowNamed(Display* display, Window parent, const char* title) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
    if (found == 0) found = FindWindowNamed(display, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// The window's pixels in an area, as the X server holds them now.
std::vector<unsigned long> Pixels(Display* display, Window window, const PixelArea& area) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

// Polls until `done` or the deadline; the moment it came, or nullopt.
template <typename Done>
std::optional<double> PollUntil(Done done, double seconds) {
  const double deadline = Now() + seconds;
  while (Now() < deadline) {
    if (done()) return Now();
  }
  return std::nullopt;
}

// The main menu in a window as large as the screen, with a logo all white,
// so that a point below the menu is white there and light grey (colour 0) in
// the statistics; the clock's cells tell each second.
struct KeyRig {
  bool Start(benchmark::State& state, int width, int height) {
    std::string error;
    std::string logo("\xFD\x00\xA0\x00\x00\x00\x96", 7);
    logo += std::string(38400, '\xFF');
    if (!VirtualDisplay::Installed()) error = "Xvfb is not installed";
    if (error.empty()) display.Start(width, height, &error);
    if (error.empty() && !data.WriteBlankBank(3)) error = "cannot write the question bank";
    if (error.empty()) {
      std::ofstream(data.Path() + "/logo.bld", std::ios::binary) << logo;
      if (!program.Start({DRILL_BINARY}, {{"DISPLAY", display.Name()}, {"DRILL_DATA", data.Path()}},
                         data.Path(), &error)) {
        error = "cannot start drill: " + error;
      }
    }
    if (error.empty()) error = OpenWindow(width, height);
    if (!error.empty()) state.SkipWithError(error.c_str());
    return error.empty();
  }

  std::string OpenWindow(int width, int height) {
    x = XOpenDisplay(display.Name().c_str());
    if (x == nullptr) return "cannot connect to Xvfb";
    XSetErrorHandler(IgnoreXError);
    const auto found = PollUntil(
        [&] { return (window = FindWindowNamed(x, DefaultRootWindow(x), "drill")) != 0; }, 10);
    if (!found) return "no window: " + program.Err();
    // Asked again until it holds: a window not yet shown takes its own size.
    const auto sized = PollUntil(
        [&] {
          XWindowAttributes attributes{};
          XGetWindowAttributes(x, window, &attributes);
          if (attributes.map_state == IsViewable && attributes.width == width &&
              attributes.height == height) {
            return true;
          }
          XMoveResizeWindow(x, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
          XSync(x, False);
          usleep(50000);
          return false;
        },
        10);
    if (!sized) return "the window never took the screen's size";
    const Viewport view = FitPicture(width, height);
    clock = OutputArea({41 * 8, 11 * 16, 8 * 8, 16}, view);
    const PixelArea below = OutputArea({620, 470, 1, 1}, view);
    probe = {below.x, below.y, 1, 1};
    if (!PollUntil([&] { return InMenu(); }, 10)) {
      const std::vector<unsigned long> seen = Pixels(x, window, probe);
      char text[120];
      XWindowAttributes a{};
      XGetWindowAttributes(x, window, &a);
      std::snprintf(text, sizeof text, "the menu never filled the screen: %lx at %d,%d (%dx%d)",
                    seen.empty() ? 0ul : seen[0], probe.x, probe.y, a.width, a.height);
      return text;
    }
    return "";
  }

  bool InMenu() { return Pixels(x, window, probe) == std::vector<unsigned long>{0xFFFFFF}; }
  bool InStatistics() { return Pixels(x, window, probe) == std::vector<unsigned long>{0xCBCBCB}; }

  void Press(KeySym symbol) {
    XSetInputFocus(x, window, RevertToPointerRoot, CurrentTime);
    const KeyCode code = XKeysymToKeycode(x, symbol);
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    XFlush(x);
  }

  // The moment the clock's next second was seen on the screen.
  std::optional<double> NextTick() {
    const std::vector<unsigned long> shown = Pixels(x, window, clock);
    return PollUntil([&] { return Pixels(x, window, clock) != shown; }, 2);
  }

  ~KeyRig() {
    if (x != nullptr) XCloseDisplay(x);
  }

  VirtualDisplay display;
  TempFolder data;
  Child program;
  Display* x = nullptr;
  Window window = 0;
  PixelArea clock, probe;
};

// Phases after the tick, in milliseconds, taken in turn.
constexpr double kPhases[] = {0, 1, 2, 3, 4, 6, 8, 11, 14};

void BM_KeyAfterClockTick(benchmark::State& state) {
  KeyRig rig;
  if (!rig.Start(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) return;
  double worst = 0;
  size_t phase = 0;
  for (auto _ : state) {
    const auto tick = rig.NextTick();
    if (!tick) {
      state.SkipWithError("the clock did not tick");
      break;
    }
    const double delay = kPhases[phase++ % std::size(kPhases)] / 1000.0;
    PollUntil([] { return false; }, delay - (Now() - *tick));
    const double sent = Now();
    rig.Press(XK_s);
    const auto shown = PollUntil([&] { return rig.InStatistics(); }, 5);
    if (!shown) {
      state.SkipWithError("the statistics never came");
      break;
    }
    state.SetIterationTime(*shown - sent);
    worst = std::max(worst, *shown - sent);
    rig.Press(XK_o);
    if (!PollUntil([&] { return rig.InMenu(); }, 5)) {
      state.SkipWithError("the menu never came back");
      break;
    }
  }
  state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_KeyAfterClockTick)
    ->Args({1280, 960})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(18);

// The whole program's processor time for a change of the whole screen in a
// window that fills it: "s" from the main menu to the statistics and "o"
// back, each drawn, scaled and sent to the X server. Goal: at most 2.5 ms a
// change at 3840×2160.
void BM_FullChangeWholeProgram(benchmark::State& state) {
  KeyRig rig;
  if (!rig.Start(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) return;
  std::vector<double> perChange;
  for (auto _ : state) {
    const double before = ScheduledSeconds(rig.program.Pid());
    const double start = Now();
    rig.Press(XK_s);
    const bool there = PollUntil([&] { return rig.InStatistics(); }, 5).has_value();
    rig.Press(XK_o);
    if (!there || !PollUntil([&] { return rig.InMenu(); }, 5)) {
      state.SkipWithError("the screens did not change");
      break;
    }
    state.SetIterationTime((Now() - start) / 2);
    perChange.push_back((ScheduledSeconds(rig.program.Pid()) - before) / 2);
  }
  // The median: a shared machine's page scanning and neighbours fall on a
  // few of the changes and would lift a mean by a fifth.
  state.counters["cpu_ms_per_change"] = Median(perChange) * 1000.0;
}
BENCHMARK(BM_FullChangeWholeProgram)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The same change of the whole screen on both sides of the window: the
// program's processor time and the X server's, which copies the window's
// pixels out of the shared memory the program drew them into. The screen is
// looked at once each change has long settled, so that the looking costs the
// server next to nothing. Streaming the pixels past the cache spares the
// program reading them first, but makes the server fetch them from memory:
// the threshold above which the program streams is chosen from these two.
void BM_FullChangeBothSides(benchmark::State& state) {
  KeyRig rig;
  if (!rig.Start(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) return;
  constexpr useconds_t kSettle = 150000;
  std::vector<double> program, server;
  for (auto _ : state) {
    const double programBefore = ScheduledSeconds(rig.program.Pid());
    const double serverBefore = ScheduledSeconds(rig.display.ServerPid());
    rig.Press(XK_s);
    usleep(kSettle);
    const bool there = rig.InStatistics();
    rig.Press(XK_o);
    usleep(kSettle);
    if (!there || !rig.InMenu()) {
      state.SkipWithError("the screens did not change in time");
      break;
    }
    state.SetIterationTime(2 * kSettle / 1e6);
    program.push_back((ScheduledSeconds(rig.program.Pid()) - programBefore) / 2);
    server.push_back((ScheduledSeconds(rig.display.ServerPid()) - serverBefore) / 2);
  }
  state.counters["program_ms_per_change"] = Median(program) * 1000.0;
  state.counters["server_ms_per_change"] = Median(server) * 1000.0;
  std::vector<double> both(program.size());
  for (size_t i = 0; i < both.size(); ++i) both[i] = program[i] + server[i];
  state.counters["both_ms_per_change"] = Median(both) * 1000.0;
}
BENCHMARK(BM_FullChangeBothSides)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
}  // namespace drill::realwindow
