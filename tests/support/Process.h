// Runs a program or a piece of a test in a child process under a time limit, so
// that a hang fails the test instead of blocking it, and measures the child's
// peak memory.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace drill::test {

struct Finished {
  int status = -1;         // the exit status, or 128 + the signal that ended it
  bool timedOut = false;   // killed at the time limit
  long peakKilobytes = 0;  // ru_maxrss of wait4: an upper bound, as it includes
                           // what the child had of this process before its exec
  std::string out, err;
};

// Runs `args` (the program first) with `input` on stdin and LC_ALL=C, so that
// the system's reasons read the same everywhere.
Finished RunTool(const std::vector<std::string>& args, const std::string& input = "",
                 std::chrono::seconds limit = std::chrono::seconds(30));

// Runs `body` in a forked child; its result is the exit status.
Finished RunInChild(const std::function<int()>& body,
                    std::chrono::seconds limit = std::chrono::seconds(30));

}  // namespace drill::test
