#include "Import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "Files.h"
#include "MoodleXml.h"
#include "base/Cp437.h"
#include "data/QuestionBank.h"
#include "data/SafeFile.h"

namespace drill::bank {
namespace {

// What a record holds, as `check` counts it.
constexpr size_t kTextLines = QuestionRecord::kTextLines;
constexpr size_t kAnswers = QuestionRecord::kAnswerSlots;
constexpr size_t kAnswerLines = QuestionRecord::kAnswerLines;
constexpr size_t kLineWidth = QuestionRecord::kLineWidth;  // question lines, an answer's first
constexpr size_t kContinuationWidth = 70;                  // an answer's other lines
// The quiz shows the answers in rows 16 to 26, one empty row between two.
constexpr size_t kAnswerRows = 11;
constexpr size_t kNameWidth = 50;
// Codes: two digits each for complex, lesson and topic, four for the question.
constexpr int kMostEntries = 99;
constexpr int kMostQuestions = 9999;
// What the course can hold: the bank's questions, the lessons that have a
// lesson file, the entries of a catalogue.
constexpr size_t kMostCourseQuestions = QuestionBank::kMaxQuestions;
constexpr size_t kMostLessons = 41;
constexpr size_t kMostCatalogueEntries = 301;
// The explanation panel's lines.
constexpr size_t kExplanationLines = 8;
constexpr size_t kExplanationWidth = 70;
// How much of an answer names it before its feedback.
constexpr size_t kAnswerStartWidth = 30;
// A GIFT blank stands in the text where the missing word goes.
constexpr const char* kGap = "_____";

// A feedback text of a quiz program, with the line it stands on.
struct Feedback {
  std::string text;
  int line = 0;
};

struct RawAnswer {
  bool right = false;
  std::string text;
  Feedback feedback;  // shown by a quiz program to one who chose the answer
};

struct RawQuestion {
  int line = 0;
  std::string text;
  std::vector<RawAnswer> answers;
  Feedback general;  // shown to everyone after the question: the explanation
};

// A question left out, with the reason.
struct Refusal {
  std::string reason;
};

std::string Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(start, end - start + 1));
}

// Runs of blanks, tabs and line ends become one blank.
std::string OneLine(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : ch;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

size_t Characters(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) NextUtf8(text, pos);
  return count;
}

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

// Each line of the text (a Moodle text keeps its line breaks) wrapped as Wrap does.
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

// The first character that code page 437 lacks.
void CheckCharacters(const std::string& text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t ch = NextUtf8(text, pos);
    if (ch == '\n' || (ch != 0 && UnicodeToCp437(ch))) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    throw Refusal{"das Zeichen »" + text.substr(at, pos - at) + "« (" + code +
                  ") gibt es in Codepage 437 nicht"};
  }
}

