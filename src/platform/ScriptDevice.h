// A headless device driven by a list of events, for tests and tools. Time is
// virtual: it moves only while the program idles, so a run is repeatable to the
// pixel. When the list is used up, the device asks the program to quit.
#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Device.h"

namespace drill {

class ScriptDevice : public Device {
 public:
  ScriptDevice();

  // --- building the script ---
  // A key as the program reads it: one code-page-437 character, or "\0" + scan code.
  ScriptDevice& Key(std::string key);
  // A key by name ("Enter", "Down", "F1", …) or a single UTF-8 character; false if unknown.
  bool KeyByName(const std::string& name);
  // Every character of a UTF-8 text as a key.
  ScriptDevice& Type(const std::string& utf8);
  ScriptDevice& Move(int x, int y);
  ScriptDevice& Press(int buttons = 1);
  ScriptDevice& Release();
  ScriptDevice& Click(int x, int y, int buttons = 1);
  // Turns the wheel: notches > 0 away from the user (up), < 0 towards the user.
  ScriptDevice& Wheel(int notches);
  ScriptDevice& Wait(double seconds);
  // Runs when the script reaches it, with the frame the program has drawn so far.
  ScriptDevice& Call(std::function<void(const Framebuffer&)> action);

  // Asks for a checkpoint, as a hidden browser tab does (from a Call).
  void RequestCheckpoint() { checkpoint_ = true; }

  void SetStartTime(LocalTime start) { start_ = start; }
  void SetSeed(uint32_t seed) { seed_ = seed; }
  bool Finished() const { return events_.empty() && waitLeft_ <= 0; }
  int PresentCount() const { return presents_; }
  // The frame as the program last showed it (nullptr before the first).
  const Framebuffer* LastFrame() const { return frame_; }
  bool PointerVisible() const { return pointerVisible_; }
  int Beeps() const { return beeps_; }
  const std::vector<std::string>& Console() const { return console_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  // --- Device ---
  void Present(const Framebuffer& frame) override;
  std::string PollKey() override;
  MouseState ReadMouse() override;
  void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
  double Monotonic() override { return now_; }
  LocalTime Now() override;
  void WaitEvent(double timeoutSeconds) override;
  void Sleep(double seconds) override { Advance(seconds > 0 ? seconds : 0); }
  bool QuitRequested() override { return quit_; }
  bool TakeCheckpointRequest() override { return std::exchange(checkpoint_, false); }
  void Beep() override { ++beeps_; }
  uint32_t RandomSeed(uint32_t) override { return seed_; }
  void ConsoleLine(std::string_view utf8) override { console_.emplace_back(utf8); }
  void ErrorLine(std::string_view utf8) override { errors_.emplace_back(utf8); }

 private:
  struct Event {
    // kType: the keys of `key`, one code-page-437 character after another
    // from `typed` on, so that a long text is one event, not one a key.
    enum class Kind { kKey, kType, kMove, kButtons, kWheel, kWait, kCall };
    Kind kind = Kind::kKey;
    std::string key;
    size_t typed = 0;
    int x = 0, y = 0, buttons = 0;
    double seconds = 0;
    std::function<void(const Framebuffer&)> action;
  };

  void Advance(double seconds) { now_ += seconds; }

  std::deque<Event> events_;
  std::deque<std::string> keys_;
  MouseState mouse_;
  double now_ = 0;
  double waitLeft_ = 0;
  bool quit_ = false;
  bool checkpoint_ = false;
  bool pointerVisible_ = false;
  int presents_ = 0;
  int beeps_ = 0;
  uint32_t seed_ = 1;
  LocalTime start_{10, 0, 0, 0.0, 1, 6, 2026};
  const Framebuffer* frame_ = nullptr;
  std::vector<std::string> console_, errors_;
};

// Reads a script of lines such as "key Enter", "type Hallo", "click 50 440",
// "press", "release", "move 10 20", "wheel -1", "wait 2.5", "shot NAME" and "screen" into
// the device ('#' starts a comment). "shot" and "screen" call back with the
// frame drawn so far. Returns false with a message naming the line on a fault.
struct ScriptActions {
  std::function<void(const std::string& name, const Framebuffer&)> shot;
  std::function<void(const Framebuffer&)> screen;
};
bool ParseScript(ScriptDevice& device, std::istream& in, const ScriptActions& actions,
                 std::string* error);
// The same for a script read whole.
bool ParseScript(ScriptDevice& device, std::string_view script, const ScriptActions& actions,
                 std::string* error);

// The key a name stands for ("Enter" → "\r", "Up" → "\0H", "a" → "a"), if any.
std::optional<std::string> KeyFromName(const std::string& name);

}  // namespace drill
