// The HTML of a quiz program's texts as the plain text of a course: what GIFT
// in its HTML format and Moodle XML both hold. One conversion for both, so that
// a question reads the same whichever way the teacher exported it.
#pragma once

#include <string>
#include <string_view>

namespace drill::bank {

// HTML as plain text: tags dropped; <br>, <p>, list items, table rows and the
// other blocks as one line break ("\n"); table cells apart by a blank; runs of
// blanks as one; entities decoded. `picture` is set by anything HoldsPicture finds.
std::string PlainText(std::string_view html, bool* picture = nullptr);

// Whether the text shows a picture or an embedded page: an <img>, <svg>,
// <iframe>, <object> or <embed>, a file of the platform (@@PLUGINFILE@@), a
// data: URI or a markdown picture ("![…](…)"). The trainer's text screen can
// show none of them, and a question without its picture would be a riddle.
bool HoldsPicture(std::string_view text);

// A markdown text without its emphasis: "**" and a "*" next to a word are
// dropped ("3 * 4" keeps its sign).
std::string MarkdownText(std::string_view text);

// Whether the text holds a tag of HTML ("<p>", "</b>", "<br/>", "<!--"), so
// that a GIFT text without a format marker is read as HTML, as the platform
// does; a word in angle brackets that is no tag ("<Enter>") is none.
bool HoldsTags(std::string_view text);

}  // namespace drill::bank
