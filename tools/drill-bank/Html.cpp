#include "Html.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/Cp437.h"

namespace drill::bank {
namespace {

// The tags that end a line of text: a break and the blocks.
bool BreaksLine(const std::string& tag) {
  static const char* const kBlocks[] = {"br", "p",  "div", "li", "tr",  "h1",      "h2",
                                        "h3", "h4", "h5",  "h6", "ul",  "ol",      "table",
                                        "hr", "dt", "dd",  "dl", "pre", "caption", "blockquote"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks),
                     [&](const char* block) { return tag == block; });
}

// The cells of a row stand apart by a blank, as a reader sees the columns.
bool SeparatesCells(const std::string& tag) {
  return tag == "td" || tag == "th";
}

// The named entities a school's texts use; others stay as written.
const std::map<std::string, char32_t, std::less<>>& NamedEntities() {
  static const std::map<std::string, char32_t, std::less<>> kEntities = {
      {"amp", U'&'},    {"lt", U'<'},       {"gt", U'>'},     {"quot", U'"'},   {"apos", U'\''},
      {"nbsp", U' '},   {"auml", U'ä'},     {"ouml", U'ö'},   {"uuml", U'ü'},   {"Auml", U'Ä'},
      {"Ouml", U'Ö'},   {"Uuml", U'Ü'},     {"szlig", U'ß'},  {"sect", U'§'},   {"laquo", U'«'},
      {"raquo", U'»'},  {"euro", U'€'},     {"ndash", U'–'},  {"mdash", U'—'},  {"hellip", U'…'},
      {"bdquo", U'„'},  {"ldquo", U'“'},    {"rdquo", U'”'},  {"sbquo", U'‚'},  {"lsquo", U'‘'},
      {"rsquo", U'’'},  {"eacute", U'é'},   {"egrave", U'è'}, {"aacute", U'á'}, {"agrave", U'à'},
      {"ccedil", U'ç'}, {"deg", U'°'},      {"plusmn", U'±'}, {"micro", U'µ'},  {"middot", U'·'},
      {"times", U'×'},  {"divide", U'÷'},   {"frac12", U'½'}, {"frac14", U'¼'}, {"sup2", U'²'},
      {"pound", U'£'},  {"yen", U'¥'},      {"cent", U'¢'},   {"para", U'¶'},   {"copy", U'©'},
      {"reg", U'®'},    {"shy", U'\u00AD'}, {"iexcl", U'¡'},  {"iquest", U'¿'}, {"ntilde", U'ñ'},
      {"Ntilde", U'Ñ'}, {"Eacute", U'É'},   {"bull", U'•'},   {"trade", U'™'},  {"lsaquo", U'‹'},
      {"rsaquo", U'›'}, {"minus", U'−'},    {"thinsp", U' '}, {"ensp", U' '},   {"emsp", U' '},
      {"frac34", U'¾'}, {"sup3", U'³'},     {"le", U'≤'},     {"ge", U'≥'},     {"ne", U'≠'},
      {"permil", U'‰'}, {"prime", U'′'},    {"rarr", U'→'},
  };
  return kEntities;
}

// The character of an entity's name ("auml", "#228", "#xE4"), or 0.
char32_t EntityCharacter(std::string_view name) {
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits(name.substr(hex ? 2 : 1));
    if (digits.empty() || digits.size() > 7) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0' || value == 0 || value > 0x10FFFF) return 0;
    // A surrogate is half of a UTF-16 pair, no character: as browsers do, U+FFFD.
    if (value >= 0xD800 && value < 0xE000) return 0xFFFD;
    return static_cast<char32_t>(value);
  }
  const auto& entities = NamedEntities();
  const auto found = entities.find(name);
  return found == entities.end() ? 0 : found->second;
}

