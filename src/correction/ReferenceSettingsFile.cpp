/*
 * Reads and writes the reference settings as key=value lines of the settings file. Loading begins
 * with the struct's defaults and lets each recognised line overwrite its own field, so the last of
 * several equal keys wins; saving hands all the pairs to WriteSettings in one call. The Space
 * pointer is neither stored nor restored, so a caller that needs another colour space sets it
 * after loading.
 */
#include "correction/ReferenceSettingsFile.h"

#include "base/SettingsFile.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// The equals sign belongs to each key, so a longer key name cannot match by its beginning, and the
// value starts right behind it.
constexpr std::string_view kAnalysis = "ReferenceAnalysis=";
constexpr std::string_view kDeltaE = "ReferenceDeltaE=";
constexpr std::string_view kGray = "ReferenceGrayLevel=";

bool Starts(const std::string& line, std::string_view key) {
    return line.rfind(key, 0) == 0;
}

// Succeeds only when the whole rest of the line is a number: "3.0" passes as a double, "3,0" stops
// at the comma and fails. The line must already match key, whose length gives the offset.
template <class T> bool ValueOf(const std::string& line, std::string_view key, T& value) {
    const char* begin = line.data() + key.size();
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end && begin != end;
}

} // namespace

TReferenceSettings LoadReferenceSettings(const std::string& settingsFile) {
    TReferenceSettings s;
    for (const std::string& line : ReadSettingsLines(settingsFile).Lines) {
        int i = 0;
        double d = 0;
        if (Starts(line, kAnalysis)) {
            s.Analysis = ValueOf(line, kAnalysis, i) && i == acTogether ? acTogether : acDefined;
        } else if (Starts(line, kDeltaE)) {
            s.Threshold = ValueOf(line, kDeltaE, d) && std::isfinite(d) && d >= 0.1 && d <= 100
                              ? d
                              : TReferenceSettings().Threshold;
        } else if (Starts(line, kGray)) {
            // An empty value ends here as no level, which is how saving records it.
            s.GrayLevel.reset();
            if (ValueOf(line, kGray, i) && i >= 1 && i <= 255) s.GrayLevel = double(i);
        }
    }
    return s;
}

bool SaveReferenceSettings(const std::string& settingsFile, const TReferenceSettings& settings) {
    // Fixed decimals with a point, whatever the locale.
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, settings.Threshold, std::chars_format::fixed, 1);
    const std::string threshold(text, ec == std::errc() ? end : text);
    return WriteSettings(
        settingsFile,
        {{kAnalysis, std::to_string(settings.Analysis)},
         {kDeltaE, threshold},
         {kGray, settings.GrayLevel ? std::to_string(int(std::lround(*settings.GrayLevel)))
                                    : std::string()}});
}
