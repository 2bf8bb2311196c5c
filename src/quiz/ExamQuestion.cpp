// The exam's questions: one try each, no praise, no solution, no "Info", and
// the time left counting down on the free row above the question.
#include <cmath>
#include <string>

#include "base/Cp437.h"
#include "data/QuestionBank.h"
#include "quiz/AnswerCheck.h"
#include "quiz/ExamScreens.h"
#include "quiz/Presentation.h"
#include "quiz/Selection.h"
#include "quiz/TaskView.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/Panel.h"

namespace drill {
namespace {

constexpr int kTextColour = 8;
constexpr int kStatusRow = 1, kStatusColumn = 3, kClockColumn = 62;
constexpr size_t kStatusWidth = 20;
// What a wait returns besides a button's number.
constexpr int kTimedOut = -1, kRunEnding = -2;

constexpr Panel kQuitPanel{10, 7, 70, 14};
constexpr int kQuitColumn = 12, kQuitRow1 = 9, kQuitRow2 = 10;
enum class QuitChoice { kNone, kYes, kNo };
constexpr NamedButton<QuitChoice> kQuitButtons[] = {
    {QuitChoice::kYes, {12, 12, 22, 13}, "Ja", "j"},
    {QuitChoice::kNo, {25, 12, 35, 13}, "Nein", "n"},
};

// One exam under way on the screen.
class ExamScreen {
 public:
  ExamScreen(Ui& ui, LearningData& data, ExamRun& run) : ui_(ui), data_(data), run_(run) {}

  // Asks question `index`; false when the exam ends with it (time up or Quit).
  bool Ask(size_t index) {
    index_ = index;
    QuestionBank& bank = data_.bank;
    LoadQuestion(bank, run_.questions[index]);
    task_ = {};
    if (const Task* task = CurrentTask(data_, run_.questions[index])) {
      task_ = ShowingOf(*task, TaskSeed(ui_.screen));
    } else {
      PrepareAnswers(bank, ui_.screen);
    }
    Draw();
    for (;;) {
      const int chosen = Wait(0);
      if (chosen == kTimedOut || chosen == kRunEnding) return End(chosen);
      if (chosen == Frame().ok) {
        Record();
        return true;
      }
      if (chosen == Frame().quit) {
        const int decided = ConfirmQuit();
        if (decided != 0) return End(decided);
        Draw();
      } else if (task_.task) {
        TypeIntoTask(ui_, task_, taskView_, chosen);
      } else if (const int k = view_.AnswerOf(chosen); k != 0) {
        ToggleMark(ui_, bank, view_, k);
      }
    }
  }

 private:
  // The exam ends before its last question: `why` is kTimedOut, or any other
  // value for an end the trainee chose or a run that ends.
  bool End(int why) {
    if (why == kTimedOut) {
      run_.timeUp = true;
    } else {
      run_.endedEarly = true;
    }
    return false;
  }

  const FrameButtons& Frame() const { return task_.task ? taskView_.frame : view_.frame; }

  void Draw() {
    if (task_.task) {
      taskView_ = ShowTask(ui_, data_.bank, task_);
    } else {
      view_ = ShowQuestion(ui_, data_.bank);
    }
    // One try and no help: the frame's "Info" is not offered.
    HideButton(ui_, Frame().info);
    shown_ = -1;
    DrawStatus();
  }

  int SecondsLeft() {
    const double left = run_.deadline - ui_.screen.ElapsedSeconds();
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left));
  }

  void DrawStatus() {
    const int left = SecondsLeft();
    if (left == shown_) return;
    shown_ = left;
    ScreenServices& s = ui_.screen;
    s.SetTextColour(kTextColour);
    s.PrintAt(kStatusRow, kStatusColumn,
              PaddedText("Frage " + std::to_string(index_ + 1) + " von " +
                             std::to_string(run_.questions.size()),
                         kStatusWidth));
    s.PrintAt(kStatusRow, kClockColumn, "Restzeit " + ExamClock(left));
  }

  // The wait of a question: a button's number, kTimedOut when the time is up
  // or kRunEnding; the countdown shows every second on the way.
  int Wait(int escapeButton) {
    ScreenServices& s = ui_.screen;
    for (;;) {
      DrawStatus();
      const double now = s.ElapsedSeconds(), left = run_.deadline - now;
      if (left <= 0) return kTimedOut;
      const double toTick = std::fmod(left, 1.0);
      const int chosen =
          WaitForChoice(ui_, {.until = now + (toTick > 0 ? toTick : 1.0)}, escapeButton);
      if (s.ShuttingDown()) return kRunEnding;
      if (chosen != 0) return chosen;
    }
  }

  void Record() {
    const bool right = task_.task ? TaskAnswerRight(task_) : AnswerIsRight(data_.bank);
    run_.answers.push_back({run_.questions[index_], right});
    if (!right) run_.mistakes.push_back({run_.questions[index_], data_.bank, task_});
  }

  // "Ja" ends the exam (the value to end it with), "Nein" and Esc go back to
  // the question (0); the time may run out meanwhile.
  int ConfirmQuit() {
    DrawPanel(ui_, kQuitPanel, "", kRaised);
    ScreenServices& s = ui_.screen;
    s.PrintAt(kQuitRow1, kQuitColumn, Cp437("Wollen Sie die Prüfung wirklich beenden?"));
    s.PrintAt(kQuitRow2, kQuitColumn, Cp437("Nicht beantwortete Fragen zählen als falsch."));
    ClearButtons(ui_);
    ButtonNames<QuitChoice> buttons;
    buttons.Draw(ui_, kQuitButtons);
    for (;;) {
      const int chosen = Wait(buttons.NumberOf(QuitChoice::kNo));
      if (chosen == kTimedOut || chosen == kRunEnding) return chosen;
      switch (buttons.Which(chosen, QuitChoice::kNone)) {
        case QuitChoice::kYes:
          return 1;
        case QuitChoice::kNo:
          return 0;
        case QuitChoice::kNone:
          break;
      }
    }
  }

  Ui& ui_;
  LearningData& data_;
  ExamRun& run_;
  ViewButtons view_;  // the buttons of the question as drawn last
  TaskShowing task_;  // the task asked, its task nullptr for a question
  TaskButtons taskView_;
  size_t index_ = 0;
  int shown_ = -1;  // the seconds the countdown shows
};

}  // namespace

void AskExamQuestions(Ui& ui, LearningData& data, ExamRun& run,
                      const std::function<void()>& answered) {
  ExamScreen screen(ui, data, run);
  for (size_t i = 0; i < run.questions.size(); ++i) {
    if (!screen.Ask(i)) return;
    answered();
  }
}

}  // namespace drill
