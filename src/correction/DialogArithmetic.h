#pragma once
#include "base/DecimalText.h" // the edits read their numbers with ParseDecimal

#include <cstdint>
#include <string>
#include <string_view>

// The edit arithmetic of the background and colour dialogs. Decimal text uses a point whatever
// the locale.

// Two decimals with a point: 1.0 gives "1.00".
std::string FormatTwoDecimals(long double value);

// The background suppression coefficient is kept in 0.01..9.99.
long double ClampBackgroundLevel(long double level);
// The up-down position (0..99) of a level: its tenths, Trunc(level * 10), taken from the level
// rounded to hundredths so that 1.30 stored as 1.2999... still gives 13.
int BackgroundUpDownPosition(long double level);
// The level after an up-down click: the tenths from the position, the hundredths digit of the
// current level kept, clamped to 0.01..9.99. From 1.25 to position 13 gives 1.35.
long double BackgroundLevelFromUpDown(int position, long double level);

// A colour edit's text as a level 0..255; false (beep, the edit shows "255") when it is not a
// whole number or lies outside 0..255, with value set to 255.
bool ParseColorLevel(std::string_view text, int& value);

struct TRgbColor {
    uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const TRgbColor&) const = default;
};
// The colour with its brightest channel set to `brightness` and its hue kept: every channel
// scaled by brightness / MaxOfThree, rounded half to even; black becomes the gray of that level.
TRgbColor ApplyBrightness(TRgbColor color, int brightness);
// The gray of the colour's brightness.
TRgbColor MakeGray(TRgbColor color);
