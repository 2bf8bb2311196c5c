// Moodle XML for a build without pugixml (the Windows build: Debian has none
// for mingw). A Moodle file is still recognised, and refused with a reason
// that says what to do, instead of being read as GIFT.
#include "MoodleXml.h"

namespace drill::bank {

bool IsMoodleXml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  return text.starts_with("<?xml") || text.starts_with("<quiz");
}

XmlQuiz ReadMoodleXml(std::string_view) {
  XmlQuiz quiz;
  quiz.fault =
      "diese Fassung von drill-bank liest kein Moodle-XML; bitte unter Linux "
      "importieren oder die Fragen als GIFT exportieren";
  quiz.faultLine = 1;
  return quiz;
}

}  // namespace drill::bank
