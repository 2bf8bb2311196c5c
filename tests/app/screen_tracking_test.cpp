// What a window shows, built from nothing but what the window devices are told
// changed: the device here keeps a window of its own the way the SDL, Windows
// and browser devices do (a PresentedFrame, and only the area it names copied
// into the window, the colours mapped only when they change), and after every
// frame of a long random run through the real screens on the bundled course
// that window must be the frame, pixel for pixel. A drawing that writes
// pixels outside the box it marks as written shows up here as a stale window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/ProgramState.h"
#include "platform/PresentedFrame.h"
#include "platform/ScriptDevice.h"
#include "support/Files.h"
#include "support/ScreenReading.h"

namespace drill {
namespace {

namespace fs = std::filesystem;
constexpr int kPixels = kPictureWidth * kPictureHeight;

// The scripted device with a window that learns only what changed.
class TrackingDevice : public ScriptDevice {
 public:
  void Present(const Framebuffer& frame) override {
    ScriptDevice::Present(frame);
    const FrameChange change = shown_.Take(frame);
    const PixelArea& area = change.area;
    for (int y = area.y; y < area.y + area.height; ++y) {
      const uint8_t* from = shown_.Pixels() + y * kPictureWidth + area.x;
      std::copy(from, from + area.width, window_.begin() + y * kPictureWidth + area.x);
    }
    if (change.newColours) colours_ = shown_.Palette();
    ++frames_;
    if (stale_.empty()) stale_ = Staleness(frame);
  }

  int Frames() const { return frames_; }
  // What the window showed wrong at the first frame it went stale; empty
  // while it showed every frame as it was.
  const std::string& FirstStale() const { return stale_; }

 private:
  std::string Staleness(const Framebuffer& frame) const {
    if (colours_ != frame.Palette()) return "frame " + std::to_string(frames_) + ": the colours";
    if (std::equal(window_.begin(), window_.end(), frame.Pixels())) return "";
    int left = kPictureWidth, top = kPictureHeight, right = -1, bottom = -1, count = 0;
    for (int i = 0; i < kPixels; ++i) {
      if (window_[i] == frame.Pixels()[i]) continue;
      const int x = i % kPictureWidth, y = i / kPictureWidth;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      ++count;
    }
    if (count == 0) return "";
    std::ostringstream said;
    said << "frame " << frames_ << ": " << count << " pixels stale in x " << left << " … " << right
         << ", y " << top << " … " << bottom;
    return said.str();
  }

  PresentedFrame shown_;
  std::vector<uint8_t> window_ = std::vector<uint8_t>(kPixels);
  std::array<PaletteEntry, 16> colours_{};
  int frames_ = 0;
  std::string stale_;
};

// The main menu's "Beenden" ends the run: the random trainee leaves it alone
// while the menu stands, so that one run goes far. Its button is rows 21 and
// 22, columns 8 to 18.
bool MenuStands(const Framebuffer& frame) {
  return test::TextOf(frame, 22, 9, 20).find("Beenden") != std::string::npos ||
         test::TextOf(frame, 21, 9, 20).find("Beenden") != std::string::npos;
}
bool OnEndButton(int x, int y) {
  return x < 19 * 8 && y >= 20 * 16 && y < 22 * 16;
}

// A trainee who presses, clicks, drags, scrolls and types at random and lets
// the screens stand for anything from a moment to an hour.
class RandomTrainee {
 public:
  RandomTrainee(TrackingDevice& device, uint32_t seed, int steps)
      : device_(device), random_(seed), stepsLeft_(steps) {}

