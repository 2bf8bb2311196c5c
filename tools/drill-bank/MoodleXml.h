// Moodle XML (<quiz> files), the format in which most school question banks
// are exported: its questions read with pugixml, their HTML turned into plain
// text. What the course can hold is decided by the import, which takes these
// questions as it takes GIFT's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drill::bank {

// A text of the file as plain text: line breaks as "\n", with its line.
struct XmlText {
  std::string text;
  int line = 0;
};

struct XmlAnswer {
  bool right = false;  // full credit in a single-answer question, else a positive fraction
  std::string text;
  XmlText feedback;
};

// One <question> of the file: a category, a multiple-choice question (a
// true/false one as the answers "richtig" and "falsch"), or a question the
// course cannot hold, with the reason.
struct XmlQuestion {
  int line = 0;
  bool isCategory = false;
  std::string category;  // the path of a category ("$course$/top/A/B")
  std::string refusal;   // why the question is left out; empty when it is usable
  std::string text;
  std::vector<XmlAnswer> answers;
  XmlText general;  // the general feedback
  // A task ("rechnen", "zuordnung", "reihenfolge") in the course's lines; empty
  // for a multiple-choice question.
  std::string kind;
  std::vector<std::string> taskLines;
};

struct XmlQuiz {
  std::vector<XmlQuestion> questions;
  std::string fault;  // why the file is not one at all, at `faultLine`
  int faultLine = 0;
};

// Whether the text is XML (it begins with "<?xml" or "<quiz", blanks aside).
bool IsMoodleXml(std::string_view text);

XmlQuiz ReadMoodleXml(std::string_view text);

}  // namespace drill::bank
