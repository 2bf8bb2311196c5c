#include "data/Task.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <numeric>
#include <utility>

namespace drill {
namespace {

using Maybe = std::optional<Exact>;

constexpr int kMostPlaces = 6;
constexpr int kDeepestFormula = 32;  // the evaluation's stack
constexpr int64_t kMostDrawn = 1000000;
constexpr char kResultName[] = "Ergebnis";

int64_t Power10(int places) {
  int64_t power = 1;
  for (int i = 0; i < places; ++i) power *= 10;
  return power;
}

Maybe Normal(int64_t num, int64_t den) {
  if (den == 0) return std::nullopt;
  if (den < 0) {
    if (num == INT64_MIN || den == INT64_MIN) return std::nullopt;
    num = -num;
    den = -den;
  }
  const int64_t g = std::gcd(num, den);
  return Exact{num / g, den / g};
}

Maybe Add(Exact a, Exact b) {
  const int64_t g = std::gcd(a.den, b.den);
  int64_t left = 0, right = 0, den = 0, num = 0;
  if (__builtin_mul_overflow(a.num, b.den / g, &left) ||
      __builtin_mul_overflow(b.num, a.den / g, &right) ||
      __builtin_mul_overflow(a.den / g, b.den, &den) || __builtin_add_overflow(left, right, &num)) {
    return std::nullopt;
  }
  return Normal(num, den);
}

Maybe Negated(Exact a) {
  if (a.num == INT64_MIN) return std::nullopt;
  return Exact{-a.num, a.den};
}

Maybe Multiply(Exact a, Exact b) {
  const int64_t g1 = std::gcd(a.num, b.den), g2 = std::gcd(b.num, a.den);
  const int64_t an = g1 ? a.num / g1 : a.num, bd = g1 ? b.den / g1 : b.den;
  const int64_t bn = g2 ? b.num / g2 : b.num, ad = g2 ? a.den / g2 : a.den;
  int64_t num = 0, den = 0;
  if (__builtin_mul_overflow(an, bn, &num) || __builtin_mul_overflow(ad, bd, &den)) {
    return std::nullopt;
  }
  return Normal(num, den);
}

bool Whole(Exact a) {
  return a.den == 1;
}

// --- dates: day numbers counted from 1 January 1970 ---

int64_t DayOf(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day;
};

Civil CivilOf(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2), month, day};
}

// The days a date may be: the years 1 to 9999, which TT.MM.JJJJ shows.
constexpr int64_t kFirstDay = -719162, kLastDay = 2932896;
bool DateInRange(int64_t day) {
  return day >= kFirstDay && day <= kLastDay;
}

bool LastOfFebruary(const Civil& c) {
  return c.month == 2 && CivilOf(DayOf(c.year, 3, 1) - 1).day == c.day;
}

// --- the formula reader ---

enum class Kind { kNumber, kDate };

FormulaNode Op(FormulaNode::Op op, int index = 0) {
  return {op, index, {}};
}

struct Parser {
  std::string_view text;
  size_t at = 0;
  const std::vector<TaskValue>& values;
  std::vector<FormulaNode> nodes;
  std::string fault;
  int depth = 0, deepest = 0;

  void Push(FormulaNode node, int change) {
    nodes.push_back(node);
    depth += change;
    deepest = std::max(deepest, depth);
  }
  void Blanks() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  bool Take(char ch) {
    Blanks();
    if (at < text.size() && text[at] == ch) {
      ++at;
      return true;
    }
    return false;
  }
  bool Fail(std::string why) {
    if (fault.empty()) fault = std::move(why);
    return false;
  }
  std::string Word() {
    const size_t start = at;
    while (at < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
      ++at;
    }
    return std::string(text.substr(start, at - start));
  }

  // Brackets, minus signs and functions nest the reader's calls: so many at
  // most, so that no formula runs the stack out.
  int nesting = 0;
  struct Nest {
    int& level;
    explicit Nest(int& l) : level(++l) {}
    ~Nest() { --level; }
  };

