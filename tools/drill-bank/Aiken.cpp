#include "Aiken.h"

#include <algorithm>

#include "Files.h"
#include "ImportText.h"

namespace drill::bank {
namespace {

// The text of an answer line ("A) text", "A. text", and "A)text" as the
// platform takes it too), or npos when the line is none.
size_t OptionText(const std::string& line) {
  if (line.size() < 3 || line[0] < 'A' || line[0] > 'Z') return std::string::npos;
  if (line[1] != '.' && line[1] != ')') return std::string::npos;
  if (line[2] == ' ' || line[2] == '\t') return 3;
  // "A.B. …" is a text that starts with letters; only ")" is an answer's mark alone.
  return line[1] == ')' ? 2 : std::string::npos;
}

RawQuestion AikenQuestion(const Block& block) {
  RawQuestion raw;
  raw.line = block.line;
  std::string text, letters;
  std::vector<char> options;
  for (std::string_view part : SplitTextLines(block.text)) {
    const std::string line = Trim(part);
    const size_t option = OptionText(line);
    if (line.starts_with("ANSWER:")) {
      if (!letters.empty()) throw Refusal{"zwei Zeilen ANSWER:"};
      letters = Upper(line.substr(7));
    } else if (option != std::string::npos) {
      options.push_back(line[0]);
      raw.answers.push_back({false, OneLine(line.substr(option)), {}});
    } else if (raw.answers.empty()) {
      text += line + " ";
    } else {
      throw Refusal{"nach den Antworten steht eine Zeile, die keine Antwort ist: " + line};
    }
  }
  if (letters.empty()) throw Refusal{"die Zeile ANSWER: fehlt"};
  for (const char letter : letters) {
    if (letter == ' ' || letter == ',' || letter == '\t') continue;
    const auto found = std::find(options.begin(), options.end(), letter);
    if (found == options.end())
      throw Refusal{std::string("ANSWER: nennt ") + letter + ", eine Antwort, die es nicht gibt"};
    raw.answers[found - options.begin()].right = true;
  }
  raw.text = OneLine(text);
  return raw;
}

}  // namespace

bool IsAiken(std::string_view text) {
  for (std::string_view line : SplitTextLines(text)) {
    if (Trim(line).starts_with("ANSWER:")) return true;
  }
  return false;
}

void ImportAiken(std::string_view text, const std::string& name, CourseMaker& maker) {
  const Category category{{name, name, name}, 0};
  for (const Block& block : Blocks(text, false)) {
    try {
      maker.Add(AikenQuestion(block), category);
    } catch (const Refusal& refusal) {
      maker.LeaveOut(block.line, refusal.reason);
    }
  }
}

}  // namespace drill::bank
