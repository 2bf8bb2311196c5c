#include "Fitting.h"

#include <algorithm>
#include <cstdio>

#include "CourseLimits.h"
#include "ImportText.h"
#include "base/Cp437.h"
#include "data/Task.h"

namespace drill::bank {
namespace {

constexpr size_t kTextLines = QuestionRecord::kTextLines;
constexpr size_t kAnswers = QuestionRecord::kAnswerSlots;
constexpr size_t kAnswerLines = 1 + kMaxContinuationLines;
constexpr size_t kLineWidth = kMaxLineWidth;  // question lines, an answer's first
constexpr size_t kContinuationWidth = kMaxContinuationWidth;
constexpr size_t kAnswerRows = kMaxAnswerRows;
constexpr size_t kExplanationLines = kMaxExplanationLines;
constexpr size_t kExplanationWidth = kMaxExplanationWidth;
// How much of an answer names it before its feedback.
constexpr size_t kAnswerStartWidth = 30;

// The text in lines of at most `first`, then `rest` characters, broken at blanks.
std::vector<std::string> Wrap(const std::string& text, size_t first, size_t rest) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && Characters(line) + 1 + Characters(word) > (lines.empty() ? first : rest)) {
      lines.push_back(line);
      line.clear();
    }
    // Measured against the line it lands on: a continuation line is narrower.
    if (Characters(word) > (lines.empty() ? first : rest))
      throw Refusal{"das Wort »" + word + "« ist länger als eine Zeile"};
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Each line of the text (a text with breaks keeps them) wrapped as Wrap does.
std::vector<std::string> WrapLines(const std::string& text, size_t first, size_t rest) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const auto wrapped = Wrap(text.substr(start, end - start), lines.empty() ? first : rest, rest);
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    start = end + 1;
  }
  return lines;
}

// The first character that code page 437 lacks, and has no stand-in for, or
// a control code.
void CheckCharacters(const std::string& text) {
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\n') {  // printable ASCII: in the code page
      ++pos;
      continue;
    }
    const size_t at = pos;
    const char32_t ch = NextUtf8(text, pos);
    // A control code shows as one of the PC's symbols, or as nothing: it is
    // debris of an export, never a character the teacher wrote.
    const bool control = ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0);
    if (!control && UnicodeToCp437(ch)) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    if (control) throw Refusal{std::string("ein Steuerzeichen (") + code + ") steht im Text"};
    throw Refusal{"das Zeichen »" + text.substr(at, pos - at) + "« (" + code +
                  ") gibt es in Codepage 437 nicht"};
  }
}

// The text in code page 437's characters, or a Refusal.
std::string Typeset(const std::string& text, int& transliterated) {
  std::string set = Transliterate(text, transliterated);
  CheckCharacters(set);
  return set;
}

void CheckAnswers(const RawQuestion& raw) {
  if (raw.answers.empty()) throw Refusal{"die Frage hat keine Antworten"};
  if (raw.answers.size() == 1) throw Refusal{"die Frage hat nur eine Antwort"};
  if (raw.answers.size() > kAnswers) {
    throw Refusal{std::to_string(raw.answers.size()) + " Antworten, höchstens " +
                  std::to_string(kAnswers)};
  }
  if (std::none_of(raw.answers.begin(), raw.answers.end(),
                   [](const RawAnswer& a) { return a.right; })) {
    throw Refusal{"keine Antwort ist richtig"};
  }
}

// The first words of an answer, to name it before its feedback.
std::string AnswerStart(const std::string& text) {
  if (Characters(text) <= kAnswerStartWidth) return text;
  std::string start;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find(' ', from);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(from, end - from);
    if (Characters(start) + 1 + Characters(word) > kAnswerStartWidth - 3) break;
    start += (start.empty() ? "" : " ") + word;
    from = end + 1;
  }
  return (start.empty() ? text.substr(0, kAnswerStartWidth - 3) : start) + "...";
}

// The feedback in the explanation's lines, or why it cannot be there.
std::vector<std::string> ExplanationLines(const std::string& text, size_t room,
                                          int& transliterated) {
  int count = 0;
  const std::string set = Typeset(text, count);
  std::vector<std::string> lines = WrapLines(set, kExplanationWidth, kExplanationWidth);
  if (lines.size() > room) {
    throw Refusal{"sie braucht " + std::to_string(lines.size()) + " Zeilen, die Erläuterung hat " +
                  (room == kExplanationLines ? "" : "noch ") + std::to_string(room)};
  }
  transliterated += count;
  return lines;
}

