#pragma once
#include "image/DIBImage.h"

#include <cstdint>
#include <string>

// The numbers behind the size, resolution and information dialogs.

// Units of the size dialog, as SizeUnits stores them.
inline constexpr int kUnitPixels = 0;
inline constexpr int kUnitInches = 1;
inline constexpr int kUnitCentimetres = 2;

// The text of a box showing n pixels in a unit, for an axis of ppm pixels per metre. Values with
// decimals get 4 of them, a point as separator, and are cut to 5 characters; the whole part is
// never cut, so 100000 or more shows all its digits. Inches and centimetres need ppm > 0.
std::string FormatSizeValue(int64_t pixels, int unit, int32_t ppm);
// Pixels for the text of a box in a unit; -1 when the text is no number, the unit cannot be used
// (inches or centimetres without a resolution) or the size does not fit in 32 bits.
int64_t ReadSizeValue(const std::string& text, int unit, int32_t ppm);
// Inches and centimetres can be shown only when both axes have a recorded resolution.
inline bool PhysicalUnitsAvailable(int32_t ppmX, int32_t ppmY) {
    return ppmX > 0 && ppmY > 0;
}

// round(ppm x 0.0254), halves to even.
int DpiOfPelsPerMeter(int32_t ppm);
// round(dpi x 39.370078740157480317), halves to even.
int32_t PelsPerMeterOfDpi(int dpi);

// A decimal integer with an optional sign and nothing else; false otherwise or when it does not
// fit in 32 bits.
bool ReadInteger(const std::string& text, int32_t& value);

// What a resolution box does with its text: the value to keep and, when the text was refused,
// the text to put back (with a beep).
struct TDpiEntry {
    int Value = 1;
    bool Refused = false;
    std::string Restored; // the box's new text when refused
};
TDpiEntry CheckDpiText(const std::string& text, int current);

// round((header bytes + row stride x height) / 1024), halves to even: the "Full size" in K.
int64_t FullSizeKilobytes(const TBitmapInfoHeader& header);
