#include "app/Startup.h"

#include "base/Cp437.h"
#include "data/Journal.h"
#include "data/SaveReport.h"
#include "platform/QuitSignals.h"

namespace drill {
namespace {

// Paths are file-system bytes (UTF-8 here), not screen text: a message that
// names one goes to the device as UTF-8 directly, so no character is lost.
void ErrorWithPath(ProgramState& state, std::string_view before, const std::string& path,
                   std::string_view after) {
  state.screen.GetDevice().ErrorLine(std::string(before) + FullPath(path) + std::string(after));
}

}  // namespace

std::string NormalizeCommandTail(std::string_view tail) {
  const size_t start = tail.find_first_not_of(' ');
  std::string result(start == std::string_view::npos ? std::string_view() : tail.substr(start));
  // Only a–z: the letters of the switches; any other byte stays as typed.
  for (char& ch : result) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return result;
}

CommandSwitch ParseCommandTail(std::string_view tail) {
  const std::string normal = NormalizeCommandTail(tail);
  if (normal == "/INFO") return CommandSwitch::kInfo;
  if (normal == "/INDEX") return CommandSwitch::kIndex;
  return CommandSwitch::kNone;
}

bool CountBank(ProgramState& state) {
  const BankSize size = CountQuestions(state.data.bank);
  if (size.records - 1 > QuestionBank::kMaxQuestions) {
    ErrorWithPath(state, "Die Fragendatei ", BankPath(state.data.bank),
                  " enthält " + std::to_string(size.records - 1) +
                      " Fragen; verwendet werden nur die ersten " +
                      std::to_string(QuestionBank::kMaxQuestions) + ".");
  }
  return size.readable;
}

int ReportUnreadableBank(ProgramState& state) {
  ErrorWithPath(state, "Die Fragendatei ", BankPath(state.data.bank),
                " fehlt oder ist nicht lesbar.");
  return 1;
}

void WriteAboutText(ScreenServices& screen) {
  static constexpr const char* kLines[] = {
      "         Dieses Programm wurde von",
      "              drill-Entwicklerteam",
      "                    und",
      "              der Ausbildungswerkstatt",
      "                geschrieben.",
      "Ein Übungsprogramm für kaufmännische Auszubildende.",
      "",
      "",
      "Version 1.01, 16.5.1994",
  };
  for (const char* line : kLines) screen.ConsoleLine(Cp437(line));
}

int MakeIndex(ProgramState& state) {
  state.screen.Beep();
  if (const IndexWrite written = WriteIndex(state.data.bank, state.data.files); !written) {
    ErrorWithPath(state, "Der Index ", IndexPath(state.data.bank),
                  " konnte nicht geschrieben werden (" + written.failure + ").");
    return 1;
  }
  state.screen.TextMode();
  state.screen.ConsoleLine(Cp437("Index ist erstellt worden."));
  return 0;
}

void SetUpScreen(ProgramState& state) {
  ScreenServices& screen = state.screen;
  screen.OpenGraphics();
  screen.ResetPalette();
  screen.SetPalette(0, 0x323232);  // red, green, blue 50 of 63
  screen.SetTextColour(8);
  screen.FillBox(0, 0, 640, 480, state.ui.colours.ShadowColour);
}

void PlayIntro(ProgramState& state) {
  for (int i = 0; i <= 320; ++i) state.screen.Box(i, i, 640 - i, 480 - i, 8);
}

void FinishInterruptedSave(ProgramState& state) {
  std::string failed, said;
  const WriteResult finished =
      FinishChange(state.data.PathOf(kJournalFile), state.data.files, &failed, &said);
  if (!said.empty()) state.screen.GetDevice().ErrorLine(said);
  if (!finished && !failed.empty()) {
    // Part of its files may be new already: the journal stays for the next try.
    ErrorWithPath(state, "Die unterbrochene Speicherung lässt sich nicht abschließen: ", failed,
                  " (" + finished.Reason() + "); bis dahin wird nichts gespeichert.");
  }
  RemoveLeftovers(state.data);
}

void StartNormalRun(ProgramState& state) {
  state.StartTime = state.screen.ElapsedSeconds();
  SetUpScreen(state);
  PlayIntro(state);
  state.screen.SeedFromClock();
}

}  // namespace drill