  bool Expression(Kind& kind) {
    const Nest nest(nesting);
    if (nesting > kDeepestFormula) return Fail("die Formel ist zu verschachtelt");
    if (!Term(kind)) return false;
    for (;;) {
      const bool plus = Take('+');
      if (!plus && !Take('-')) return true;
      Kind right;
      if (!Term(right)) return false;
      if (plus) {
        if (kind == Kind::kDate && right == Kind::kDate) return Fail("ein Datum plus ein Datum");
        if (right == Kind::kDate) kind = Kind::kDate;
        Push(Op(FormulaNode::kAdd), -1);
      } else {
        if (kind == Kind::kNumber && right == Kind::kDate) return Fail("eine Zahl minus ein Datum");
        kind = kind == right ? Kind::kNumber : Kind::kDate;
        Push(Op(FormulaNode::kSub), -1);
      }
    }
  }
  bool Term(Kind& kind) {
    if (!Unary(kind)) return false;
    for (;;) {
      const bool times = Take('*');
      if (!times && !Take('/')) return true;
      Kind right;
      if (!Unary(right)) return false;
      if (kind == Kind::kDate || right == Kind::kDate) {
        return Fail("ein Datum wird nicht multipliziert oder geteilt");
      }
      Push(Op(times ? FormulaNode::kMul : FormulaNode::kDiv), -1);
    }
  }
  bool Unary(Kind& kind) {
    if (!Take('-')) return Primary(kind);
    const Nest nest(nesting);
    if (nesting > kDeepestFormula) return Fail("die Formel ist zu verschachtelt");
    if (!Unary(kind)) return false;
    if (kind == Kind::kDate) return Fail("ein Datum hat kein Minus davor");
    Push(Op(FormulaNode::kNeg), 0);
    return true;
  }
  bool Number(Kind& kind) {
    const size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    size_t end = at;
    if (at + 1 < text.size() && text[at] == ',' &&
        std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
      ++at;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
      end = at;
    }
    const auto number = ParseNumberText(text.substr(start, end - start));
    if (!number)
      return Fail("die Zahl " + std::string(text.substr(start, end - start)) + " ist zu groß");
    kind = Kind::kNumber;
    Push({FormulaNode::kNumber, 0, *number}, 1);
    return true;
  }
  bool Primary(Kind& kind) {
    Blanks();
    if (at >= text.size()) return Fail("die Formel endet zu früh");
    const char ch = text[at];
    if (std::isdigit(static_cast<unsigned char>(ch))) return Number(kind);
    if (Take('(')) {
      if (!Expression(kind)) return false;
      return Take(')') || Fail("es fehlt eine schließende Klammer");
    }
    if (!std::isalpha(static_cast<unsigned char>(ch))) {
      return Fail(std::string("unerwartetes Zeichen \"") + ch + "\"");
    }
    const std::string name = Word();
    if (Take('(')) return Function(name, kind);
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const TaskValue& v) { return v.name == name; });
    if (found == values.end()) return Fail("der Wert " + name + " ist nicht (vorher) genannt");
    kind = found->date ? Kind::kDate : Kind::kNumber;
    Push(Op(FormulaNode::kName, static_cast<int>(found - values.begin())), 1);
    return true;
  }
  bool Function(const std::string& name, Kind& kind) {
    Kind first, second;
    if (name == "runden") {
      if (!Expression(first)) return false;
      if (!Take(';')) return Fail("runden(Wert; Stellen) braucht ein Semikolon");
      Blanks();
      const std::string places = Word();
      if (places.size() != 1 || places[0] < '0' || places[0] - '0' > kMostPlaces) {
        return Fail("runden(Wert; Stellen): die Stellen sind eine Ziffer von 0 bis 6");
      }
      if (first == Kind::kDate) return Fail("ein Datum wird nicht gerundet");
      Push(Op(FormulaNode::kRound, places[0] - '0'), 0);
      kind = Kind::kNumber;
    } else if (name == "tage360") {
      if (!Expression(first)) return false;
      if (!Take(';')) return Fail("tage360(von; bis) braucht ein Semikolon");
      if (!Expression(second)) return false;
      if (first != Kind::kDate || second != Kind::kDate) {
        return Fail("tage360(von; bis) rechnet mit zwei Daten");
      }
      Push(Op(FormulaNode::kDays360), -1);
      kind = Kind::kNumber;
    } else {
      return Fail("die Funktion " + name + " gibt es nicht (nur runden und tage360)");
    }
    return Take(')') || Fail("es fehlt eine schließende Klammer");
  }

  static std::optional<Exact> ParseNumberText(std::string_view digits) {
    int64_t num = 0, den = 1;
    bool fraction = false;
    for (const char ch : digits) {
      if (ch == ',') {
        fraction = true;
        continue;
      }
      if (__builtin_mul_overflow(num, 10, &num) || __builtin_add_overflow(num, ch - '0', &num)) {
        return std::nullopt;
      }
      if (fraction && __builtin_mul_overflow(den, 10, &den)) return std::nullopt;
    }
    return Normal(num, den);
  }
};

