#include "ImportTasks.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "ImportText.h"
#include "data/Task.h"

namespace drill::bank {
namespace {

constexpr int kMostResultPlaces = 4;

Exact NumberOf(std::string_view text) {
  const auto number = ParseDecimal(Trim(text));
  if (!number)
    throw Refusal{"»" + std::string(text) + "« ist keine Zahl, wie der Kurs sie schreibt"};
  return *number;
}

std::string Written(Exact value) {
  const int places = PlacesOf(value);
  if (places < 0) throw Refusal{"eine Zahl mit mehr als 6 Nachkommastellen"};
  return FormatExact(value, places, false);
}

// The result's lines of a fixed number, with its tolerance and unit.
std::vector<std::string> ResultLines(Exact value, Exact tolerance, const std::string& unit) {
  const int places = PlacesOf(value);
  if (places < 0 || places > kMostResultPlaces) {
    throw Refusal{"das Ergebnis hat mehr als " + std::to_string(kMostResultPlaces) +
                  " Nachkommastellen"};
  }
  std::vector<std::string> lines = {"ergebnis " + FormatExact(value, places, false),
                                    "stellen " + std::to_string(places)};
  if (tolerance.num != 0) lines.push_back("toleranz " + Written(tolerance));
  if (!unit.empty()) lines.push_back("einheit " + unit);
  return lines;
}

// One line of text: the record's lines are no place for breaks.
std::string OneRun(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return Trim(text);
}

}  // namespace

std::string CourseNumber(std::string_view text) {
  return Written(NumberOf(text));
}

void MakeNumerical(RawQuestion& raw, std::string_view value, std::string_view tolerance,
                   const std::string& unit) {
  const Exact off = Trim(std::string(tolerance)).empty() ? Exact{} : NumberOf(tolerance);
  if (off.num < 0) throw Refusal{"eine Toleranz unter null"};
  raw.kind = "rechnen";
  raw.taskLines = ResultLines(NumberOf(value), off, unit);
}

void MakeNumericalRange(RawQuestion& raw, std::string_view low, std::string_view high) {
  const Exact from = NumberOf(low), to = NumberOf(high);
  const auto sum = AddExact(from, to);
  const auto span = AddExact(to, {-from.num, from.den});
  const auto middle = sum ? MultiplyExact(*sum, {1, 2}) : std::nullopt;
  const auto half = span ? MultiplyExact(*span, {1, 2}) : std::nullopt;
  if (!middle || !half || half->num < 0) throw Refusal{"der Bereich ist keiner von ... bis"};
  raw.kind = "rechnen";
  raw.taskLines = ResultLines(*middle, *half, "");
}

void MakeCalculated(RawQuestion& raw, const std::string& formula,
                    const std::vector<Dataset>& datasets, int places, const std::string& tolerance,
                    const std::string& unit) {
  std::vector<std::string> lines;
  for (const Dataset& d : datasets) {
    if (d.decimals < 0 || d.decimals > 6) throw Refusal{"ein Wert mit mehr als 6 Nachkommastellen"};
    const auto from = RoundExact(NumberOf(d.minimum), d.decimals);
    const auto to = RoundExact(NumberOf(d.maximum), d.decimals);
    if (!from || !to) throw Refusal{"der Bereich des Werts " + d.name + " ist zu groß"};
    Exact step{1, 1};
    for (int i = 0; i < d.decimals; ++i) step.den *= 10;
    lines.push_back("wert " + d.name + " " + FormatExact(*from, d.decimals, false) + " .. " +
                    FormatExact(*to, d.decimals, false) + " schritt " +
                    FormatExact(step, d.decimals, false));
  }
  // "{a}" names the value a; a decimal point becomes the comma; what is left
  // of letters is a function, which the course's formulas do not have.
  std::string converted;
  for (size_t i = 0; i < formula.size(); ++i) {
    const char ch = formula[i];
    if (ch == '{' || ch == '}') continue;
    if (ch == '.') {
      converted += ',';
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(ch)) && (i == 0 || formula[i - 1] != '{')) {
      size_t end = i;
      while (end < formula.size() &&
             (std::isalnum(static_cast<unsigned char>(formula[end])) || formula[end] == '_')) {
        ++end;
      }
      const std::string word = formula.substr(i, end - i);
      const bool named = std::any_of(datasets.begin(), datasets.end(),
                                     [&](const Dataset& d) { return d.name == word; });
      if (!named || (end < formula.size() && formula[end] == '(')) {
        throw Refusal{"die Formel »" + formula + "« hat die Funktion »" + word +
                      "«, die der Kurs nicht kennt"};
      }
    }
    converted += ch;
  }
  lines.push_back("ergebnis " + Trim(converted));
  lines.push_back("stellen " + std::to_string(std::clamp(places, 0, kMostResultPlaces)));
  if (!tolerance.empty() && NumberOf(tolerance).num != 0) {
    lines.push_back("toleranz " + CourseNumber(tolerance));
  }
  if (!unit.empty()) lines.push_back("einheit " + unit);
  raw.kind = "rechnen";
  raw.taskLines = std::move(lines);
}

void MakeMatching(RawQuestion& raw, const std::vector<std::pair<std::string, std::string>>& pairs,
                  const std::vector<std::string>& spareOptions) {
  std::vector<std::string> options;
  const auto numberOf = [&](const std::string& option) {
    const auto found = std::find(options.begin(), options.end(), option);
    if (found != options.end()) return static_cast<int>(found - options.begin()) + 1;
    options.push_back(option);
    return static_cast<int>(options.size());
  };
  std::vector<std::string> statements;
  for (const auto& [statement, option] : pairs) {
    statements.push_back("> " + std::to_string(numberOf(OneRun(option))) + " " + OneRun(statement));
  }
  for (const std::string& option : spareOptions) numberOf(OneRun(option));
  if (options.size() > static_cast<size_t>(kMostOptions)) {
    throw Refusal{std::to_string(options.size()) + " Möglichkeiten, höchstens " +
                  std::to_string(kMostOptions)};
  }
  raw.kind = "zuordnung";
  raw.taskLines.clear();
  for (size_t o = 0; o < options.size(); ++o) {
    raw.taskLines.push_back(std::to_string(o + 1) + " " + options[o]);
  }
  raw.taskLines.insert(raw.taskLines.end(), statements.begin(), statements.end());
}

void MakeOrdering(RawQuestion& raw, const std::vector<std::string>& steps) {
  raw.kind = "reihenfolge";
  raw.taskLines.clear();
  for (const std::string& step : steps) raw.taskLines.push_back("> " + OneRun(step));
}

}  // namespace drill::bank
