// What the learning data must show the user. The data layer draws nothing: it
// tells these events, and the program answers them with its panels; a tool or
// a test may only collect the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/SafeFile.h"

namespace drill {

// The list picker shows single lines moving along, the repetition a growing bar.
enum class ProgressStyle { kLines, kBar };

class DataEvents {
 public:
  virtual ~DataEvents() = default;

  // A line for stderr (UTF-8): a warning, or a failure that needs no panel.
  virtual void Notice(std::string_view utf8) = 0;
  // A write that failed; the old file stays. `line` is its stderr line.
  virtual void WriteFailed(const std::string& path, const std::string& line) = 0;
  // A change of several files that failed part way: `path` is not saved, others
  // are new, and the journal that stays finishes the change at the next start.
  virtual void SaveUnfinished(const std::string& path, const std::string& line) {
    WriteFailed(path, line);
  }

  // The rebuild of the learning list: it begins, it has looked at `question` of
  // `count` questions, and it found nothing to ask.
  virtual void RebuildBegun(ProgressStyle /*style*/) {}
  virtual void RebuildProgress(ProgressStyle /*style*/, int /*question*/, int /*count*/) {}
  virtual void NothingSelected() {}
};

// Keeps the lines and shows nothing: the events of tools and of tests that need
// no screen.
class CollectedEvents : public DataEvents {
 public:
  void Notice(std::string_view utf8) override { lines.emplace_back(utf8); }
  void WriteFailed(const std::string& /*path*/, const std::string& line) override {
    lines.push_back(line);
  }

  std::vector<std::string> lines;
};

}  // namespace drill