// The formula of `text` with the values named so far, or a fault.
std::optional<std::vector<FormulaNode>> ParseFormula(std::string_view text,
                                                     const std::vector<TaskValue>& values,
                                                     bool& date, std::string& fault) {
  Parser parser{text, 0, values, {}, {}};
  Kind kind = Kind::kNumber;
  if (parser.Expression(kind)) {
    parser.Blanks();
    if (parser.at < text.size())
      parser.Fail("unerwartet: \"" + std::string(text.substr(parser.at)) + "\"");
  }
  if (parser.fault.empty() && parser.deepest > kDeepestFormula)
    parser.Fail("die Formel ist zu verschachtelt");
  if (!parser.fault.empty()) {
    fault = "die Formel \"" + std::string(text) + "\": " + parser.fault;
    return std::nullopt;
  }
  date = kind == Kind::kDate;
  return std::move(parser.nodes);
}

// The value of a formula, or nullopt with the reason.
Maybe Evaluate(const std::vector<FormulaNode>& formula, const std::vector<Exact>& values,
               std::string& fault) {
  std::array<Exact, kDeepestFormula + 1> stack;
  int top = 0;
  const auto fail = [&](const char* why) {
    fault = why;
    return std::nullopt;
  };
  for (const FormulaNode& node : formula) {
    Maybe out;
    switch (node.op) {
      case FormulaNode::kNumber:
        stack[top++] = node.number;
        continue;
      case FormulaNode::kName:
        stack[top++] = values[node.index];
        continue;
      case FormulaNode::kNeg:
        out = Negated(stack[top - 1]);
        break;
      case FormulaNode::kRound:
        out = RoundExact(stack[top - 1], node.index);
        break;
      default: {
        const Exact a = stack[top - 2], b = stack[top - 1];
        --top;
        switch (node.op) {
          case FormulaNode::kAdd:
            out = Add(a, b);
            break;
          case FormulaNode::kSub: {
            const auto negated = Negated(b);
            if (negated) out = Add(a, *negated);
            break;
          }
          case FormulaNode::kMul:
            out = Multiply(a, b);
            break;
          case FormulaNode::kDiv:
            if (b.num == 0) return fail("Division durch null");
            out = Multiply(a, {b.den, b.num});
            break;
          default:
            out = Exact{Days360(a.num, b.num), 1};
            break;
        }
      }
    }
    if (!out) return fail("die Zahlen werden zu groß");
    stack[top - 1] = *out;
  }
  return stack[0];
}

uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Derives the values after the drawn ones into `variant`.
void Derive(const Task& task, TaskVariant& variant) {
  for (size_t i = 0; i < task.values.size(); ++i) {
    const TaskValue& value = task.values[i];
    if (value.drawn) continue;
    std::string fault;
    Maybe out = Evaluate(value.formula, variant.values, fault);
    if (out && value.date && !Whole(*out)) {
      fault = "ein Datum plus oder minus keine ganzen Tage";
      out.reset();
    } else if (out && value.date && !DateInRange(out->num)) {
      fault = "ein Datum außerhalb der Jahre 1 bis 9999";
      out.reset();
    }
    if (out && !value.date) {
      out = RoundExact(*out, value.places);
      if (!out) fault = "die Zahlen werden zu groß";
    }
    if (!out) {
      variant.fault = fault + " (bei " + value.name + ")";
      return;
    }
    variant.values[i] = *out;
  }
}

TaskVariant Shuffled(const Task& task, uint64_t& state) {
  TaskVariant variant;
  const int n = static_cast<int>(task.statements.size());
  variant.order.resize(n);
  std::iota(variant.order.begin(), variant.order.end(), 0);
  // The steps of an ordering task are never shown in their right order.
  for (int attempt = 0; attempt < 8; ++attempt) {
    for (int i = n - 1; i > 0; --i) {
      std::swap(variant.order[i], variant.order[NextRandom(state) % static_cast<uint64_t>(i + 1)]);
    }
    if (task.kind != TaskKind::kOrdering ||
        !std::is_sorted(variant.order.begin(), variant.order.end()))
      break;
  }
  if (task.kind == TaskKind::kOrdering && n > 1 &&
      std::is_sorted(variant.order.begin(), variant.order.end())) {
    std::swap(variant.order[0], variant.order[1]);
  }
  return variant;
}

