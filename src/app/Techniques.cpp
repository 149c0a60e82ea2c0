/*
 * Supplies the numbers and texts behind the techniques dialog and parses the typed progress delay.
 * The functions keep no state, so the caller holds the technique number and passes it in.
 * ExampleAfterTips undoes the step made by NextTipNumber, wrap included.
 */
#include "app/Techniques.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {
// Technique n sits at index n - 1. A list shorter than kTechniqueCount would still compile,
// leaving null pointers for TipText to read.
constexpr std::array<const char*, kTechniqueCount> kTechniques = {
    "Automatic color correction.",
    "Use of a reference color.",
    "Color correction in a single color style.",
    "Use of a reference color for color and brightness correction.",
    "Concentration to the main object.",
    "Use of a reference white for contrast expansion.",
    "Use of a reference white for eliminating background from incandescent lamps.",
    "Brightness expansion and automatic color correction.",
    "Brightness expansion, color correction with a reference color, background elimination by "
    "means of a reference gray.",
    "Layer filling and transfer.",
    "Simultaneous printing of all images.",
    "Combined use of image and layer correction.",
    "Use of \"hatching\" for layer correction.",
    "Use of the Panorama function for stitching images.",
    "Use of repeated color correction.",
};
} // namespace

int NextTipNumber(int n) {
    return n > 14 ? 1 : n + 1;
}

std::string TipHeading(int n) {
    return "Technique " + std::to_string(n);
}

std::string TipText(int n) {
    if (n < 1 || n > kTechniqueCount) return "";
    return std::string(kTechniques[size_t(n - 1)]) + "\r\n\r\nDo you want to view Technique " +
           std::to_string(n) + "?";
}

std::string ExampleAfterTips(int tipNumber) {
    return "Example" + std::to_string(tipNumber == 1 ? 15 : tipNumber - 1);
}

TDelayEntry ParseProgressDelay(const std::string& text, int32_t current) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The number must span the whole text, so "12a", " 5" and "+5" all keep `current` and beep.
    if (text.empty() || error == std::errc::invalid_argument || ptr != end) return {current, true};
    // On overflow from_chars leaves `value` unchanged, so the sign picks the bound: a huge
    // positive number gives 59.
    if (error == std::errc::result_out_of_range) value = text[0] == '-' ? 0 : 59;
    return {int32_t(std::clamp<long long>(value, 0, 59)), false};
}