// So many variants of an imported calculation are computed before it comes in.
constexpr int kImportVariants = 200;

// A task: its text wrapped, its lines in code page 437 and read by the rules of
// its kind; the first fault is the reason it is left out.
SourceQuestion FitTask(const RawQuestion& raw, const std::string& text, int& transliterated) {
  int count = 0;
  SourceQuestion q;
  q.kind = raw.kind;
  q.text = WrapLines(text, kLineWidth, kLineWidth);
  if (q.text.size() > kTextLines) {
    throw Refusal{"der Text braucht " + std::to_string(q.text.size()) + " Zeilen, höchstens " +
                  std::to_string(kTextLines)};
  }
  std::vector<std::string> lines;
  for (const std::string& line : raw.taskLines) {
    q.taskLines.push_back(Typeset(line, count));
    lines.push_back(Cp437(q.taskLines.back()));
  }
  std::vector<TaskFault> faults;
  const auto task = ParseTask(*TaskKindOf(raw.kind), lines, faults);
  if (!task) throw Refusal{faults.front().message};
  if (const std::string fault = CheckVariants(*task, kImportVariants); !fault.empty()) {
    throw Refusal{fault};
  }
  transliterated += count;
  return q;
}

}  // namespace

SourceQuestion Fit(const RawQuestion& raw, int& transliterated) {
  // A picture first: without it the question is a riddle, whatever else fits.
  if (raw.picture) throw Refusal{"die Frage enthält ein Bild"};
  int count = 0;
  // Emptiness is judged after the stand-ins: a text of non-breaking spaces is none.
  const std::string text = Typeset(raw.text, count);
  if (text.empty()) throw Refusal{"die Frage hat keinen Text"};
  if (!raw.kind.empty()) {
    SourceQuestion task = FitTask(raw, text, count);
    transliterated += count;
    return task;
  }
  CheckAnswers(raw);
  SourceQuestion q;
  q.text = WrapLines(text, kLineWidth, kLineWidth);
  if (q.text.size() > kTextLines) {
    throw Refusal{"der Fragetext braucht " + std::to_string(q.text.size()) + " Zeilen, höchstens " +
                  std::to_string(kTextLines)};
  }
  size_t rows = raw.answers.size() - 1;
  for (const RawAnswer& a : raw.answers) {
    const std::string answerText = Typeset(a.text, count);
    if (answerText.empty()) throw Refusal{"eine Antwort ist leer"};
    SourceAnswer answer;
    answer.right = a.right;
    answer.lines = Wrap(answerText, kLineWidth, kContinuationWidth);
    if (answer.lines.size() > kAnswerLines) {
      throw Refusal{"eine Antwort braucht " + std::to_string(answer.lines.size()) +
                    " Zeilen, höchstens " + std::to_string(kAnswerLines)};
    }
    rows += answer.lines.size();
    q.answers.push_back(std::move(answer));
  }
  if (rows > kAnswerRows) {
    throw Refusal{"die Antworten brauchen mit den Leerzeilen " + std::to_string(rows) +
                  " Zeilen, der Bildschirm hat " + std::to_string(kAnswerRows)};
  }
  transliterated += count;
  return q;
}

std::vector<std::string> FeedbackExplanation(const RawQuestion& raw, const Warner& warn,
                                             int& transliterated) {
  std::vector<std::string> lines;
  if (!raw.general.text.empty()) {
    try {
      lines = ExplanationLines(raw.general.text, kExplanationLines, transliterated);
    } catch (const Refusal& refusal) {
      warn(raw.general.line, "die allgemeine Rückmeldung wird ausgelassen: " + refusal.reason);
    }
  }
  for (const RawAnswer& a : raw.answers) {
    int count = 0;
    if (Transliterate(a.feedback.text, count).empty()) continue;
    const std::string start = AnswerStart(Transliterate(a.text, count));
    try {
      const auto more = ExplanationLines("Zu »" + start + "«: " + a.feedback.text,
                                         kExplanationLines - lines.size(), transliterated);
      lines.insert(lines.end(), more.begin(), more.end());
    } catch (const Refusal& refusal) {
      warn(a.feedback.line,
           "die Rückmeldung zu »" + start + "« wird ausgelassen: " + refusal.reason);
    }
  }
  return lines;
}

}  // namespace drill::bank