// --- the lines of a task ---

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool Keyword(std::string_view line, std::string_view word, std::string_view& rest) {
  if (line == word) {
    rest = {};
    return true;
  }
  if (line.size() > word.size() && line.starts_with(word) && line[word.size()] == ' ') {
    rest = Trim(line.substr(word.size()));
    return true;
  }
  return false;
}

bool ValidName(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
  });
}

// A number of the source: an optional minus, digits, an optional comma and
// digits; `places` the digits after the comma.
std::optional<Exact> SourceNumber(std::string_view text, int& places) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const size_t comma = text.find(',');
  const std::string_view whole = text.substr(0, comma);
  const std::string_view fraction =
      comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char ch) {
      return std::isdigit(static_cast<unsigned char>(ch));
    });
  };
  if (!digits(whole) || (comma != std::string_view::npos && !digits(fraction)) ||
      whole.size() + fraction.size() > 15) {
    return std::nullopt;
  }
  places = static_cast<int>(fraction.size());
  const auto number = Parser::ParseNumberText(text);
  if (!number) return std::nullopt;
  return negative ? Negated(*number) : number;
}

struct CalculationReader {
  Task& task;
  std::vector<TaskFault>& faults;
  int places = -1;
  int placesLine = -1;

  void Fault(int line, std::string message) { faults.push_back({line, std::move(message)}); }

  bool NewName(int line, std::string_view name) {
    if (!ValidName(name)) {
      Fault(line, "ein Name besteht aus Buchstaben, Ziffern und _ (ohne Umlaute): \"" +
                      std::string(name) + "\"");
      return false;
    }
    if (name == kResultName) {
      Fault(line, "der Name Ergebnis steht für das Ergebnis");
      return false;
    }
    for (const TaskValue& v : task.values) {
      if (v.name == name) {
        Fault(line, "der Wert " + std::string(name) + " ist schon genannt");
        return false;
      }
    }
    return true;
  }

  void DrawnDate(int line, TaskValue& value, std::string_view range) {
    const size_t dots = range.find("..");
    const auto from = DateDay(Trim(range.substr(0, dots)));
    const auto to =
        dots == std::string_view::npos ? std::nullopt : DateDay(Trim(range.substr(dots + 2)));
    if (!from || !to || *to < *from) {
      return Fault(
          line, "wert NAME datum TT.MM.JJJJ .. TT.MM.JJJJ (das zweite Datum nicht vor dem ersten)");
    }
    value.date = true;
    value.from = {*from, 1};
    value.step = {1, 1};
    value.count = *to - *from + 1;
    task.values.push_back(std::move(value));
  }

  void Drawn(int line, std::string_view rest) {
    const size_t blank = rest.find(' ');
    TaskValue value;
    value.name = std::string(rest.substr(0, blank));
    value.line = line;
    if (!NewName(line, value.name)) return;
    std::string_view range =
        blank == std::string_view::npos ? std::string_view{} : Trim(rest.substr(blank));
    std::string_view dateRange;
    if (Keyword(range, "datum", dateRange)) return DrawnDate(line, value, dateRange);
    const size_t dots = range.find("..");
    const size_t step = range.find(" schritt ");
    if (dots == std::string_view::npos || step == std::string_view::npos || step < dots) {
      return Fault(
          line, "wert NAME VON .. BIS schritt S (oder wert NAME datum TT.MM.JJJJ .. TT.MM.JJJJ)");
    }
    int fromPlaces = 0, toPlaces = 0, stepPlaces = 0;
    const auto from = SourceNumber(Trim(range.substr(0, dots)), fromPlaces);
    const auto to = SourceNumber(Trim(range.substr(dots + 2, step - dots - 2)), toPlaces);
    const auto by = SourceNumber(Trim(range.substr(step + 9)), stepPlaces);
    if (!from || !to || !by)
      return Fault(line, "VON, BIS und der Schritt sind Zahlen mit Dezimalkomma, z. B. 2,5");
    if (by->num <= 0) return Fault(line, "der Schritt ist größer als null");
    if (fromPlaces > stepPlaces || toPlaces > stepPlaces) {
      return Fault(line, "VON und BIS haben nicht mehr Nachkommastellen als der Schritt");
    }
    const auto span = Add(*to, *Negated(*from));
    const auto steps = span ? Multiply(*span, {by->den, by->num}) : std::nullopt;
    if (!steps || steps->num < 0) return Fault(line, "BIS ist kleiner als VON");
    if (!Whole(*steps)) return Fault(line, "von VON kommt man in Schritten nicht genau auf BIS");
    if (steps->num >= kMostDrawn) return Fault(line, "mehr als eine Million Werte zur Auswahl");
    value.from = *from;
    value.step = *by;
    value.count = steps->num + 1;
    value.places = stepPlaces;
    task.values.push_back(std::move(value));
  }

