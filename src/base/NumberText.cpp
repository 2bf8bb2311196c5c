#include "base/NumberText.h"

#include <cmath>
#include <cstdio>

namespace drill {

std::string NumberText(float value) {
  if (std::isnan(value)) return " 0";
  if (std::isinf(value)) value = value < 0 ? -3.402823e38f : 3.402823e38f;
  char buffer[32];
  // %.7g gives seven significant digits without trailing zeros and switches to
  // the exponent form below 1E-04 and from 1E+07 on.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(std::fabs(value)));
  std::string digits = buffer;
  if (digits.starts_with("0.")) digits.erase(0, 1);
  if (const auto e = digits.find('e'); e != std::string::npos) digits[e] = 'E';
  const bool negative = std::signbit(value) && value != 0.0f;
  return (negative ? "-" : " ") + digits;
}

}  // namespace drill
