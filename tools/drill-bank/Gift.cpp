#include "Gift.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "Html.h"
#include "ImportTasks.h"
#include "ImportText.h"

namespace drill::bank {
namespace {

constexpr std::string_view kEscapable = ":~=#{}\\";
// A GIFT blank stands in the text where the missing word goes.
constexpr const char* kGap = "_____";
// Full credit: a weight of 100 %.
constexpr double kFullCredit = 100;

// How a text is written: GIFT's markers, or "auto" without one, where a text
// with tags is HTML, as the platform reads it.
enum class Format { kAuto, kPlain, kHtml, kMarkdown };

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

// The format marker at the start of a text, removed from it; else `inherited`.
Format TakeFormat(std::string_view& text, Format inherited) {
  const size_t lead = text.find_first_not_of(" \t\r\n");
  if (lead == std::string_view::npos) return inherited;
  const std::string_view rest = text.substr(lead);
  static constexpr std::pair<std::string_view, Format> kMarkers[] = {
      {"[plain]", Format::kPlain},
      {"[html]", Format::kHtml},
      {"[moodle]", Format::kHtml},
      {"[markdown]", Format::kMarkdown}};
  for (const auto& [marker, format] : kMarkers) {
    if (rest.starts_with(marker)) {
      text = rest.substr(marker.size());
      return format;
    }
  }
  return inherited;
}

// The escapes resolved; the file's own line ends and blanks are one blank,
// "\n" is a line break, given as `lineBreak`.
std::string Unescape(std::string_view text, std::string_view lineBreak) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\\' && i + 1 < text.size()) {
      if (kEscapable.find(text[i + 1]) != std::string_view::npos) {
        out += text[++i];
        continue;
      }
      if (text[i + 1] == 'n') {
        out += lineBreak;
        ++i;
        continue;
      }
    }
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : ch;
  }
  return out;
}

// A plain text's lines, each without blanks at its ends; no empty ones.
std::string TidyLines(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return out;
}

// A text of the question as plain text; `picture` is set by a picture in it.
std::string TextOf(std::string_view raw, Format inherited, bool& picture) {
  const Format format = TakeFormat(raw, inherited);
  const std::string plain = Unescape(raw, "\n");
  if (format == Format::kHtml || (format == Format::kAuto && HoldsTags(plain))) {
    return PlainText(Unescape(raw, "<br>"), &picture);
  }
  if (HoldsPicture(plain)) picture = true;
  return TidyLines(format == Format::kMarkdown ? MarkdownText(plain) : plain);
}