  void Derived(int line, std::string name, std::string_view formula, bool date) {
    TaskValue value;
    value.name = std::move(name);
    value.drawn = false;
    value.line = line;
    std::string fault;
    auto nodes = ParseFormula(formula, task.values, value.date, fault);
    if (!nodes) return Fault(line, fault);
    if (value.date != date) {
      return Fault(line, date ? "die Formel ergibt kein Datum"
                              : "die Formel ergibt ein Datum: \"ergebnis datum FORMEL\"");
    }
    value.formula = std::move(*nodes);
    task.values.push_back(std::move(value));
  }

  void Line(int line, std::string_view text) {
    std::string_view rest;
    if (Keyword(text, "wert", rest)) return Drawn(line, rest);
    if (Keyword(text, "rechne", rest)) {
      const size_t equals = rest.find('=');
      const std::string_view name = Trim(rest.substr(0, equals));
      if (equals == std::string_view::npos) return Fault(line, "rechne NAME = FORMEL");
      if (!NewName(line, name)) return;
      std::string fault;
      bool date = false;
      // A derived value is a date when its formula gives one.
      if (ParseFormula(Trim(rest.substr(equals + 1)), task.values, date, fault)) {
        return Derived(line, std::string(name), Trim(rest.substr(equals + 1)), date);
      }
      return Fault(line, fault);
    }
    if (Keyword(text, "ergebnis", rest)) {
      if (task.resultLine >= 0) return Fault(line, "die Aufgabe hat schon ein Ergebnis");
      task.resultLine = line;
      std::string_view formula;
      const bool date = Keyword(rest, "datum", formula);
      return Derived(line, kResultName, date ? formula : rest, date);
    }
    if (Keyword(text, "stellen", rest)) {
      if (rest.size() != 1 || rest[0] < '0' || rest[0] - '0' > 4) {
        return Fault(line, "stellen N: N von 0 bis 4");
      }
      places = rest[0] - '0';
      placesLine = line;
      return;
    }
    if (Keyword(text, "toleranz", rest)) {
      int ignored = 0;
      const auto tolerance = SourceNumber(rest, ignored);
      if (!tolerance || tolerance->num < 0) return Fault(line, "toleranz X: eine Zahl ab null");
      task.tolerance = *tolerance;
      return;
    }
    if (Keyword(text, "einheit", rest)) {
      task.unit = std::string(rest);
      return;
    }
    Fault(line,
          "unbekannte Angabe einer Rechenaufgabe (wert, rechne, ergebnis, stellen, toleranz, "
          "einheit)");
  }

  void Finish() {
    if (task.resultLine < 0 || task.values.empty() || task.values.back().name != kResultName) {
      if (task.resultLine < 0) Fault(-1, "die Rechenaufgabe hat kein \"ergebnis FORMEL\"");
      return;
    }
    if (task.resultLine != task.values.back().line) {
      Fault(task.resultLine, "nach dem Ergebnis kommt kein weiterer Wert");
    }
    if (task.DateResult() && places >= 0) {
      Fault(placesLine, "ein Datum als Ergebnis hat keine \"stellen\"");
    } else if (!task.DateResult() && places < 0) {
      Fault(task.resultLine,
            "es fehlt \"stellen N\": mit wie vielen Nachkommastellen das Ergebnis gilt");
    }
    for (TaskValue& value : task.values) {
      if (!value.drawn) value.places = std::max(places, 0);
    }
    if (task.unit.size() > 20) Fault(-1, "die Einheit ist länger als 20 Zeichen");
  }
};

void ReadCalculation(const std::vector<std::string>& lines, Task& task,
                     std::vector<TaskFault>& faults) {
  CalculationReader reader{task, faults};
  for (size_t i = 0; i < lines.size(); ++i) reader.Line(static_cast<int>(i), Trim(lines[i]));
  reader.Finish();
}

bool Digit(char ch) {
  return ch >= '1' && ch <= '9';
}

void CheckWidth(std::vector<TaskFault>& faults, int line, const std::string& text, size_t width,
                const char* what) {
  if (text.empty()) faults.push_back({line, std::string(what) + " hat keinen Text"});
  if (text.size() > width) {
    faults.push_back({line, std::string(what) + " ist " + std::to_string(text.size()) +
                                " Zeichen lang (höchstens " + std::to_string(width) + ")"});
  }
}