// The question as a record holds it, or the reason it does not fit.
SourceQuestion Fit(const RawQuestion& raw) {
  if (raw.text.empty()) throw Refusal{"die Frage hat keinen Text"};
  if (raw.answers.empty()) throw Refusal{"die Frage hat keine Antworten"};
  if (raw.answers.size() > kAnswers) {
    throw Refusal{std::to_string(raw.answers.size()) + " Antworten, höchstens " +
                  std::to_string(kAnswers)};
  }
  if (std::none_of(raw.answers.begin(), raw.answers.end(),
                   [](const RawAnswer& a) { return a.right; })) {
    throw Refusal{"keine Antwort ist richtig"};
  }
  SourceQuestion q;
  CheckCharacters(raw.text);
  q.text = WrapLines(raw.text, kLineWidth, kLineWidth);
  if (q.text.size() > kTextLines) {
    throw Refusal{"der Fragetext braucht " + std::to_string(q.text.size()) + " Zeilen, höchstens " +
                  std::to_string(kTextLines)};
  }
  size_t rows = raw.answers.size() - 1;
  for (const RawAnswer& a : raw.answers) {
    if (a.text.empty()) throw Refusal{"eine Antwort ist leer"};
    CheckCharacters(a.text);
    SourceAnswer answer;
    answer.right = a.right;
    answer.lines = Wrap(a.text, kLineWidth, kContinuationWidth);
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
  return q;
}

// --- the explanation from the feedback ---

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
std::vector<std::string> ExplanationLines(const std::string& text, size_t room) {
  CheckCharacters(text);
  std::vector<std::string> lines = WrapLines(text, kExplanationWidth, kExplanationWidth);
  if (lines.size() > room) {
    throw Refusal{"sie braucht " + std::to_string(lines.size()) + " Zeilen, die Erläuterung hat " +
                  (room == kExplanationLines ? "" : "noch ") + std::to_string(room)};
  }
  return lines;
}

// A warning at the line of the feedback that is left out.
using Warner = std::function<void(int line, const std::string& what)>;

// The general feedback first, then "Zu »answer«: feedback" for each answer
// with one, as long as it fits the panel's eight lines.
std::vector<std::string> FeedbackExplanation(const RawQuestion& raw, const Warner& warn) {
  std::vector<std::string> lines;
  if (!raw.general.text.empty()) {
    try {
      lines = ExplanationLines(raw.general.text, kExplanationLines);
    } catch (const Refusal& refusal) {
      warn(raw.general.line, "die allgemeine Rückmeldung wird ausgelassen: " + refusal.reason);
    }
  }
  for (const RawAnswer& a : raw.answers) {
    if (a.feedback.text.empty()) continue;
    const std::string start = AnswerStart(a.text);
    try {
      const auto more = ExplanationLines("Zu »" + start + "«: " + a.feedback.text,
                                         kExplanationLines - lines.size());
      lines.insert(lines.end(), more.begin(), more.end());
    } catch (const Refusal& refusal) {
      warn(a.feedback.line,
           "die Rückmeldung zu »" + start + "« wird ausgelassen: " + refusal.reason);
    }
  }
  return lines;
}

// --- the course's structure from the categories ---

struct Category {
  std::vector<std::string> names;  // complex, lesson, topic
  int line = 0;
};

class CourseMaker {
 public:
  CourseMaker(const std::string& file, std::vector<Problem>& problems)
      : file_(file), problems_(problems) {}

  void Add(const RawQuestion& raw, const Category& category) {
    try {
      SourceQuestion q = Fit(raw);
      q.code = CodeFor(category);
      q.place = {file_, raw.line};
      q.explanation =
          FeedbackExplanation(raw, [this](int line, const std::string& what) { Warn(line, what); });
      course_.questions.push_back(std::move(q));
    } catch (const Refusal& refusal) {
      LeaveOut(raw.line, refusal.reason);
    }
  }
  void LeaveOut(int line, const std::string& reason) {
    problems_.push_back({{file_, line}, true, "Frage ausgelassen: " + reason});
  }
  void Error(int line, const std::string& what) {
    problems_.push_back({{file_, line}, true, what});
  }
  void Warn(int line, const std::string& what) {
    problems_.push_back({{file_, line}, false, what});
  }
  Course Take() { return std::move(course_); }

 private:
  struct Topic {
    int number = 0, questions = 0;
  };
  struct Lesson {
    int number = 0;
    size_t entry = 0;
    std::map<std::string, Topic> topics;
  };
  struct Complex {
    int number = 0;
    std::map<std::string, Lesson> lessons;
  };

  static std::string Digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
  }
  static std::string Key(const std::string& prefix) {
    return prefix + std::string(QuestionRecord::kIndexCodeWidth - prefix.size(), 'x');
  }
  static SourceEntry Entry(const std::string& name, const std::string& prefix) {
    SourceEntry e;
    e.name = name;
    e.key = Key(prefix);
    return e;
  }

  // Why the course cannot take one more question of the category, if it cannot.
  std::optional<std::string> Full(const Category& category) const {
    const auto& n = category.names;
    if (course_.questions.size() >= kMostCourseQuestions) {
      return "der Kurs hat schon " + std::to_string(kMostCourseQuestions) + " Fragen";
    }
    const auto complex = complexes_.find(n[0]);
    const bool newComplex = complex == complexes_.end();
    const bool newLesson = newComplex || !complex->second.lessons.count(n[1]);
    const bool newTopic = newLesson || !complex->second.lessons.at(n[1]).topics.count(n[2]);
    if (newComplex && course_.complexes.size() >= kMostCatalogueEntries) {
      return "der Kurs hat schon " + std::to_string(kMostCatalogueEntries) + " Komplexe";
    }
    if (newLesson && course_.lessons.size() >= kMostLessons) {
      return "der Kurs hat schon " + std::to_string(kMostLessons) + " Lektionen";
    }
    if (newTopic && course_.topics.size() >= kMostCatalogueEntries) {
      return "der Kurs hat schon " + std::to_string(kMostCatalogueEntries) + " Themen";
    }
    return std::nullopt;
  }

  std::string CodeFor(const Category& category) {
    if (const auto full = Full(category)) throw Refusal{*full};
    const auto& n = category.names;
    auto [complex, newComplex] = complexes_.try_emplace(n[0]);
    if (newComplex) complex->second.number = static_cast<int>(complexes_.size());
    auto [lesson, newLesson] = complex->second.lessons.try_emplace(n[1]);
    if (newLesson) lesson->second.number = static_cast<int>(complex->second.lessons.size());
    auto [topic, newTopic] = lesson->second.topics.try_emplace(n[2]);
    if (newTopic) topic->second.number = static_cast<int>(lesson->second.topics.size());
    if (complex->second.number > kMostEntries || lesson->second.number > kMostEntries ||
        topic->second.number > kMostEntries || topic->second.questions >= kMostQuestions) {
      throw Refusal{"mehr als 99 Komplexe, Lektionen oder Themen oder 9999 Fragen in einem Thema"};
    }
    const std::string c = Digits(complex->second.number, 2);
    const std::string l = c + Digits(lesson->second.number, 2);
    const std::string t = l + Digits(topic->second.number, 2);
    if (newComplex) course_.complexes.push_back(Entry(n[0], c));
    if (newLesson) {
      lesson->second.entry = course_.lessons.size();
      course_.lessons.push_back(Entry(n[1], l));
    }
    if (newTopic) {
      course_.topics.push_back(Entry(n[2], t));
      course_.lessons[lesson->second.entry].topics.push_back(Key(t));
    }
    return t + Digits(++topic->second.questions, 4);
  }

  std::string file_;
  std::vector<Problem>& problems_;
  Course course_;
  std::map<std::string, Complex> complexes_;
};

