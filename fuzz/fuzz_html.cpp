// The HTML-to-text conversion of GIFT and Moodle XML: whatever comes in, the
// text is as the record's wrapping expects it, valid UTF-8 where the HTML was.
#include "FuzzSupport.h"
#include "Html.h"
#include "base/Cp437.h"

namespace {

bool ValidUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    if (drill::NextUtf8(text, pos) == 0xFFFD && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

// Blanks and breaks as the reader sees them: none at the ends, no two in a
// row, none beside a break, and no tab or carriage return left.
bool TidySpacing(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == ' ' || text.back() == ' ' || text.front() == '\n' || text.back() == '\n')
    return false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const char a = text[i], b = text[i + 1];
    if ((a == ' ' || a == '\n') && (b == ' ' || b == '\n')) return false;
  }
  return text.find_first_of("\t\r") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view html = drill::fuzz::Text(data, size);
  bool picture = false;
  const std::string text = drill::bank::PlainText(html, &picture);
  drill::fuzz::Expect(picture == drill::bank::HoldsPicture(html), "a picture is noticed");
  drill::fuzz::Expect(TidySpacing(text), "blanks and breaks are tidy");
  if (ValidUtf8(html)) drill::fuzz::Expect(ValidUtf8(text), "valid UTF-8 stays valid");
  drill::fuzz::Expect(drill::bank::MarkdownText(html).size() <= html.size(),
                      "markdown loses only its emphasis");
  return 0;
}