void ReadMatching(const std::vector<std::string>& lines, Task& task,
                  std::vector<TaskFault>& faults) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i);
    std::string_view text = Trim(lines[i]);
    const bool statement = text.starts_with("> ");
    if (statement) text = Trim(text.substr(2));
    if (text.size() < 2 || !Digit(text[0]) || text[1] != ' ') {
      faults.push_back({line, statement ? "> N TEXT: die Nummer der Möglichkeit, dann der Text"
                                        : "N TEXT: eine Möglichkeit mit ihrer Nummer (1 bis 5)"});
      continue;
    }
    TaskOption option{text[0] - '0', std::string(Trim(text.substr(2))), line};
    if (statement) {
      CheckWidth(faults, line, option.text, kStatementWidth, "die Aussage");
      task.statements.push_back(std::move(option));
      continue;
    }
    if (option.number > kMostOptions)
      faults.push_back({line, "die Möglichkeiten sind 1 bis 5 nummeriert"});
    for (const TaskOption& other : task.options) {
      if (other.number == option.number) {
        faults.push_back(
            {line, "die Möglichkeit " + std::to_string(option.number) + " gibt es schon"});
      }
    }
    CheckWidth(faults, line, option.text, kOptionWidth, "die Möglichkeit");
    task.options.push_back(std::move(option));
  }
  if (task.options.size() < 2)
    faults.push_back({-1, "die Zuordnung hat weniger als 2 Möglichkeiten"});
  for (const TaskOption& s : task.statements) {
    const bool named = std::any_of(task.options.begin(), task.options.end(),
                                   [&](const TaskOption& o) { return o.number == s.number; });
    if (!named)
      faults.push_back({s.line, "die Aussage nennt keine Möglichkeit: " + std::to_string(s.number) +
                                    " gibt es nicht"});
  }
}

void ReadOrdering(const std::vector<std::string>& lines, Task& task,
                  std::vector<TaskFault>& faults) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i);
    const std::string_view text = Trim(lines[i]);
    if (!text.starts_with("> ")) {
      faults.push_back({line, "> TEXT: die Schritte in ihrer richtigen Reihenfolge"});
      continue;
    }
    TaskOption step{static_cast<int>(task.statements.size()) + 1, std::string(Trim(text.substr(2))),
                    line};
    CheckWidth(faults, line, step.text, kStatementWidth, "der Schritt");
    task.statements.push_back(std::move(step));
  }
}

const TaskValue* ValueNamed(const Task& task, std::string_view name) {
  for (const TaskValue& v : task.values) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

// The places of the value's drawn or derived number when shown.
std::string Shown(const TaskValue& value, Exact number) {
  return value.date ? FormatDate(number.num) : FormatExact(number, value.places);
}

std::string Described(const Task& task, const TaskVariant& variant) {
  std::string out;
  for (size_t i = 0; i < task.values.size(); ++i) {
    if (!task.values[i].drawn) continue;
    if (!out.empty()) out += ", ";
    out += task.values[i].name + " = " + Shown(task.values[i], variant.values[i]);
  }
  return out;
}

}  // namespace

const char* TaskWord(TaskKind kind) {
  switch (kind) {
    case TaskKind::kCalculation:
      return "rechnen";
    case TaskKind::kMatching:
      return "zuordnung";
    case TaskKind::kOrdering:
      return "reihenfolge";
  }
  return "";
}

std::optional<TaskKind> TaskKindOf(std::string_view word) {
  for (const TaskKind kind : {TaskKind::kCalculation, TaskKind::kMatching, TaskKind::kOrdering}) {
    if (word == TaskWord(kind)) return kind;
  }
  return std::nullopt;
}

std::optional<Exact> RoundExact(Exact value, int places) {
  const int64_t scale = Power10(places);
  int64_t scaled = 0;
  if (__builtin_mul_overflow(value.num, scale, &scaled)) return std::nullopt;
  int64_t whole = scaled / value.den;
  const int64_t rest = scaled % value.den;
  // Half a cent and more rounds away from zero: |rest| >= den / 2.
  if (rest != 0 && (rest > 0 ? rest : -rest) >= value.den - (rest > 0 ? rest : -rest)) {
    whole += scaled < 0 ? -1 : 1;
  }
  return Normal(whole, scale);
}

std::optional<Exact> AddExact(Exact a, Exact b) {
  return Add(a, b);
}
std::optional<Exact> MultiplyExact(Exact a, Exact b) {
  return Multiply(a, b);
}