// The three names of a category path; a shorter path repeats its last name.
std::optional<std::string> CategoryNames(const std::string& path, Category& category) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = Trim(path.substr(start, end - start));
    // Moodle's own levels above the teacher's categories.
    const bool context = part == "$course$" || part == "$system$" || part == "$module$" ||
                         part == "$cat1$" || (parts.empty() && part == "top");
    if (!part.empty() && !context) parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) return "die Kategorie hat keinen Namen";
  if (parts.size() > 3) {
    // Deeper levels join the topic's name.
    for (size_t i = 3; i < parts.size(); ++i) parts[2] += " / " + parts[i];
    parts.resize(3);
  }
  while (parts.size() < 3) parts.push_back(parts.back());
  for (const std::string& name : parts) {
    if (Characters(name) > kNameWidth) {
      return "der Name »" + name + "« ist länger als " + std::to_string(kNameWidth) + " Zeichen";
    }
    bool ok = true;
    const std::string converted = Cp437(name, &ok);
    if (!ok) return "der Name »" + name + "« enthält Zeichen, die Codepage 437 nicht hat";
    if (converted.find(',') != std::string::npos || converted[0] == '"') {
      return "der Name »" + name + "« enthält ein Komma oder beginnt mit \"";
    }
  }
  category.names = parts;
  return std::nullopt;
}

// --- GIFT ---

