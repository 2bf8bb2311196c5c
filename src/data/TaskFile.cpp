#include "data/TaskFile.h"

#include <algorithm>
#include <charconv>

#include "base/Cp437.h"
#include "data/LearningData.h"
#include "data/SafeFile.h"

namespace drill {
namespace {

constexpr char kHead[] = "DRILL-AUFGABEN 1 ";
// A task has a few dozen lines; so many make a file that is not one.
constexpr int kMostTaskLines = 100;

std::string TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

bool WholeNumber(std::string_view text, int& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc{} && end == text.data() + text.size();
}

// "NUMBER CODE KIND LINES": the code may hold no blank.
bool ReadEntryHead(std::string_view line, StoredTask& task, int& lines) {
  std::vector<std::string_view> words;
  for (size_t at = 0; at <= line.size();) {
    const size_t blank = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, blank - at));
    at = blank + 1;
  }
  if (words.size() != 4 || !WholeNumber(words[0], task.number) || !WholeNumber(words[3], lines)) {
    return false;
  }
  const auto kind = TaskKindOf(words[2]);
  if (!kind || words[1].empty() || lines < 0 || lines > kMostTaskLines) return false;
  task.code = std::string(words[1]);
  task.kind = *kind;
  return true;
}

constexpr char kNoneLine[] = "Keine Aufgaben: ";

// The lines, their CR LF dropped; nothing after the last line end.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  return lines;
}

}  // namespace

std::string TaskFileBytes(const std::vector<StoredTask>& tasks, int questions) {
  std::string bytes = kHead + std::to_string(questions) + "\r\n";
  for (const StoredTask& task : tasks) {
    bytes += std::to_string(task.number) + " " + task.code + " " + TaskWord(task.kind) + " " +
             std::to_string(task.lines.size()) + "\r\n";
    for (const std::string& line : task.lines) bytes += line + "\r\n";
  }
  return bytes;
}

std::optional<std::vector<StoredTask>> ParseTaskFile(std::string_view bytes, int questions,
                                                     std::string* reason) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<StoredTask>> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  const std::vector<std::string_view> lines = Lines(bytes);
  int count = 0;
  if (lines.empty() || !lines[0].starts_with(kHead) ||
      !WholeNumber(lines[0].substr(sizeof kHead - 1), count)) {
    return fail("die erste Zeile ist nicht \"DRILL-AUFGABEN 1 ANZAHL\"");
  }
  if (count != questions) {
    return fail("sie gehört zu einer Fragendatei mit " + std::to_string(count) +
                " Fragen, frage.asc hat " + std::to_string(questions));
  }
  std::vector<StoredTask> tasks;
  for (size_t at = 1; at < lines.size();) {
    StoredTask task;
    int taskLines = 0;
    if (!ReadEntryHead(lines[at], task, taskLines) || task.number < 1 || task.number > questions ||
        (!tasks.empty() && task.number <= tasks.back().number) ||
        at + static_cast<size_t>(taskLines) >= lines.size()) {
      return fail("die Zeile " + std::to_string(at + 1) +
                  " ist kein Kopf \"NUMMER CODE ART ZEILEN\"");
    }
    for (int l = 1; l <= taskLines; ++l) task.lines.push_back(TrimRight(lines[at + l]));
    at += static_cast<size_t>(taskLines) + 1;
    tasks.push_back(std::move(task));
  }
  return tasks;
}

bool RecordIsTask(const QuestionBank& bank) {
  for (int slot = 1; slot <= QuestionRecord::kAnswerSlots; ++slot) {
    const std::string& head = bank.AnswerLines[slot][1];
    if (!head.empty() && head[0] != ' ') return false;
  }
  return true;
}

void LoadTasks(TaskTable& table, const std::string& dataPath, int questions) {
  table = {};
  table.loaded = true;
  const std::string path = FullPath(dataPath + kTaskFileName);
  FileRead read = ReadFile(dataPath + kTaskFileName);
  if (!read.bytes) {
    table.trouble = kNoneLine + std::string("die Datei ") + path + " kann nicht gelesen werden (" +
                    read.Reason() + "); die Aufgaben werden übersprungen.";
    return;
  }
  std::string reason;
  auto stored = ParseTaskFile(*read.bytes, questions, &reason);
  if (!stored) {
    table.trouble = kNoneLine + std::string("die Datei ") + path + " passt nicht (" + reason +
                    "); die Aufgaben werden übersprungen.";
    return;
  }
  for (StoredTask& task : *stored) {
    std::vector<TaskFault> faults;
    if (auto parsed = ParseTask(task.kind, task.lines, faults)) {
      table.tasks.emplace(task.number, std::move(*parsed));
    }
    table.stored.emplace(task.number, std::move(task));
  }
}

const Task* CurrentTask(LearningData& data, int number) {
  if (!RecordIsTask(data.bank)) return nullptr;
  TaskTable& table = data.tasks;
  if (!table.loaded) LoadTasks(table, data.bank.DataPath, data.bank.QuestionCount);
  if (!table.trouble.empty() && !table.told) {
    data.Events().Notice(table.trouble);
    table.told = true;
  }
  const auto stored = table.stored.find(number);
  const auto task = table.tasks.find(number);
  if (stored == table.stored.end() || task == table.tasks.end()) return nullptr;
  if (stored->second.code != TrimRight(data.bank.CurrentIndexCode)) return nullptr;
  return &task->second;
}

bool Askable(LearningData& data, int number) {
  return !RecordIsTask(data.bank) || CurrentTask(data, number) != nullptr;
}

}  // namespace drill
