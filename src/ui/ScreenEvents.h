// The learning data's events on the screen: every line goes to stderr, a failed
// save stands as a panel for 2 seconds, the rebuild of the learning list shows
// its progress box. Once the run is ending, only the lines are told.
#pragma once

#include "data/DataEvents.h"
#include "ui/Ui.h"

namespace drill {

class ScreenEvents : public DataEvents {
 public:
  explicit ScreenEvents(Ui& ui) : ui_(ui) {}

  void Notice(std::string_view utf8) override;
  // The panel covers what was drawn before; every caller draws its screen anew.
  void WriteFailed(const std::string& path, const std::string& line) override;
  void SaveUnfinished(const std::string& path, const std::string& line) override;
  void RebuildBegun(ProgressStyle style) override;
  void RebuildProgress(ProgressStyle style, int question, int count) override;
  void NothingSelected() override;

 private:
  // The failed-save panel: the file's name, then what became of the save.
  void ShowSaveFailure(const std::string& path, const std::string& line, std::string_view after);

  Ui& ui_;
};

}  // namespace drill
