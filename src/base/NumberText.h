// The number text of the screen and of the numeric data files: a sign place
// (blank or "-"), at most seven significant digits, no 0 before the decimal
// point, no trailing zeros. Large and tiny values use the exponent form
// "1.234568E+07". The trailing blank that printing adds is not part of it.
#pragma once

#include <string>

namespace drill {

std::string NumberText(float value);

}  // namespace drill
