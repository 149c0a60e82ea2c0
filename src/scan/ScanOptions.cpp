/*
 * Fits scan options to what a device offers and remembers them per device in a tab-separated text
 * file. Loading parses the whole file and picks one entry. Saving parses it too, replaces or adds
 * one entry and writes all of them again, so a line the parser skips is gone after the next save.
 * Area edges are written and read with to_chars and from_chars, which ignore the locale.
 */
#include "scan/ScanOptions.h"

#include "base/ProgramFolder.h"
#include "base/SafeFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr double kMinAreaMm = 1.0;

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// to_chars without a precision writes the shortest text that reads back as the same double, so
// saving and loading don't shift an edge.
std::string Number(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : "0";
}

template <class T> bool ReadNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole field must be used up. "300x" fails even though 300 is already stored in `value`,
    // so callers must discard it on false.
    return ec == std::errc{} && ptr == end;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    // The rest after the last tab is a field even when empty, so n tabs give n + 1 fields and an
    // empty mode still counts.
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

std::string ColorMode(const std::vector<std::string>& modes) {
    for (const std::string& m : modes) {
        // Only the lowered copy is compared; the result keeps the device's own spelling, which
        // SetStringOption later looks for among the choices.
        const std::string l = Lower(m);
        if (l.find("color") != std::string::npos || l.find("colour") != std::string::npos ||
            l == "rgb")
            return m;
    }
    return modes.empty() ? std::string() : modes.front();
}

TScanOptions FitScanOptions(const TScanOptions& wanted, const TScanCapabilities& caps) {
    TScanOptions fit = wanted;
    if (!caps.Resolutions.empty()) {
        const int want = wanted.Resolution > 0 ? wanted.Resolution : caps.Current.Resolution;
        // On a tie the earlier entry wins: wanting 250 from 100, 200, 300 gives 200.
        fit.Resolution = *std::min_element(
            caps.Resolutions.begin(), caps.Resolutions.end(),
            [want](int a, int b) { return std::abs(a - want) < std::abs(b - want); });
    } else if (caps.ResolutionMax > 0) {
        int r = wanted.Resolution > 0 ? wanted.Resolution : caps.Current.Resolution;
        r = std::clamp(r, caps.ResolutionMin, caps.ResolutionMax);
        // Steps count from the minimum and round down, so the result stays within the maximum: 330
        // with minimum 75 and step 50 gives 75 + 5 * 50 = 325.
        if (caps.ResolutionStep > 1)
            r = caps.ResolutionMin +
                (r - caps.ResolutionMin) / caps.ResolutionStep * caps.ResolutionStep;
        fit.Resolution = r;
    } else {
        fit.Resolution = 0;
    }
    // An empty mode is normally not in the list either, so it also becomes the colour mode here.
    if (std::find(caps.Modes.begin(), caps.Modes.end(), wanted.Mode) == caps.Modes.end())
        fit.Mode = ColorMode(caps.Modes);
    if (!caps.HasArea) {
        fit.WholeArea = true;
        fit.Area = {};
        return fit;
    }
    const TScanArea& m = caps.MaxArea;
    TScanArea& a = fit.Area;
    if (fit.WholeArea) a = m;
    auto inside = [](double v, double lo, double hi) {
        // from_chars accepts "nan" and "inf", so a file can deliver them. clamp would let a NaN
        // through; both become the lower bound.
        return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    };
    // The near edges come first because the far ones are measured from them. On a glass from 0 to
    // 216, Left 300 becomes 215 and Right 100 then becomes 216. The max and min keep each lower
    // bound at or below its upper one on a glass narrower than the minimum, as clamp requires.
    a.Left = inside(a.Left, m.Left, std::max(m.Left, m.Right - kMinAreaMm));
    a.Top = inside(a.Top, m.Top, std::max(m.Top, m.Bottom - kMinAreaMm));
    a.Right = inside(a.Right, std::min(m.Right, a.Left + kMinAreaMm), m.Right);
    a.Bottom = inside(a.Bottom, std::min(m.Bottom, a.Top + kMinAreaMm), m.Bottom);
    return fit;
}

std::map<std::string, TScanOptions> ParseScanOptionsFile(const std::string& text) {
    std::map<std::string, TScanOptions> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With CRLF line endings getline leaves the '\r', which would make the last number fail to
        // read.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 8 || f[0].empty()) continue;
        TScanOptions o;
        int whole = 0;
        if (!ReadNumber(f[1], o.Resolution) || o.Resolution < 0 || !ReadNumber(f[3], whole) ||
            (whole != 0 && whole != 1) || !ReadNumber(f[4], o.Area.Left) ||
            !ReadNumber(f[5], o.Area.Top) || !ReadNumber(f[6], o.Area.Right) ||
            !ReadNumber(f[7], o.Area.Bottom))
            continue;
        o.Mode = f[2];
        o.WholeArea = whole == 1;
        // When a device is listed twice, the later line wins.
        all[f[0]] = o;
    }
    return all;
}

std::string FormatScanOptionsFile(const std::map<std::string, TScanOptions>& options) {
    std::string text;
    for (const auto& [device, o] : options) {
        // A tab or line break in a name would break the line apart: such a device is not kept.
        if (device.find_first_of("\t\r\n") != std::string::npos ||
            o.Mode.find_first_of("\t\r\n") != std::string::npos)
            continue;
        text += device + '\t' + std::to_string(o.Resolution) + '\t' + o.Mode + '\t' +
                (o.WholeArea ? "1" : "0") + '\t' + Number(o.Area.Left) + '\t' + Number(o.Area.Top) +
                '\t' + Number(o.Area.Right) + '\t' + Number(o.Area.Bottom) + '\n';
    }
    return text;
}

namespace {
// A file that can't be opened reads as empty text, which parses to no entries, so a first save
// starts a new list.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file larger than any sane list of scanners is not read.
    if (in) {
        in.seekg(0, std::ios::end);
        if (in.tellg() > 1 << 20) return {};
        in.seekg(0);
        text << in.rdbuf();
    }
    return text.str();
}
} // namespace

// `options` stays untouched on false. The values come back as stored and may not suit the device
// until FitScanOptions has run.
bool LoadScanOptions(const std::string& path, const std::string& device, TScanOptions& options) {
    const std::map<std::string, TScanOptions> all = ParseScanOptionsFile(ReadWholeFile(path));
    auto it = all.find(device);
    if (it == all.end()) return false;
    options = it->second;
    return true;
}

bool SaveScanOptions(const std::string& path, const std::string& device,
                     const TScanOptions& options) {
    std::map<std::string, TScanOptions> all = ParseScanOptionsFile(ReadWholeFile(path));
    all[device] = options;
    const std::string text = FormatScanOptionsFile(all);
    SafeFileWriter out(path);
    // Commit is reached only after a complete write; a failure before it returns without
    // committing.
    if (!out.IsOpen() || !out.Write(text.data(), text.size())) return false;
    return out.Commit();
}

std::string ScanOptionsFilePath() {
    // The name is appended without a separator, so the folder has to end in a slash.
    return DataFolderFor({}, false) + "ScanOptions.txt";
}
