// Starting and watching real processes for the tests and benchmarks that run
// the finished program in a window: child processes with their output, a
// virtual X display, a throw-away data folder. POSIX only; no X11 here.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drill::realwindow {

// Seconds on the steady clock.
double Now();

// A variable to set for a child, or to remove from its environment (no value).
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// A child process whose stdout and stderr are collected. It is killed when the
// handle goes, so a failed test leaves nothing running.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // False (with the reason in `error`) when the process could not be started.
  bool Start(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
             const std::string& folder, std::string* error);
  ~Child();

  // A signal the child starts with, blocked and pending: it arrives as soon as
  // the program unblocks it, before it has done anything else.
  void StartWithPendingSignal(int signal) { pendingSignal_ = signal; }
  void Signal(int signal) const;

  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !status_; }
  // The exit status (128 + signal for a killed process), waiting at most the
  // given time; nullopt when it still runs.
  std::optional<int> WaitExit(double seconds);
  // Waits for a whole line of stderr (or stdout) that starts with the prefix.
  std::optional<std::string> WaitForLine(bool fromStderr, const std::string& prefix,
                                         double seconds);
  void Kill();

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  // Reads what the child wrote, waiting up to the time for something to come.
  void Collect(double seconds);
  void Reap(bool block);

  pid_t pid_ = -1;
  int pendingSignal_ = 0;
  int outFd_ = -1, errFd_ = -1;
  std::optional<int> status_;
  std::string out_, err_;
};

// A private X server (Xvfb) on a display of its own choosing.
class VirtualDisplay {
 public:
  static bool Installed();
  // False (with the reason) when the server did not come up.
  bool Start(int width, int height, std::string* error);
  const std::string& Name() const { return name_; }  // ":N"
  pid_t ServerPid() const { return server_.Pid(); }

 private:
  Child server_;
  std::string name_;
};

// A folder in /tmp, removed with everything in it when the handle goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  // A question bank of the given number of blank records.
  bool WriteBlankBank(int records) const;

 private:
  std::string path_;
};

}  // namespace drill::realwindow
