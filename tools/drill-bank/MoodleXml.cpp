#include "MoodleXml.h"

#include <pugixml.hpp>

#include <algorithm>

#include "Html.h"
#include "ImportTasks.h"
#include "ImportText.h"

namespace drill::bank {
namespace {

// Full credit, as the platform writes it ("100", "100.0000000").
constexpr double kFullCredit = 99.9999;

// Line numbers of byte offsets.
class Lines {
 public:
  explicit Lines(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') ends_.push_back(i);
    }
  }
  int At(ptrdiff_t offset) const {
    if (offset < 0) return 0;
    return 1 + static_cast<int>(
                   std::lower_bound(ends_.begin(), ends_.end(), static_cast<size_t>(offset)) -
                   ends_.begin());
  }

 private:
  std::vector<size_t> ends_;
};

// Every text and CDATA piece of the <text> child, as the file holds them.
std::string RawText(const pugi::xml_node& holder) {
  std::string text;
  for (const pugi::xml_node& piece : holder.child("text").children()) {
    if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) {
      text += piece.value();
    }
  }
  return text;
}

// A plain text: its new lines are breaks, its runs of blanks one blank, none
// at the ends or around a break.
std::string PlainLines(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = OneLine(text.substr(start, end - start));
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return out;
}

// The text of an element with a format and a <text> child, as plain text;
// `picture` is set by a picture in it or a file attached to it.
std::string TextOf(const pugi::xml_node& holder, bool* picture) {
  if (holder.child("file")) *picture = true;
  const std::string format = holder.attribute("format").as_string("html");
  const std::string raw = RawText(holder);
  if (format == "plain_text") return PlainLines(raw);
  if (format == "markdown") {
    if (HoldsPicture(raw)) *picture = true;
    return MarkdownText(PlainLines(raw));
  }
  if (format == "moodle_auto_format") {
    // Its line ends are breaks, and it may hold HTML too.
    std::string html;
    for (const char ch : raw) html += ch == '\n' ? std::string("<br>") : std::string(1, ch);
    return PlainText(html, picture);
  }
  return PlainText(raw, picture);
}

XmlText FeedbackOf(const pugi::xml_node& holder, const Lines& lines, bool* picture) {
  if (!holder) return {};
  return {TextOf(holder, picture), lines.At(holder.offset_debug())};
}

// Moodle 1.9 kept a question's picture in elements of its own.
bool HasOldPicture(const pugi::xml_node& node) {
  return !OneLine(node.child_value("image")).empty() || node.child("image_base64");
}

// A single-answer question counts only the answers of full credit as right:
// one of 50 % is a wrong choice there, which the platform scores in part.
// A multiple-answer question counts every answer of positive credit.
bool RightAnswer(double fraction, bool single) {
  return single ? fraction >= kFullCredit : fraction > 0;
}

void ReadAnswers(const pugi::xml_node& node, const Lines& lines, bool single, bool* picture,
                 XmlQuestion& q) {
  for (const pugi::xml_node& a : node.children("answer")) {
    XmlAnswer answer;
    answer.right = RightAnswer(a.attribute("fraction").as_double(0), single);
    answer.text = TextOf(a, picture);
    std::replace(answer.text.begin(), answer.text.end(), '\n', ' ');
    answer.feedback = FeedbackOf(a.child("feedback"), lines, picture);
    q.answers.push_back(std::move(answer));
  }
}

// <single> holds "true" or "1" for a single answer, as the platform writes it;
// without it a question has one.
bool SingleAnswer(const pugi::xml_node& node) {
  const pugi::xml_node single = node.child("single");
  if (!single) return true;
  const std::string value = OneLine(single.child_value());
  return value == "true" || value == "1";
}

// A true/false question is two answers, "richtig" and "falsch", in that order.
void ReadTrueFalse(XmlQuestion& q) {
  std::vector<XmlAnswer> answers(2);
  answers[0].text = "richtig";
  answers[1].text = "falsch";
  for (const XmlAnswer& a : q.answers) {
    const std::string said = OneLine(a.text);
    if (said != "true" && said != "false") {
      q.refusal = "eine Wahr-Falsch-Frage mit der Antwort »" + said + "« statt true oder false";
      return;
    }
    XmlAnswer& into = answers[said == "true" ? 0 : 1];
    into.right = a.right;
    into.feedback = a.feedback;
  }
  q.answers = std::move(answers);
}

