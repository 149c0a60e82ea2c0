/*
 * Converts between typed L*a*b* text and sRGB levels. ParseLabText checks the text and yields the
 * three numbers LabToLevels takes, while LabText goes the other way and writes a form ParseLabText
 * can read again. The functions share no state.
 */
#include "correction/TypedColor.h"

#include "correction/ColorDifference.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

bool ParseLabText(const std::string& text, std::array<double, 3>& lab) {
    std::vector<double> values;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == ',' || c == '\t' || c == ';') {
            ++i;
            continue;
        }
        double v = 0;
        const char* begin = text.data() + i;
        // from_chars accepts no leading plus sign, so it is stepped over here.
        if (*begin == '+') ++begin, ++i;
        const auto [stop, error] = std::from_chars(begin, text.data() + text.size(), v);
        if (error != std::errc() || !std::isfinite(v)) return false;
        values.push_back(v);
        i = size_t(stop - text.data());
    }
    // A comma separates numbers, so "50,5, 0, 0" gives four values and is refused. lab keeps its
    // old content on failure.
    if (values.size() != 3 || values[0] < 0 || values[0] > 100 || std::fabs(values[1]) > 200 ||
        std::fabs(values[2]) > 200)
        return false;
    lab = {values[0], values[1], values[2]};
    return true;
}

std::array<uint8_t, 3> LabToLevels(const std::array<double, 3>& lab) {
    double rgb[3];
    LabToRgb(TLab{lab[0], lab[1], lab[2]}, rgb);
    std::array<uint8_t, 3> out;
    // A value of 260.4 rounds to 260 and is held at 255; without the clamp the byte would wrap to
    // 4.
    for (int c = 0; c < 3; ++c)
        out[size_t(c)] = uint8_t(std::clamp(std::lround(rgb[c]), 0L, 255L));
    return out;
}

std::string LabText(uint8_t red, uint8_t green, uint8_t blue) {
    const TLab lab = RgbToLab(red, green, blue);
    std::string out;
    for (double v : {lab.L, lab.A, lab.B}) {
        char text[32];
        // A tiny negative rounds to "-0.0"; show it as 0.0.
        const double shown = std::fabs(v) < 0.05 ? 0.0 : v;
        const auto [end, ec] =
            std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, 1);
        if (!out.empty()) out += ", ";
        out.append(text, ec == std::errc() ? end : text);
    }
    return out;
}