std::optional<Exact> ParseDecimal(std::string_view text) {
  std::string comma(text);
  std::replace(comma.begin(), comma.end(), '.', ',');
  int places = 0;
  return SourceNumber(comma, places);
}

int PlacesOf(Exact value) {
  for (int places = 0; places <= kMostPlaces; ++places) {
    if (RoundExact(value, places) == value) return places;
  }
  return -1;
}

std::string FormatExact(Exact value, int places, bool grouped) {
  const auto rounded = RoundExact(value, places);
  if (!rounded) return "?";
  const int64_t scale = Power10(places);
  const int64_t scaled = rounded->num * (scale / rounded->den);
  const uint64_t magnitude =
      scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string whole = std::to_string(magnitude / static_cast<uint64_t>(scale));
  if (grouped) {
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
      whole.insert(static_cast<size_t>(at), ".");
  }
  std::string out = (scaled < 0 ? "-" : "") + whole;
  if (places > 0) {
    std::string fraction = std::to_string(magnitude % static_cast<uint64_t>(scale));
    fraction.insert(0, static_cast<size_t>(places) - fraction.size(), '0');
    out += "," + fraction;
  }
  return out;
}

std::string FormatDate(int64_t day) {
  const Civil c = CivilOf(day);
  const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  std::string year = std::to_string(c.year);
  year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
  return two(c.day) + "." + two(c.month) + "." + year;
}

std::optional<int64_t> DateDay(std::string_view text) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
  int parts[3] = {};
  const int starts[3] = {0, 3, 6}, widths[3] = {2, 2, 4};
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < widths[p]; ++i) {
      const char ch = text[starts[p] + i];
      if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      parts[p] = parts[p] * 10 + (ch - '0');
    }
  }
  if (parts[1] < 1 || parts[1] > 12 || parts[0] < 1 || parts[2] < 1) return std::nullopt;
  const int64_t day = DayOf(parts[2], parts[1], parts[0]);
  if (CivilOf(day).day != parts[0]) return std::nullopt;  // the 31 April
  return day;
}

int64_t Days360(int64_t from, int64_t to) {
  Civil a = CivilOf(from), b = CivilOf(to);
  if (a.day == 31 || LastOfFebruary(a)) a.day = 30;
  if (b.day == 31 || LastOfFebruary(b)) b.day = 30;
  return (b.year - a.year) * 360 + (b.month - a.month) * 30 + (b.day - a.day);
}

std::optional<Task> ParseTask(TaskKind kind, const std::vector<std::string>& lines,
                              std::vector<TaskFault>& faults) {
  const size_t before = faults.size();
  Task task;
  task.kind = kind;
  switch (kind) {
    case TaskKind::kCalculation:
      ReadCalculation(lines, task, faults);
      break;
    case TaskKind::kMatching:
      ReadMatching(lines, task, faults);
      break;
    case TaskKind::kOrdering:
      ReadOrdering(lines, task, faults);
      break;
  }
  if (kind != TaskKind::kCalculation) {
    const size_t n = task.statements.size();
    if (n < kFewestStatements || n > kMostStatements) {
      faults.push_back({-1, std::string(kind == TaskKind::kMatching ? "die Zuordnung hat "
                                                                    : "die Reihenfolge hat ") +
                                std::to_string(n) +
                                (kind == TaskKind::kMatching ? " Aussagen" : " Schritte") +
                                " (3 bis 6)"});
    }
    if (task.options.size() > kMostOptions) faults.push_back({-1, "mehr als 5 Möglichkeiten"});
  }
  if (faults.size() > before) return std::nullopt;
  return task;
}

TaskVariant VariantOf(const Task& task, const std::vector<int64_t>& picks) {
  TaskVariant variant;
  variant.values.resize(task.values.size());
  size_t pick = 0;
  for (size_t i = 0; i < task.values.size(); ++i) {
    const TaskValue& value = task.values[i];
    if (!value.drawn) continue;
    const int64_t k =
        std::clamp<int64_t>(pick < picks.size() ? picks[pick] : 0, 0, value.count - 1);
    ++pick;
    // from + k * step stays within from … to, which the reader keeps small.
    const auto offset = Multiply(value.step, {k, 1});
    const auto drawn = offset ? Add(value.from, *offset) : std::nullopt;
    if (!drawn) {
      variant.fault = "die Zahlen werden zu groß (bei " + value.name + ")";
      return variant;
    }
    variant.values[i] = *drawn;
  }
  Derive(task, variant);
  return variant;
}