void ReadChoices(const pugi::xml_node& node, const Lines& lines, bool trueFalse, XmlQuestion& q) {
  bool picture = HasOldPicture(node);
  q.text = TextOf(node.child("questiontext"), &picture);
  q.general = FeedbackOf(node.child("generalfeedback"), lines, &picture);
  ReadAnswers(node, lines, trueFalse || SingleAnswer(node), &picture, q);
  if (trueFalse) ReadTrueFalse(q);
  if (picture) q.refusal = "die Frage enthält ein Bild";
}

// The first answer of full credit, or a Refusal.
pugi::xml_node FullAnswer(const pugi::xml_node& node) {
  for (const pugi::xml_node& a : node.children("answer")) {
    if (a.attribute("fraction").as_double(0) >= kFullCredit) return a;
  }
  throw Refusal{"keine Antwort hat die volle Punktzahl"};
}

// The unit of multiplier 1, or "".
std::string UnitOf(const pugi::xml_node& node) {
  for (const pugi::xml_node& unit : node.child("units").children("unit")) {
    if (OneLine(unit.child_value("multiplier")) == "1")
      return OneLine(unit.child_value("unit_name"));
  }
  return "";
}

void ReadNumerical(const pugi::xml_node& node, bool* picture, RawQuestion& raw) {
  const pugi::xml_node answer = FullAnswer(node);
  const std::string value = OneLine(TextOf(answer, picture));
  if (value == "*") throw Refusal{"die numerische Frage nimmt jede Antwort"};
  MakeNumerical(raw, value, OneLine(answer.child_value("tolerance")), UnitOf(node));
}

// The values of a calculated question, from its dataset definitions.
std::vector<Dataset> DatasetsOf(const pugi::xml_node& node) {
  std::vector<Dataset> datasets;
  for (const pugi::xml_node& d : node.child("dataset_definitions").children("dataset_definition")) {
    Dataset dataset;
    dataset.name = OneLine(d.child("name").child_value("text"));
    dataset.minimum = OneLine(d.child("minimum").child_value("text"));
    dataset.maximum = OneLine(d.child("maximum").child_value("text"));
    dataset.decimals = d.child("decimals").child("text").text().as_int(1);
    datasets.push_back(std::move(dataset));
  }
  return datasets;
}

// The result's places: the decimals the question asks for ("correctanswerformat"
// 1), else two; a nominal tolerance stays one, a relative is the rounding's.
void ReadCalculated(const pugi::xml_node& node, bool* picture, RawQuestion& raw) {
  const pugi::xml_node answer = FullAnswer(node);
  const bool decimals = OneLine(answer.child_value("correctanswerformat")) != "2";
  const int places = decimals ? answer.child("correctanswerlength").text().as_int(2) : 2;
  const bool nominal = OneLine(answer.child_value("tolerancetype")) == "2";
  MakeCalculated(raw, OneLine(TextOf(answer, picture)), DatasetsOf(node), places,
                 nominal ? OneLine(answer.child_value("tolerance")) : "", UnitOf(node));
}

void ReadMatching(const pugi::xml_node& node, bool* picture, RawQuestion& raw) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> spare;
  for (const pugi::xml_node& sub : node.children("subquestion")) {
    const std::string statement = OneLine(TextOf(sub, picture));
    const std::string option = OneLine(sub.child("answer").child_value("text"));
    if (statement.empty()) {
      spare.push_back(option);
    } else {
      pairs.emplace_back(statement, option);
    }
  }
  MakeMatching(raw, pairs, spare);
}

// The steps in the order of their fractions (1, 2, …), as written when equal.
void ReadOrdering(const pugi::xml_node& node, bool* picture, RawQuestion& raw) {
  std::vector<std::pair<double, std::string>> steps;
  for (const pugi::xml_node& a : node.children("answer")) {
    steps.emplace_back(a.attribute("fraction").as_double(0), OneLine(TextOf(a, picture)));
  }
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  for (auto& step : steps) texts.push_back(std::move(step.second));
  MakeOrdering(raw, texts);
}

