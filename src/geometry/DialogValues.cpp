/*
 * Converts between the text shown in the dialogs and the numbers of an image header: pixel counts,
 * pixels per metre, dpi and sizes in K. Typed text must be consumed to its last character, so a
 * trailing blank or letter refuses it. Fractions are computed in long double and rounded once at
 * the end.
 */
#include "geometry/DialogValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

bool ReadDecimal(const std::string& text, long double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The fixed format stops at the e of "1e3", so ptr misses the end; "inf" and "nan" do parse
    // and are refused by isfinite.
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(value);
}

int64_t InRange(long double v) {
    // The range is tested before the cast, because converting a floating value that does not fit
    // is undefined.
    if (!std::isfinite(v) || v > (long double)std::numeric_limits<int32_t>::max() ||
        v < (long double)std::numeric_limits<int32_t>::min())
        return -1;
    return int64_t(v);
}

} // namespace

std::string FormatSizeValue(int64_t pixels, int unit, int32_t ppm) {
    if (unit == kUnitPixels || ppm <= 0) return std::to_string(pixels);
    const long double value = unit == kUnitInches
                                  ? (long double)pixels / ((long double)ppm * 0.0254L)
                                  : (long double)pixels * 100.0L / (long double)ppm;
    char buffer[64];
    if (value == std::trunc(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0Lf", value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.4Lf", value);
    std::string text = buffer;
    // printf writes the decimal sign of the current locale, while from_chars reads only a point.
    std::replace(text.begin(), text.end(), ',', '.');
    const size_t whole = std::min(text.find('.'), text.size());
    // 1000 pixels at 3780 per metre give "26.4550" cm, cut to "26.45"; "123456.5000" has its point
    // at 6 and keeps "123456".
    text.resize(std::min(text.size(), std::max<size_t>(5, whole)));
    return text;
}

int64_t ReadSizeValue(const std::string& text, int unit, int32_t ppm) {
    if (unit == kUnitPixels) {
        int32_t n;
        return ReadInteger(text, n) ? n : -1;
    }
    long double value;
    if (ppm <= 0 || !ReadDecimal(text, value)) return -1;
    if (unit == kUnitInches) return InRange(std::nearbyintl((long double)ppm * (value * 0.0254L)));
    return InRange(std::nearbyintl(value * 0.01L * (long double)ppm));
}

int DpiOfPelsPerMeter(int32_t ppm) {
    return int(std::nearbyintl((long double)ppm * 0.0254L));
}

int32_t PelsPerMeterOfDpi(int dpi) {
    // 72 dpi gives 2834.65, stored as 2835, which DpiOfPelsPerMeter turns back into 72.
    return int32_t(std::nearbyintl((long double)dpi * 39.370078740157480317L));
}

bool ReadInteger(const std::string& text, int32_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin; // from_chars takes only the minus sign
    // After a skipped plus a minus is refused here, otherwise "+-5" would be read as -5.
    if (begin == end || (*begin == '-' && begin != text.data())) return false;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end;
}

TDpiEntry CheckDpiText(const std::string& text, int current) {
    int32_t value;
    if (!ReadInteger(text, value)) return {current, true, std::to_string(current)};
    if (value <= 0) return {1, true, "1"};
    return {value, false, {}};
}

int64_t FullSizeKilobytes(const TBitmapInfoHeader& header) {
    const int64_t headerBytes = HeaderSizeOf(header);
    const int64_t stride = RowStrideOf(header);
    if (headerBytes < 0 || stride < 0) return 0;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const int64_t rows = header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight;
    return int64_t(std::nearbyintl((long double)(headerBytes + stride * rows) / 1024.0L));
}