// The text with blanks and breaks as the reader sees them: runs of blanks as
// one, runs of breaks as one, none at the ends and none around a break.
class TextBuilder {
 public:
  void Char(char ch) {
    if (pendingBreak_ && !out_.empty()) {
      out_ += '\n';
    } else if (pendingBlank_ && !out_.empty()) {
      out_ += ' ';
    }
    pendingBlank_ = pendingBreak_ = false;
    out_ += ch;
  }
  void Utf8(char32_t ch) {
    std::string bytes;
    AppendUtf8(bytes, ch);
    for (const char b : bytes) Char(b);
  }
  void Blank() { pendingBlank_ = true; }
  void Break() { pendingBreak_ = true; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  bool pendingBlank_ = false, pendingBreak_ = false;
};

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool IsLetter(char ch) {
  return std::isalpha(static_cast<unsigned char>(ch)) != 0;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// The tag's name ("p", "br", "img") from the text after "<" or "</".
std::string TagName(std::string_view tag) {
  if (tag.starts_with('/')) tag.remove_prefix(1);
  size_t end = 0;
  while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
  return Lower(tag.substr(0, end));
}

// Skips a tag, a comment, or the whole of a script or style element from `i`
// (at "<"); returns where the text goes on.
size_t SkipTag(std::string_view html, size_t i, TextBuilder& out) {
  if (html.substr(i, 4) == "<!--") {
    const size_t end = html.find("-->", i + 4);
    return end == std::string_view::npos ? html.size() : end + 3;
  }
  const size_t close = html.find('>', i);
  if (close == std::string_view::npos) return html.size();
  const std::string name = TagName(html.substr(i + 1, close - i - 1));
  if (BreaksLine(name)) out.Break();
  if (SeparatesCells(name)) out.Blank();
  if ((name == "script" || name == "style") && html[i + 1] != '/') {
    const size_t end = Lower(html.substr(close)).find("</" + name);
    return end == std::string::npos ? html.size() : close + end;
  }
  return close + 1;
}

// Whether the tag at `i` (just after "<") is a real one: a letter, "/" and a
// letter, or "!" follow, so that "a < b" stays text.
bool OpensTag(std::string_view text, size_t i) {
  if (i >= text.size()) return false;
  if (text[i] == '!') return true;
  if (text[i] == '/') ++i;
  return i < text.size() && IsLetter(text[i]);
}

// A data: URI ("data:image/png;base64,…") starts at `at` of the lower-cased text.
bool DataUriAt(std::string_view lower, size_t at) {
  if (at > 0 && IsLetter(lower[at - 1])) return false;
  size_t i = at + 5;
  const size_t typeStart = i;
  while (i < lower.size() && IsLetter(lower[i])) ++i;
  if (i == typeStart || i >= lower.size() || lower[i] != '/') return false;
  const size_t subStart = ++i;
  while (i < lower.size() &&
         (IsLetter(lower[i]) ||
          std::string_view("0123456789.+-").find(lower[i]) != std::string_view::npos)) {
    ++i;
  }
  return i > subStart && i < lower.size() && (lower[i] == ';' || lower[i] == ',');
}

}  // namespace

bool HoldsPicture(std::string_view text) {
  const std::string lower = Lower(text);
  for (const char* tag : {"img", "svg", "iframe", "object", "embed"}) {
    for (size_t at = lower.find(std::string("<") + tag); at != std::string::npos;
         at = lower.find(std::string("<") + tag, at + 1)) {
      const size_t after = at + 1 + std::char_traits<char>::length(tag);
      if (after >= lower.size() || !std::isalnum(static_cast<unsigned char>(lower[after])))
        return true;
    }
  }
  if (lower.find("@@pluginfile@@") != std::string::npos) return true;
  for (size_t at = lower.find("data:"); at != std::string::npos; at = lower.find("data:", at + 1)) {
    if (DataUriAt(lower, at)) return true;
  }
  const size_t markdown = lower.find("![");
  return markdown != std::string::npos && lower.find("](", markdown) != std::string::npos;
}

bool HoldsTags(std::string_view text) {
  // The tags of the platform's editor; "<Enter>" or "<Name>" in a plain text stays text.
  static const char* const kKnown[] = {
      "p",     "br",  "b",          "i",      "u",       "em",     "strong", "span",  "div",  "ul",
      "ol",    "li",  "table",      "tr",     "td",      "th",     "tbody",  "thead", "img",  "a",
      "sub",   "sup", "h1",         "h2",     "h3",      "h4",     "h5",     "h6",    "font", "pre",
      "code",  "hr",  "blockquote", "iframe", "svg",     "object", "embed",  "dl",    "dt",   "dd",
      "small", "big", "s",          "strike", "caption", "script", "style"};
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (text.substr(at, 4) == "<!--") return true;
    const size_t close = text.find('>', at);
    if (!OpensTag(text, at + 1) || close == std::string_view::npos) continue;
    const std::string name = TagName(text.substr(at + 1, close - at - 1));
    if (std::any_of(std::begin(kKnown), std::end(kKnown),
                    [&](const char* known) { return name == known; })) {
      return true;
    }
  }
  return false;
}

std::string MarkdownText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "**") {
      ++i;
      continue;
    }
    const bool blankBefore = i == 0 || IsBlank(text[i - 1]);
    const bool blankAfter = i + 1 >= text.size() || IsBlank(text[i + 1]);
    if (text[i] == '*' && !(blankBefore && blankAfter)) continue;
    out += text[i];
  }
  return out;
}

std::string PlainText(std::string_view html, bool* picture) {
  if (picture && HoldsPicture(html)) *picture = true;
  TextBuilder out;
  for (size_t i = 0; i < html.size();) {
    const char ch = html[i];
    if (ch == '<' && OpensTag(html, i + 1)) {
      i = SkipTag(html, i, out);
      continue;
    }
    if (IsBlank(ch)) {
      out.Blank();
      ++i;
      continue;
    }
    if (ch == '&') {
      const size_t semicolon = html.find(';', i);
      if (semicolon != std::string_view::npos && semicolon - i <= 10) {
        const char32_t decoded = EntityCharacter(html.substr(i + 1, semicolon - i - 1));
        // A blank, a tab or a line end written as an entity is a blank like any.
        if (decoded == U' ' || decoded == 0xA0 || (decoded != 0 && decoded < 0x20)) {
          out.Blank();
          i = semicolon + 1;
          continue;
        }
        if (decoded != 0 && decoded != 0xAD) out.Utf8(decoded);
        if (decoded != 0) {
          i = semicolon + 1;
          continue;
        }
      }
    }
    out.Char(ch);
    ++i;
  }
  return out.Take();
}

}  // namespace drill::bank