// A task of the file: its text and feedback as a question's, its own lines by its type.
void ReadTask(const pugi::xml_node& node, const Lines& lines, const std::string& type,
              XmlQuestion& q) {
  bool picture = HasOldPicture(node);
  q.text = TextOf(node.child("questiontext"), &picture);
  q.general = FeedbackOf(node.child("generalfeedback"), lines, &picture);
  RawQuestion raw;
  try {
    if (type == "numerical") {
      ReadNumerical(node, &picture, raw);
    } else if (type == "match") {
      ReadMatching(node, &picture, raw);
    } else if (type == "ordering") {
      ReadOrdering(node, &picture, raw);
    } else {
      ReadCalculated(node, &picture, raw);
    }
  } catch (const Refusal& refusal) {
    q.refusal = refusal.reason;
    return;
  }
  q.kind = raw.kind;
  q.taskLines = raw.taskLines;
  if (picture) q.refusal = "die Frage enthält ein Bild";
}

XmlQuestion QuestionOf(const pugi::xml_node& node, const Lines& lines) {
  XmlQuestion q;
  q.line = lines.At(node.offset_debug());
  const std::string type = node.attribute("type").as_string();
  if (type == "category") {
    q.isCategory = true;
    q.category = PlainLines(RawText(node.child("category")));
  } else if (type == "multichoice" || type == "truefalse") {
    ReadChoices(node, lines, type == "truefalse", q);
  } else if (type == "numerical" || type == "calculated" || type == "calculatedsimple" ||
             type == "match" || type == "ordering") {
    ReadTask(node, lines, type, q);
  } else {
    q.refusal = "eine Frage vom Typ »" + (type.empty() ? std::string("?") : type) +
                "« passt nicht in den Kurs";
  }
  return q;
}

// pugixml's reasons, in the words of the tool.
std::string ParseFault(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_file_not_found:
    case pugi::status_io_error:
      return "die Datei ist nicht lesbar";
    case pugi::status_out_of_memory:
      return "zu wenig Speicher";
    case pugi::status_unrecognized_tag:
      return "ein Tag, das nicht lesbar ist";
    case pugi::status_bad_pi:
      return "eine fehlerhafte Verarbeitungsanweisung (<?…?>)";
    case pugi::status_bad_comment:
      return "ein fehlerhafter Kommentar (<!--…-->)";
    case pugi::status_bad_cdata:
      return "ein fehlerhafter CDATA-Abschnitt";
    case pugi::status_bad_doctype:
      return "eine fehlerhafte Dokumenttyp-Angabe";
    case pugi::status_bad_pcdata:
      return "ein fehlerhafter Text";
    case pugi::status_bad_start_element:
      return "ein fehlerhaftes öffnendes Tag";
    case pugi::status_bad_attribute:
      return "ein fehlerhaftes Attribut";
    case pugi::status_bad_end_element:
      return "ein fehlerhaftes schließendes Tag";
    case pugi::status_end_element_mismatch:
      return "ein schließendes Tag passt nicht zum öffnenden";
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element:
      return "die Datei hat kein Element";
    default:
      return "die Datei ist fehlerhaft";
  }
}

}  // namespace

bool IsMoodleXml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  return text.starts_with("<?xml") || text.starts_with("<quiz");
}

XmlQuiz ReadMoodleXml(std::string_view text) {
  XmlQuiz quiz;
  const Lines lines(text);
  pugi::xml_document document;
  // The import has read the file as UTF-8 already, whatever its declaration says.
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    quiz.fault = "kein gültiges XML: " + ParseFault(parsed.status);
    quiz.faultLine = lines.At(parsed.offset);
    return quiz;
  }
  const pugi::xml_node root = document.child("quiz");
  if (!root) {
    quiz.fault = "keine Moodle-XML-Datei: das Element <quiz> fehlt";
    quiz.faultLine = lines.At(document.first_child().offset_debug());
    return quiz;
  }
  for (const pugi::xml_node& node : root.children("question")) {
    quiz.questions.push_back(QuestionOf(node, lines));
  }
  return quiz;
}

}  // namespace drill::bank