TaskVariant DrawVariant(const Task& task, uint64_t seed) {
  uint64_t state = seed;
  if (task.kind != TaskKind::kCalculation) return Shuffled(task, state);
  std::vector<int64_t> picks;
  for (const TaskValue& value : task.values) {
    if (value.drawn)
      picks.push_back(static_cast<int64_t>(NextRandom(state) % static_cast<uint64_t>(value.count)));
  }
  return VariantOf(task, picks);
}

std::optional<std::string> ShownValue(const Task& task, const TaskVariant& variant,
                                      std::string_view name) {
  for (size_t i = 0; i < task.values.size() && i < variant.values.size(); ++i) {
    if (task.values[i].name == name) return Shown(task.values[i], variant.values[i]);
  }
  return std::nullopt;
}

std::string Substituted(const Task& task, const TaskVariant& variant, std::string_view line) {
  std::string out;
  for (size_t at = 0; at < line.size();) {
    const size_t open = line.find('{', at);
    const size_t close = open == std::string_view::npos ? open : line.find('}', open);
    if (close == std::string_view::npos) {
      out += line.substr(at);
      break;
    }
    out += line.substr(at, open - at);
    const auto value = ShownValue(task, variant, line.substr(open + 1, close - open - 1));
    out += value ? *value : std::string(line.substr(open, close - open + 1));
    at = close + 1;
  }
  return out;
}

std::vector<std::string> UnknownNames(const Task& task, std::string_view line) {
  std::vector<std::string> unknown;
  for (size_t open = line.find('{'); open != std::string_view::npos;
       open = line.find('{', open + 1)) {
    const size_t close = line.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = line.substr(open + 1, close - open - 1);
    if (!ValueNamed(task, name)) unknown.emplace_back(name);
  }
  return unknown;
}

std::string ResultEntry(const Task& task, const TaskVariant& variant) {
  if (task.values.empty() || variant.values.size() != task.values.size()) return "";
  const TaskValue& result = task.Result();
  const Exact value = variant.values.back();
  return result.date ? FormatDate(value.num) : FormatExact(value, result.places, false);
}

bool ResultRight(const Task& task, const TaskVariant& variant, std::string_view entry) {
  if (task.values.empty() || variant.values.size() != task.values.size() ||
      !variant.fault.empty()) {
    return false;
  }
  const Exact result = variant.values.back();
  if (task.DateResult()) {
    const auto day = DateDay(entry);
    return day && *day == result.num;
  }
  int places = 0;
  const auto number = SourceNumber(entry, places);
  if (!number) return false;
  const auto apart = Add(*number, Exact{-result.num, result.den});
  if (!apart) return false;
  // Right when the tolerance less the distance is not below zero.
  const auto spare = Add(task.tolerance, {apart->num < 0 ? apart->num : -apart->num, apart->den});
  return spare && spare->num >= 0;
}

std::vector<int> RightDigits(const Task& task, const TaskVariant& variant) {
  std::vector<int> digits;
  for (const int index : variant.order) {
    digits.push_back(task.kind == TaskKind::kMatching ? task.statements[index].number : index + 1);
  }
  return digits;
}

std::string CheckVariants(const Task& task, int tries) {
  if (task.kind != TaskKind::kCalculation || task.values.empty()) return "";
  std::vector<std::vector<int64_t>> picks(2);
  for (const TaskValue& value : task.values) {
    if (!value.drawn) continue;
    picks[0].push_back(0);
    picks[1].push_back(value.count - 1);
  }
  const auto judge = [&](const TaskVariant& variant) -> std::string {
    if (!variant.fault.empty()) return variant.fault;
    const std::string entry = ResultEntry(task, variant);
    if (entry.size() > kResultFieldWidth) {
      return "das Ergebnis " + entry + " passt nicht in das Eingabefeld (höchstens " +
             std::to_string(kResultFieldWidth) + " Zeichen)";
    }
    return "";
  };
  for (const auto& ends : picks) {
    const TaskVariant variant = VariantOf(task, ends);
    if (std::string fault = judge(variant); !fault.empty())
      return "für " + Described(task, variant) + ": " + fault;
  }
  for (int t = 0; t < tries; ++t) {
    const TaskVariant variant = DrawVariant(task, static_cast<uint64_t>(t) * 7919 + 1);
    if (std::string fault = judge(variant); !fault.empty())
      return "für " + Described(task, variant) + ": " + fault;
  }
  return "";
}

}  // namespace drill