  void Begin() {
    device_.Wait(0.5).Call([this](const Framebuffer& frame) { Step(frame); });
  }
  int StepsLeft() const { return stepsLeft_; }
  const std::set<std::string>& Seen() const { return seen_; }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  void Step(const Framebuffer& frame) {
    for (int r = 1; r <= 30; ++r) seen_.insert(test::RowOf(frame, r));
    const bool menu = MenuStands(frame);
    static const std::vector<std::string> kKeys = {
        "a",     "b",    "c",     "d",      "e",        "f",         "g",      "h",  "i",    "j",
        "k",     "l",    "m",     "n",      "o",        "p",         "q",      "r",  "s",    "t",
        "u",     "v",    "w",     "x",      "y",        "z",         "1",      "2",  "3",    "4",
        "5",     "9",    "Enter", "Escape", "Tab",      "Backspace", "Space",  "Up", "Down", "Left",
        "Right", "Home", "End",   "PageUp", "PageDown", "Insert",    "Delete", "F1", "A",    "O"};
    static const std::vector<std::string> kWords = {"Vertrag", "Mark", "Kauf", "zz", "0101"};
    const int kind = Below(100);
    if (kind < 50) {
      std::string key = kKeys[Below(static_cast<int>(kKeys.size()))];
      if (menu && key == "b") key = "s";
      device_.KeyByName(key);
    } else if (kind < 56) {
      device_.Type(kWords[Below(static_cast<int>(kWords.size()))]);
    } else if (kind < 86) {
      int x = Below(kPictureWidth), y = Below(kPictureHeight);
      if (menu && OnEndButton(x, y)) x += 19 * 8;
      device_.Click(x, y, Below(8) == 0 ? 2 : 1);
    } else if (kind < 92) {
      // A drag: pressed in one place, let go in another.
      device_.Move(Below(kPictureWidth), Below(kPictureHeight)).Press().Wait(0.2);
      int x = Below(kPictureWidth), y = Below(kPictureHeight);
      if (menu && OnEndButton(x, y)) x += 19 * 8;
      device_.Move(x, y).Release();
    } else {
      device_.Wheel(Below(7) - 3);
    }
    static const double kWaits[] = {0.005, 0.05, 0.2, 0.4, 0.7, 1.1, 2.2, 3.5, 5.5};
    const int wait = Below(200);
    device_.Wait(wait == 0 ? 3600.0 : wait == 1 ? 61.0 : kWaits[wait % std::size(kWaits)]);
    if (--stepsLeft_ > 0) device_.Call([this](const Framebuffer& f) { Step(f); });
  }

  TrackingDevice& device_;
  std::mt19937 random_;
  int stepsLeft_;
  std::set<std::string> seen_;
};

// Every other lesson, topic and complex gets a name that begins with "▒│":
// of all glyphs only the code page's line and block characters reach a
// cell's last row, so a list scrolled over them changes that row by text
// alone, with nothing else drawn in it.
void MarkNames(const test::TempDir& dir) {
  for (const char* name : {"lektion.dat", "themen.dat", "komplex.dat"}) {
    std::istringstream entries(test::ReadFileBytes(dir.File(name)).value());
    std::string marked;
    int line = 0;
    for (std::string text; std::getline(entries, text); ++line) {
      // Three lines an entry: the name, the key, the mark.
      if (line % 6 == 0) text = "\xB1\xB3" + text;
      marked += text + "\n";
    }
    test::WriteFileBytes(dir.File(name), marked);
  }
}

bool SeenAny(const std::set<std::string>& seen, const std::string& text) {
  return std::any_of(seen.begin(), seen.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// Thousands of random inputs through the menus, quizzes, the exam, the
// statistics, the settings and the picker, on fresh runs of the program
// whenever one ends: every frame reaches the window whole.
TEST(ScreenTracking, AWindowThatLearnsOnlyWhatChangedShowsEveryFrameOfARandomRun) {
  test::TempDir dir;
  fs::copy(DRILL_BUILT_COURSE, dir.Path(), fs::copy_options::recursive);
  MarkNames(dir);
  std::set<std::string> seen;
  int frames = 0, runs = 0;
  // Seed 9's trainee also answers a question right at the second try, which
  // the first three, at random, miss.
  for (const uint32_t seed : {1u, 2u, 3u, 9u}) {
    int steps = 1500;
    while (steps > 0) {
      TrackingDevice device;
      device.SetSeed(seed * 1000 + static_cast<uint32_t>(runs));
      RandomTrainee trainee(device, seed * 7919 + static_cast<uint32_t>(runs), steps);
      trainee.Begin();
      ProgramState state(device, dir.Prefix());
      RunProgram(state, "");
      ++runs;
      frames += device.Frames();
      ASSERT_EQ(device.FirstStale(), "") << "run " << runs << ", seed " << seed;
      seen.insert(trainee.Seen().begin(), trainee.Seen().end());
      steps = trainee.StepsLeft() - 1;
    }
  }
  EXPECT_GT(frames, 10000);
  // It went through the screens it should.
  for (const char* text : {"Sie haben die Frage nun richtig beantwortet!", "Erläuterung",
                           "Lernstand nach einzelnen Lektionen", "Bitte geben Sie den Suchbegriff",
                           "Wollen Sie den Lernstand löschen?", "Prüfungssimulation", "▒│"}) {
    EXPECT_TRUE(SeenAny(seen, text)) << text;
  }
}

}  // namespace
}  // namespace drill
