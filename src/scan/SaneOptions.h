#pragma once
#include <sane/sane.h>

#include <string>
#include <vector>

// Reading and setting the options of an open SANE device. Only called while the SANE library is
// loaded and a session runs (see Scanner.cpp); they never show anything.

// True when `part` occurs in `text`, ignoring case.
bool ContainsNoCase(const std::string& text, const char* part);
// The option number of an active option named `name`, or -1.
int FindOption(SANE_Handle h, const char* name);
// The entries of a string option's list constraint.
std::vector<std::string> StringChoices(SANE_Handle h, int option);
std::string GetString(SANE_Handle h, int option);
// Sets a string option to the first choice equal to `wanted`, or else containing `alsoAccepted`
// (may be null). A refusal keeps the device's own value.
void SetStringOption(SANE_Handle h, const char* name, const std::string& wanted,
                     const char* alsoAccepted);
void SetIntOption(SANE_Handle h, const char* name, SANE_Int value);
// A numeric option's value in its own unit; 0 when missing.
double GetNumber(SANE_Handle h, const char* name);
// Sets a numeric option (integer or fixed point) to `value` in its own unit, rounded to an
// integer option; false when the option is missing or refuses.
bool SetNumber(SANE_Handle h, const char* name, double value);

// What a numeric option accepts: the values of a list, or a range with its step (0: any).
struct TNumberChoices {
    bool Present = false;
    std::vector<double> List;
    double Min = 0, Max = 0, Step = 0;
};
TNumberChoices NumberChoices(SANE_Handle h, const char* name);
