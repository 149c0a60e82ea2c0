#pragma once
#include <string_view>

// A decimal number as the program's edits take it, whatever the locale: blanks around it, one
// sign, digits with a point as the decimal separator ("12.5", "-3", ".5", "5.", " 2.5 ").
// False for anything else ("12,5", "", ".", "1e3", "nan", "+-3", "0x1A"), and value is then
// left as it was.
bool ParseDecimal(std::string_view text, long double& value);