constexpr std::string_view kEscapable = ":~=#{}\\";

// The position of the first `ch` at or after `from` that no backslash escapes.
size_t FindPlain(std::string_view text, char ch, size_t from = 0) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
    } else if (text[i] == ch) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (kEscapable.find(text[i + 1]) != std::string_view::npos) {
        out += text[++i];
        continue;
      }
      if (text[i + 1] == 'n') {
        out += ' ';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return OneLine(out);
}

// A block of lines up to a blank line, with the line it starts on.
struct Block {
  int line = 0;
  std::string text;
};

std::vector<Block> Blocks(std::string_view text, bool gift) {
  std::vector<Block> blocks;
  Block current;
  int number = 0;
  for (std::string_view raw : SplitTextLines(text)) {
    ++number;
    const std::string line = Trim(raw);
    if (gift && line.starts_with("//")) continue;
    if (line.empty() || (gift && line.starts_with("$CATEGORY:"))) {
      if (!current.text.empty()) blocks.push_back(current);
      current = {};
      if (!line.empty()) blocks.push_back({number, line});
      continue;
    }
    if (current.text.empty()) current.line = number;
    current.text += std::string(raw) + "\n";
  }
  if (!current.text.empty()) blocks.push_back(current);
  return blocks;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The line of the character at `offset` of a block's text.
int LineAt(const Block& block, size_t offset) {
  const std::string_view before = std::string_view(block.text).substr(0, offset);
  return block.line + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

// Where the general feedback "####" begins between the braces, or npos.
size_t GeneralFeedbackStart(std::string_view inside) {
  for (size_t at = FindPlain(inside, '#'); at != std::string_view::npos;
       at = FindPlain(inside, '#', at + 1)) {
    if (inside.substr(at, 4) == "####") return at;
  }
  return std::string_view::npos;
}

// The answers between the braces of a multiple-choice question, with their
// feedback texts; `at` is where the text between the braces starts in the block.
std::vector<RawAnswer> GiftAnswers(std::string_view inside, const Block& block, size_t at) {
  std::vector<RawAnswer> answers;
  bool wrongSeen = false;
  size_t i = 0;
  while (i < inside.size() && inside[i] != '=' && inside[i] != '~') {
    if (inside[i] == '\\') ++i;
    ++i;
  }
  while (i < inside.size()) {
    const char marker = inside[i++];
    size_t end = i;
    while (end < inside.size() && inside[end] != '=' && inside[end] != '~') {
      if (inside[end] == '\\') ++end;
      ++end;
    }
    const size_t bodyStart = i;
    std::string_view body = inside.substr(i, std::min(end, inside.size()) - i);
    i = end;
    RawAnswer answer;
    answer.right = marker == '=';
    wrongSeen = wrongSeen || marker == '~';
    size_t skipped = 0;
    if (body.starts_with('%')) {
      const size_t close = body.find('%', 1);
      if (close == std::string_view::npos) throw Refusal{"ein Gewicht ohne schließendes %"};
      const std::string weight(body.substr(1, close - 1));
      char* rest = nullptr;
      const double value = std::strtod(weight.c_str(), &rest);
      if (weight.empty() || *rest != '\0')
        throw Refusal{"das Gewicht %" + weight + "% ist keine Zahl"};
      answer.right = value > 0;
      body.remove_prefix(close + 1);
      skipped = close + 1;
    }
    const size_t hash = FindPlain(body, '#');
    if (hash != std::string_view::npos) {
      answer.feedback = {Unescape(body.substr(hash + 1)),
                         LineAt(block, at + bodyStart + skipped + hash)};
      body = body.substr(0, hash);
    }
    answer.text = Unescape(body);
    answers.push_back(std::move(answer));
  }
  if (!wrongSeen) throw Refusal{"eine Kurzantwortfrage (nur Antworten mit =)"};
  return answers;
}

// The kind of a GIFT question that is not multiple choice, or nullopt.
std::optional<std::string> OtherKind(const std::string& inside) {
  const std::string bare = Upper(Trim(inside.substr(0, FindPlain(inside, '#'))));
  if (Trim(inside).empty()) return "eine Freitextfrage";
  if (Trim(inside)[0] == '#') return "eine numerische Frage";
  if (bare == "T" || bare == "F" || bare == "TRUE" || bare == "FALSE") {
    return "eine Wahr-Falsch-Frage";
  }
  for (size_t at = FindPlain(inside, '-'); at != std::string::npos;
       at = FindPlain(inside, '-', at + 1)) {
    if (at + 1 < inside.size() && inside[at + 1] == '>') return "eine Zuordnungsfrage";
  }
  return std::nullopt;
}

RawQuestion GiftQuestion(const Block& block) {
  std::string_view text = block.text;
  RawQuestion raw;
  raw.line = block.line;
  std::string_view rest = text;
  const size_t lead = rest.find_first_not_of(" \t\r\n");
  rest.remove_prefix(lead == std::string_view::npos ? rest.size() : lead);
  if (rest.starts_with("::")) {  // the title is the question's name in a quiz program
    const size_t close = rest.find("::", 2);
    if (close == std::string_view::npos) throw Refusal{"der Titel endet nicht mit ::"};
    rest.remove_prefix(close + 2);
  }
  const size_t open = FindPlain(rest, '{');
  if (open == std::string_view::npos) throw Refusal{"keine Antworten in { }"};
  const size_t close = FindPlain(rest, '}', open);
  if (close == std::string_view::npos) throw Refusal{"die Antworten enden nicht mit }"};
  std::string before = Trim(rest.substr(0, open));
  for (const char* format : {"[plain]", "[moodle]", "[markdown]", "[html]"}) {
    if (before.starts_with(format)) before = before.substr(std::string_view(format).size());
  }
  const size_t at = static_cast<size_t>(rest.data() - text.data()) + open + 1;
  std::string_view inside = rest.substr(open + 1, close - open - 1);
  if (const auto kind = OtherKind(std::string(inside))) {
    throw Refusal{*kind + " passt nicht in den Kurs"};
  }
  if (const size_t general = GeneralFeedbackStart(inside); general != std::string_view::npos) {
    raw.general = {Unescape(inside.substr(general + 4)), LineAt(block, at + general)};
    inside = inside.substr(0, general);
  }
  const std::string after = Unescape(rest.substr(close + 1));
  raw.text = Unescape(before);
  if (!after.empty()) raw.text += std::string(raw.text.empty() ? "" : " ") + kGap + " " + after;
  raw.answers = GiftAnswers(inside, block, at);
  return raw;
}

void ImportGift(std::string_view text, const std::string& name, CourseMaker& maker) {
  Category category{{name, name, name}, 0};
  bool usable = true;
  for (const Block& block : Blocks(text, true)) {
    if (block.text.starts_with("$CATEGORY:")) {
      Category next;
      next.line = block.line;
      const auto trouble = CategoryNames(block.text.substr(10), next);
      usable = !trouble;
      if (trouble) {
        maker.Warn(block.line, *trouble + "; ihre Fragen werden ausgelassen");
      } else {
        category = next;
      }
      continue;
    }
    try {
      const RawQuestion raw = GiftQuestion(block);
      if (usable) {
        maker.Add(raw, category);
      } else {
        maker.LeaveOut(block.line, "ihre Kategorie ist unbrauchbar");
      }
    } catch (const Refusal& refusal) {
      maker.LeaveOut(block.line, refusal.reason);
    }
  }
}

// --- Moodle XML ---

RawQuestion RawOf(const XmlQuestion& q) {
  RawQuestion raw;
  raw.line = q.line;
  raw.text = q.text;
  raw.general = {q.general.text, q.general.line};
  for (const XmlAnswer& a : q.answers) {
    raw.answers.push_back({a.right, a.text, {a.feedback.text, a.feedback.line}});
  }
  return raw;
}

void ImportMoodle(std::string_view text, const std::string& name, CourseMaker& maker) {
  const XmlQuiz quiz = ReadMoodleXml(text);
  if (!quiz.fault.empty()) return maker.Error(quiz.faultLine, quiz.fault);
  Category category{{name, name, name}, 0};
  bool usable = true;
  for (const XmlQuestion& q : quiz.questions) {
    if (q.isCategory) {
      Category next;
      next.line = q.line;
      const auto trouble = CategoryNames(q.category, next);
      usable = !trouble;
      if (trouble) {
        maker.Warn(q.line, *trouble + "; ihre Fragen werden ausgelassen");
      } else {
        category = next;
      }
    } else if (!q.refusal.empty()) {
      maker.LeaveOut(q.line, q.refusal);
    } else if (!usable) {
      maker.LeaveOut(q.line, "ihre Kategorie ist unbrauchbar");
    } else {
      maker.Add(RawOf(q), category);
    }
  }
}

// --- Aiken ---

bool IsOption(const std::string& line) {
  return line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' &&
         (line[1] == '.' || line[1] == ')') && line[2] == ' ';
}

RawQuestion AikenQuestion(const Block& block) {
  RawQuestion raw;
  raw.line = block.line;
  std::string text, letters;
  std::vector<char> options;
  for (std::string_view part : SplitTextLines(block.text)) {
    const std::string line = Trim(part);
    if (line.starts_with("ANSWER:")) {
      if (!letters.empty()) throw Refusal{"zwei Zeilen ANSWER:"};
      letters = Upper(line.substr(7));
    } else if (IsOption(line)) {
      options.push_back(line[0]);
      raw.answers.push_back({false, OneLine(line.substr(3)), {}});
    } else if (raw.answers.empty()) {
      text += line + " ";
    } else {
      throw Refusal{"nach den Antworten steht eine Zeile, die keine Antwort ist: " + line};
    }
  }
  if (letters.empty()) throw Refusal{"die Zeile ANSWER: fehlt"};
  for (const char letter : letters) {
    if (letter == ' ' || letter == ',') continue;
    const auto found = std::find(options.begin(), options.end(), letter);
    if (found == options.end())
      throw Refusal{std::string("ANSWER: nennt ") + letter + ", eine Antwort, die es nicht gibt"};
    raw.answers[found - options.begin()].right = true;
  }
  raw.text = OneLine(text);
  return raw;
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

}  // namespace

bool IsAiken(std::string_view text) {
  for (std::string_view line : SplitTextLines(text)) {
    if (Trim(line).starts_with("ANSWER:")) return true;
  }
  return false;
}

Course ImportQuestions(std::string_view text, const std::string& file, const std::string& name,
                       std::vector<Problem>& problems) {
  CourseMaker maker(file, problems);
  text = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
  if (IsMoodleXml(text)) {
    ImportMoodle(text, name, maker);
  } else if (IsAiken(text)) {
    ImportAiken(text, name, maker);
  } else {
    ImportGift(text, name, maker);
  }
  Course course = maker.Take();
  // An imported course is the first edition of a course named after its file.
  course.identity = {
      {name.empty() ? "Importierter Kurs" : name, "1", "", {}}, true, {kIdentitySource, 0}};
  return course;
}

bool WriteImportedCourse(const Course& course, const std::filesystem::path& dir,
                         std::string* error) {
  std::string said;
  const WriteResult made = WriteWholeFolder(dir.string(), [&](const std::string& temporary) {
    const bool written = WriteSource(course, SystemPath(temporary), &said, dir);
    return written ? WriteResult{} : WriteResult{EIO};
  });
  if (made) return true;
  if (error) {
    if (!said.empty()) {
      *error = said;
    } else if (made.error == ENOTEMPTY || made.error == EEXIST) {
      *error = "der Ordner " + dir.string() + " ist nicht leer; »import« schreibt einen neuen Kurs";
    } else {
      *error = "der Ordner " + dir.string() + " kann nicht angelegt werden: " + made.Reason();
    }
  }
  return false;
}

}  // namespace drill::bank
