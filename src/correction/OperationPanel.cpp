/*
 * Decides which control groups an image operation shows, and turns edit text into bounded numbers
 * and gamma values into text or up-down positions. Both readers trim blanks, parse the whole text
 * and then clamp; leftover characters give no value at all. The functions share no state.
 */
#include "correction/OperationPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
const char* const kNames[] = {"Correct image", "Correct layer",  "Replace layer color",
                              "Fill layer",    "Transfer layer", "Filter"};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

float ClampGamma(float g) {
    return std::clamp(g, 0.01f, 9.99f);
}
} // namespace

TPanelArrangement PanelArrangement(int operation) {
    TPanelArrangement a;
    switch (operation) {
    case 1:
        a.ReferenceButtons = a.Auto = a.FromReferenceColor = a.LayerRange = a.Gamma = true;
        a.SelectRegionsTool = true;
        break;
    case 2:
    case 3:
    case 4:
        a.LayerRange = a.SelectRegionsTool = true;
        break;
    case 5:
        a.Filter = a.SelectRegionsTool = true;
        break;
    default:
        a.ReferenceButtons = a.Auto = a.FromReferenceColor = a.Gamma = true;
        break;
    }
    return a;
}

const char* ImageOperationName(int operation) {
    // The bound 6 is the length of kNames, so adding a caption means changing both.
    return operation >= 0 && operation < 6 ? kNames[operation] : "";
}

std::optional<int> ReadIntegerEdit(const std::string& text, int low, int high) {
    const std::string t = Trimmed(text);
    long value = 0;
    // std::from_chars does not accept a leading plus, so it is stepped over here.
    const char* begin = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
    if (t.empty() || error == std::errc::invalid_argument || end != t.data() + t.size())
        return std::nullopt;
    // On overflow std::from_chars leaves value unchanged but still consumes the digits, so the
    // sign picks the limit: a minus with twenty nines after it gives low.
    if (error == std::errc::result_out_of_range) value = t[0] == '-' ? low : high;
    return int(std::clamp<long>(value, low, high));
}

std::optional<float> ReadGammaEdit(const std::string& text) {
    const std::string t = Trimmed(text);
    double value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error == std::errc::invalid_argument || end != t.data() + t.size() ||
        std::isnan(value))
        return std::nullopt;
    if (error == std::errc::result_out_of_range) value = t[0] == '-' ? 0 : 10;
    return ClampGamma(float(std::clamp(value, -1.0, 100.0)));
}

std::string GammaText(float gamma) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4.2f", double(gamma));
    std::string s = buffer;
    std::replace(s.begin(), s.end(), ',', '.'); // whatever the C locale says
    return s;
}

int GammaUpDownPosition(float gamma) {
    return int(std::trunc(gamma * 10));
}

float GammaFromUpDown(int position, float gamma) {
    // The position carries tenths only, so the rest comes from the old gamma: 1.25 has tenths 12.5
    // and remainder 0.5, and position 13 then gives 1.3 + 0.05 = 1.35.
    const float tenths = gamma * 10;
    const float hundredths = tenths - std::trunc(tenths);
    return ClampGamma(position * 0.1f + hundredths * 0.1f);
}