// An answer's text is one run of words: the record breaks it into lines.
std::string AnswerTextOf(std::string_view raw, Format inherited, bool& picture) {
  std::string text = TextOf(raw, inherited, picture);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The line of the character at `offset` of a block's text.
int LineAt(const Block& block, size_t offset) {
  const std::string_view before = std::string_view(block.text).substr(0, offset);
  return block.line + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

// Where the general feedback "####" begins between the braces, or npos. An
// escaped "\#" is a character of the text and starts none.
size_t GeneralFeedbackStart(std::string_view inside) {
  for (size_t at = FindPlain(inside, '#'); at != std::string_view::npos;
       at = FindPlain(inside, '#', at + 1)) {
    if (inside.substr(at, 4) == "####") return at;
  }
  return std::string_view::npos;
}

// One answer between the braces as written: its marker, weight and text with
// the feedback, and where that text starts in the block.
struct Choice {
  char marker = '=';
  std::optional<double> weight;  // in percent
  std::string_view body;         // the text and "#feedback"
  size_t at = 0;
};

// The answers between the braces, split at their markers; `at` is where the
// text between the braces starts in the block.
std::vector<Choice> Choices(std::string_view inside, size_t at) {
  std::vector<Choice> choices;
  size_t i = 0;
  while (i < inside.size() && inside[i] != '=' && inside[i] != '~') i += inside[i] == '\\' ? 2 : 1;
  while (i < inside.size()) {
    Choice choice;
    choice.marker = inside[i++];
    size_t end = i;
    while (end < inside.size() && inside[end] != '=' && inside[end] != '~') {
      end += inside[end] == '\\' ? 2 : 1;
    }
    end = std::min(end, inside.size());
    choice.body = inside.substr(i, end - i);
    choice.at = at + i;
    if (choice.body.starts_with('%')) {
      const size_t close = choice.body.find('%', 1);
      if (close == std::string_view::npos) throw Refusal{"ein Gewicht ohne schließendes %"};
      const std::string weight(choice.body.substr(1, close - 1));
      char* rest = nullptr;
      const double value = std::strtod(weight.c_str(), &rest);
      if (weight.empty() || *rest != '\0')
        throw Refusal{"das Gewicht %" + weight + "% ist keine Zahl"};
      choice.weight = value;
      choice.body.remove_prefix(close + 1);
      choice.at += close + 1;
    }
    choices.push_back(choice);
    i = end;
  }
  return choices;
}

// Whether a choice's text (its feedback aside) holds "->", as a pair to match does.
bool PairsUp(const Choice& choice) {
  const std::string_view text = choice.body.substr(0, FindPlain(choice.body, '#'));
  return text.find("->") != std::string_view::npos;
}

// Refuses the answers of a question the course cannot hold: pairs to match
// or short answers, which have only "=" answers.
void RefuseOtherKinds(const std::vector<Choice>& choices) {
  const bool anyWrong =
      std::any_of(choices.begin(), choices.end(), [](const Choice& c) { return c.marker == '~'; });
  if (anyWrong) return;
  if (std::any_of(choices.begin(), choices.end(), PairsUp)) {
    throw Refusal{"eine Zuordnungsfrage passt nicht in den Kurs"};
  }
  throw Refusal{"eine Kurzantwortfrage (nur Antworten mit =)"};
}

// A single-answer question (one with a "=" answer) counts only full credit as
// right: an answer of 50 % is wrong there, as a trainee must choose one. In a
// multiple-answer question every positive weight is right; 0 % is wrong in both.
bool RightChoice(const Choice& choice, bool single) {
  if (!choice.weight) return choice.marker == '=';
  return single ? *choice.weight >= kFullCredit : *choice.weight > 0;
}

std::vector<RawAnswer> GiftAnswers(const std::vector<Choice>& choices, const Block& block,
                                   Format format, bool& picture) {
  const bool single =
      std::any_of(choices.begin(), choices.end(), [](const Choice& c) { return c.marker == '='; });
  std::vector<RawAnswer> answers;
  for (const Choice& choice : choices) {
    RawAnswer answer;
    answer.right = RightChoice(choice, single);
    std::string_view body = choice.body;
    const size_t hash = FindPlain(body, '#');
    if (hash != std::string_view::npos) {
      answer.feedback = {TextOf(body.substr(hash + 1), format, picture),
                         LineAt(block, choice.at + hash)};
      body = body.substr(0, hash);
    }
    answer.text = AnswerTextOf(body, format, picture);
    answers.push_back(std::move(answer));
  }
  return answers;
}

// "T", "TRUE", "F" or "FALSE" before the feedback, as true or false.
std::optional<bool> TrueFalseValue(std::string_view inside) {
  const std::string bare = Upper(Trim(inside.substr(0, FindPlain(inside, '#'))));
  if (bare == "T" || bare == "TRUE") return true;
  if (bare == "F" || bare == "FALSE") return false;
  return std::nullopt;
}

// A true/false question as the answers "richtig" and "falsch". Its feedback
// comes as "#for a wrong choice#for the right one", as the platform writes it.
std::vector<RawAnswer> TrueFalseAnswers(std::string_view inside, bool truth, const Block& block,
                                        size_t at, Format format, bool& picture) {
  Feedback wrong, right;
  const size_t first = FindPlain(inside, '#');
  if (first != std::string_view::npos) {
    const size_t second = FindPlain(inside, '#', first + 1);
    const size_t end = second == std::string_view::npos ? inside.size() : second;
    wrong = {TextOf(inside.substr(first + 1, end - first - 1), format, picture),
             LineAt(block, at + first)};
    if (second != std::string_view::npos) {
      right = {TextOf(inside.substr(second + 1), format, picture), LineAt(block, at + second)};
    }
  }
  RawAnswer yes{truth, "richtig", truth ? right : wrong};
  RawAnswer no{!truth, "falsch", truth ? wrong : right};
  return {yes, no};
}

// "{#…}": one answer "V", "V:T" (a tolerance) or "A..B" (a range), or several
// "=V…", of which the first of full credit counts; feedback after "#" is dropped.
void GiftNumerical(RawQuestion& raw, std::string body) {
  if (!body.empty() && body[0] == '=') {
    std::string chosen;
    for (const Choice& choice : Choices(body, 0)) {
      if (choice.marker == '=' && (!choice.weight || *choice.weight >= kFullCredit)) {
        chosen = std::string(choice.body);
        break;
      }
    }
    if (chosen.empty())
      throw Refusal{"keine Antwort der numerischen Frage hat die volle Punktzahl"};
    body = chosen;
  }
  body = Trim(body.substr(0, FindPlain(body, '#')));
  if (const size_t dots = body.find(".."); dots != std::string::npos) {
    return MakeNumericalRange(raw, body.substr(0, dots), body.substr(dots + 2));
  }
  const size_t colon = body.find(':');
  MakeNumerical(raw, body.substr(0, colon),
                colon == std::string::npos ? "" : body.substr(colon + 1), "");
}

// Pairs "=a -> b" alone: a matching task.
bool IsMatching(const std::vector<Choice>& choices) {
  return !choices.empty() && std::all_of(choices.begin(), choices.end(), [](const Choice& c) {
    return c.marker == '=' && PairsUp(c);
  });
}

// Each pair's statement with its option; a pair without a statement adds an
// option that none names.
void GiftMatching(RawQuestion& raw, const std::vector<Choice>& choices, Format format) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> spare;
  for (const Choice& choice : choices) {
    const std::string_view body = choice.body.substr(0, FindPlain(choice.body, '#'));
    const size_t arrow = body.find("->");
    const std::string statement = AnswerTextOf(body.substr(0, arrow), format, raw.picture);
    const std::string option = AnswerTextOf(body.substr(arrow + 2), format, raw.picture);
    if (statement.empty()) {
      spare.push_back(option);
    } else {
      pairs.emplace_back(statement, option);
    }
  }
  MakeMatching(raw, pairs, spare);
}

RawQuestion GiftQuestion(const Block& block) {
  const std::string_view text = block.text;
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
  std::string_view before = rest.substr(0, open);
  const Format format = TakeFormat(before, Format::kAuto);
  const size_t at = static_cast<size_t>(rest.data() - text.data()) + open + 1;
  std::string_view inside = rest.substr(open + 1, close - open - 1);
  const std::string_view after = rest.substr(close + 1);
  if (Trim(inside).empty()) throw Refusal{"eine Freitextfrage passt nicht in den Kurs"};
  const bool numerical = Trim(inside)[0] == '#';
  if (const size_t general = GeneralFeedbackStart(inside); general != std::string_view::npos) {
    raw.general = {TextOf(inside.substr(general + 4), format, raw.picture),
                   LineAt(block, at + general)};
    inside = inside.substr(0, general);
  }
  // A text after the answers makes them a gap in it, blanks around it as written.
  const bool gap = !Trim(after).empty();
  raw.text =
      TextOf(std::string(before) + (gap ? kGap + std::string(after) : ""), format, raw.picture);
  if (numerical) {
    GiftNumerical(raw, Trim(inside).substr(1));
    return raw;
  }
  if (const auto truth = TrueFalseValue(inside)) {
    raw.answers = TrueFalseAnswers(inside, *truth, block, at, format, raw.picture);
    return raw;
  }
  const std::vector<Choice> choices = Choices(inside, at);
  if (IsMatching(choices)) {
    GiftMatching(raw, choices, format);
    return raw;
  }
  RefuseOtherKinds(choices);
  raw.answers = GiftAnswers(choices, block, format, raw.picture);
  return raw;
}

}  // namespace

void ImportGift(std::string_view text, const std::string& name, CourseMaker& maker) {
  Category category{{name, name, name}, 0};
  bool usable = true;
  for (const Block& block : Blocks(text, true)) {
    if (block.text.starts_with("$CATEGORY:")) {
      Category next;
      next.line = block.line;
      const auto trouble = CategoryNames(block.text.substr(10), next, maker.Transliterated());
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

}  // namespace drill::bank
