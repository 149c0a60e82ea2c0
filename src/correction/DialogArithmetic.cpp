/*
 * Converts between the dialogs' edit texts, up-down positions and colour levels. The background
 * level is worked on as whole hundredths, so that binary fractions cannot shift a digit, and every
 * result is brought back into its range.
 */
#include "correction/DialogArithmetic.h"

#include "correction/ColorArithmetic.h"

#include <charconv>
#include <cmath>

namespace {
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The level in hundredths, 1..999.
int Hundredths(long double level) {
    return int(std::nearbyintl(ClampBackgroundLevel(level) * 100));
}
} // namespace

std::string FormatTwoDecimals(long double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    // A value too long for the buffer gives an empty string, not a shortened number.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

long double ClampBackgroundLevel(long double level) {
    return !(level >= 0.01L) ? 0.01L : level > 9.99L ? 9.99L : level; // NaN gives 0.01
}

int BackgroundUpDownPosition(long double level) {
    return Hundredths(level) / 10;
}

long double BackgroundLevelFromUpDown(int position, long double level) {
    const int digit = Hundredths(level) % 10;
    // Position 0 with level 1.20 gives 0 hundredths, which the clamp raises to 0.01.
    return ClampBackgroundLevel((position * 10 + digit) / 100.0L);
}

bool ParseColorLevel(std::string_view text, int& value) {
    text = Trim(text);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < 0 ||
        parsed > 255) {
        value = 255;
        return false;
    }
    value = parsed;
    return true;
}

TRgbColor ApplyBrightness(TRgbColor color, int brightness) {
    const int m = MaxOfThree(color.Red, color.Green, color.Blue);
    const auto level = uint8_t(brightness < 0 ? 0 : brightness > 255 ? 255 : brightness);
    // Black has no hue to keep, and the division below would be by zero.
    if (m == 0) return {level, level, level};
    // For 200, 100, 50 and brightness 100 the factor is 0.5, giving 100, 50, 25.
    const long double x = (long double)level / m;
    const auto scale = [&](uint8_t c) { return uint8_t(std::nearbyintl(x * c)); };
    return {scale(color.Red), scale(color.Green), scale(color.Blue)};
}

TRgbColor MakeGray(TRgbColor color) {
    const uint8_t m = MaxOfThree(color.Red, color.Green, color.Blue);
    return {m, m, m};
}
