// The tasks of the quiz formats in the course's own lines: numerical and
// calculated questions as calculations, matching and ordering questions as
// their tasks. Each throws a Refusal for what the course cannot hold.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Fitting.h"

namespace drill::bank {

// A number of a quiz file ("42.5", "-3", "1,5") as the course writes it ("42,5").
std::string CourseNumber(std::string_view text);

// A numerical question: its result, the tolerance around it ("" or "0" for
// none) and its unit ("" for none).
void MakeNumerical(RawQuestion& raw, std::string_view value, std::string_view tolerance,
                   const std::string& unit);
// A numerical question of a range from `low` to `high`: its middle, and half
// the range as the tolerance.
void MakeNumericalRange(RawQuestion& raw, std::string_view low, std::string_view high);

// A value of a calculated question: drawn from `minimum` to `maximum` with
// `decimals` places.
struct Dataset {
  std::string name;
  std::string minimum, maximum;
  int decimals = 1;
};
// A calculated question: its formula with the values in braces ("{a} * {b}"),
// the places of its result, the tolerance ("" for rounding only) and its unit.
void MakeCalculated(RawQuestion& raw, const std::string& formula,
                    const std::vector<Dataset>& datasets, int places, const std::string& tolerance,
                    const std::string& unit);

// A matching question: each statement with its option, and options that no
// statement names.
void MakeMatching(RawQuestion& raw, const std::vector<std::pair<std::string, std::string>>& pairs,
                  const std::vector<std::string>& spareOptions);
// An ordering question: its steps in their right order.
void MakeOrdering(RawQuestion& raw, const std::vector<std::string>& steps);

}  // namespace drill::bank
