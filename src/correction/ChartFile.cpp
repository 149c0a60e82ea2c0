/*
 * Turns the text of a chart file into patches with RGB levels and lays the patches over a picture
 * as a grid of rectangles. LoadChartFile reads the file and hands its text to ParseChartFile,
 * which splits lines with Words, follows a small state machine through header, format and data,
 * and converts the collected rows to colours once the scan has succeeded. Failures inside the
 * parser travel as a thrown TFailure and leave it as a line and a reason. ChartRegions then pairs
 * a parsed chart with the grid, row by row. Charts and region lists are built aside and moved out
 * last, so a failure leaves the caller's old ones.
 */
#include "correction/ChartFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The words of a line: blanks separate them, double quotes hold one with blanks, '#' starts a
// comment outside quotes.
bool Words(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // A '#' right after an unquoted word also ends that word, so 12#note gives the word 12
            // and then stops here.
            break;
        } else if (c == '"') {
            // The quotes are dropped and the text between them is kept as it is, '#' and blanks
            // included. An empty pair gives an empty word, which still counts as a value of its
            // row.
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            words.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '\r' && line[end] != '#')
                ++end;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Accepts a word only when the whole of it is one finite number. from_chars takes no leading plus,
// so that is stepped over first; 12abc fails because the scan stops early, and inf and nan, which
// from_chars does read, fail the last test. The decimal sign is a point whatever the locale.
bool Number(const std::string& word, double& value) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

// Carries a failure from anywhere in ParseChartFile to its one catch. Line is 1-based, or 0 when
// no single line is to blame; Reason continues a sentence that LoadChartFile starts and closes, so
// it has no full stop.
struct TFailure {
    int Line;
    std::string Reason;
};

} // namespace

bool ParseChartFile(std::string_view text, TChart& chart, int& lineNumber, std::string& reason,
                    const TColorSpace& space) {
    try {
        std::vector<std::string> fields;
        // rows, ids and rowLines grow together, one entry for each data line, so a range error
        // found after the scan can still name its line.
        std::vector<std::vector<double>> rows;
        std::vector<std::string> ids;
        std::vector<int> rowLines;
        // Stays -1 when the file declares no count; the comparison with the rows is then left out.
        long declaredSets = -1;
        // The end of the format block leads back to kHeader, since more keywords may stand before
        // the data; kDone is final.
        enum { kHeader, kFormat, kData, kDone } state = kHeader;
        bool sawFormat = false;
        int formatLine = 0;
        std::vector<std::string> words;
        int n = 0;
        size_t pos = 0;
        // Without a further newline, end becomes text.size() and pos lands one past it, which
        // stops the loop. A text that ends in a newline gives one last empty line, counted in n
        // and skipped.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            ++n;
            // Runs before the state is looked at, so an open quote fails the file even after
            // END_DATA.
            if (!Words(line, words)) throw TFailure{n, "has a quote that is not closed"};
            if (words.empty()) continue;
            // Field names may run over several lines; words behind END_DATA_FORMAT on its line are
            // ignored.
            if (state == kFormat) {
                for (const std::string& w : words) {
                    if (w == "END_DATA_FORMAT") {
                        state = kHeader;
                        break;
                    }
                    fields.push_back(w);
                }
                continue;
            }
            if (state == kData) {
                if (words[0] == "END_DATA") {
                    state = kDone;
                    continue;
                }
                // Values are matched to names by position alone, so the counts must agree; a
                // sample name with blanks therefore needs quotes.
                if (words.size() != fields.size())
                    throw TFailure{n, "has " + std::to_string(words.size()) +
                                          " values where the format names " +
                                          std::to_string(fields.size()) + " fields"};
                rows.emplace_back(fields.size(), 0.0);
                ids.emplace_back();
                rowLines.push_back(n);
                for (size_t i = 0; i < fields.size(); ++i) {
                    if (fields[i] == "SAMPLE_ID" || fields[i] == "SAMPLE_NAME") {
                        // With both an id and a name column, the first non-empty value in field
                        // order is kept.
                        if (ids.back().empty()) ids.back() = words[i];
                    } else if (!Number(words[i], rows.back()[i]) &&
                               (fields[i].rfind("LAB_", 0) == 0 ||
                                fields[i].rfind("XYZ_", 0) == 0 ||
                                fields[i].rfind("RGB_", 0) == 0)) {
                        // Text is refused only in columns that start with LAB_, XYZ_ or RGB_. In
                        // other columns it may stand, because their cells are not read again.
                        throw TFailure{n, fields[i] + " \"" + words[i] + "\" is not a number"};
                    }
                }
                continue;
            }
            if (state == kDone) continue;
            const std::string& key = words[0];
            if (key == "BEGIN_DATA_FORMAT") {
                if (sawFormat) throw TFailure{n, "starts a second data format"};
                sawFormat = true;
                formatLine = n;
                state = kFormat;
                // The names may begin on the keyword's own line, and the block may also close
                // there.
                for (size_t i = 1; i < words.size(); ++i) {
                    if (words[i] == "END_DATA_FORMAT") {
                        state = kHeader;
                        break;
                    }
                    fields.push_back(words[i]);
                }
            } else if (key == "BEGIN_DATA") {
                if (!sawFormat) throw TFailure{n, "starts the data before BEGIN_DATA_FORMAT"};
                state = kData;
            } else if (key == "NUMBER_OF_SETS") {
                double v = 0;
                // Checked before it is narrowed: a count beyond any chart has no long value.
                if (words.size() < 2 || !Number(words[1], v) || v < 0 || v > 1e6 ||
                    v != std::floor(v))
                    throw TFailure{n, "NUMBER_OF_SETS is not a whole number from 0 to 1000000"};
                declaredSets = long(v);
            }
        }
        if (!sawFormat) throw TFailure{0, "has no BEGIN_DATA_FORMAT"};
        // An unclosed block swallows the data lines as field names too, so the line where it
        // opened is reported instead of the end of the text.
        if (state == kFormat) throw TFailure{formatLine, "has no END_DATA_FORMAT"};
        if (state == kData) throw TFailure{n, "ends before END_DATA"};
        if (rows.empty()) throw TFailure{0, "holds no patch (no BEGIN_DATA ... END_DATA)"};
        if (declaredSets >= 0 && size_t(declaredSets) != rows.size())
            throw TFailure{0, "says NUMBER_OF_SETS " + std::to_string(declaredSets) +
                                  " but holds " + std::to_string(rows.size()) + " patches"};

        // The position of a field, or -1 when the format lacks it. The match is exact, and the
        // first of equal names wins.
        auto index = [&](const char* name) {
            const auto it = std::find(fields.begin(), fields.end(), name);
            return it == fields.end() ? -1 : int(it - fields.begin());
        };
        const int lab[3] = {index("LAB_L"), index("LAB_A"), index("LAB_B")};
        const int xyz[3] = {index("XYZ_X"), index("XYZ_Y"), index("XYZ_Z")};
        const int rgb[3] = {index("RGB_R"), index("RGB_G"), index("RGB_B")};
        auto all = [](const int(&f)[3]) { return f[0] >= 0 && f[1] >= 0 && f[2] >= 0; };
        if (!all(lab) && !all(xyz) && !all(rgb))
            throw TFailure{formatLine, "names no colour: LAB_L LAB_A LAB_B, XYZ_X XYZ_Y XYZ_Z or "
                                       "RGB_R RGB_G RGB_B are needed"};
        TChart out;
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::vector<double>& v = rows[r];
            TChartPatch p;
            // A patch without an id is named by its 1-based place in the file: the third row
            // becomes 3.
            p.Id = ids[r].empty() ? std::to_string(r + 1) : ids[r];
            if (all(lab) || all(xyz)) {
                double x50[3];
                if (all(lab)) {
                    if (v[lab[0]] < 0 || v[lab[0]] > 100)
                        throw TFailure{rowLines[r], "LAB_L must lie from 0 to 100"};
                    if (std::fabs(v[lab[1]]) > 500 || std::fabs(v[lab[2]]) > 500)
                        throw TFailure{rowLines[r], "LAB_A and LAB_B must lie from -500 to 500"};
                    LabToXyz(TLab{v[lab[0]], v[lab[1]], v[lab[2]]}, kD50White, x50);
                } else {
                    for (int c = 0; c < 3; ++c) {
                        if (v[xyz[c]] < 0 || v[xyz[c]] > 200)
                            throw TFailure{rowLines[r], "XYZ values must lie from 0 to 200"};
                        // Brings the Y of white from 100 to 1, so a Y of 50 becomes 0.5.
                        x50[c] = v[xyz[c]] / 100.0;
                    }
                }
                double x65[3];
                // Lab and XYZ input both arrive here relative to D50. The adapted values pass
                // through Lab again, now relative to the white of space, because LabToRgb starts
                // from Lab. The levels may fall outside 0..255 and stay so until ChartRegions
                // clamps them.
                BradfordAdapt(x50, space.White, x65);
                LabToRgb(XyzToLab(x65, space.White), p.Rgb.data(), space);
            } else {
                for (int c = 0; c < 3; ++c) {
                    if (v[rgb[c]] < 0 || v[rgb[c]] > 255)
                        throw TFailure{rowLines[r], "RGB values must lie from 0 to 255"};
                    p.Rgb[c] = v[rgb[c]];
                }
            }
            out.Patches.push_back(std::move(p));
        }
        chart = std::move(out);
        return true;
    } catch (const TFailure& f) {
        // These outputs are written only on this path. Exceptions of other types, such as a failed
        // allocation, pass on to the caller.
        lineNumber = f.Line;
        reason = f.Reason;
        return false;
    }
}

bool LoadChartFile(const std::string& fileName, TChart& chart, std::string& message,
                   const TColorSpace& space) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        message = "Cannot open the chart file " + fileName + ".";
        return false;
    }
    // Chart files are a few hundred kilobytes at most.
    constexpr std::streamsize kMaxBytes = 16 << 20;
    // One byte more than the limit is requested, so a file above 16 MiB gives itself away by
    // filling the buffer; for a shorter one gcount gives the length to keep.
    std::string text(size_t(kMaxBytes) + 1, '\0');
    in.read(text.data(), kMaxBytes + 1);
    text.resize(size_t(in.gcount()));
    if (std::streamsize(text.size()) > kMaxBytes) {
        message = "The chart file " + fileName + " is too large for a chart.";
        return false;
    }
    int line = 0;
    std::string reason;
    if (ParseChartFile(text, chart, line, reason, space)) return true;
    message = "The chart file " + fileName +
              (line > 0 ? ", line " + std::to_string(line) + "," : std::string()) + " " + reason +
              ".";
    return false;
}

bool ChartRegions(const TChart& chart, const std::array<TChartPoint, 4>& corners, int rows,
                  int columns, std::vector<TChartRegion>& regions, std::string& message) {
    // The signs are tested first, so the casts meet positive numbers only, and the product is
    // formed in size_t, beyond the range of int. The equality also keeps the patch index further
    // down within the list.
    if (rows < 1 || columns < 1 || size_t(rows) * size_t(columns) != chart.Patches.size()) {
        message = "The chart has " + std::to_string(chart.Patches.size()) + " patches; a grid of " +
                  std::to_string(rows) + " x " + std::to_string(columns) + " holds " +
                  std::to_string(std::max(rows, 0) * std::max(columns, 0)) + ".";
        return false;
    }
    // A point of the chart at fractions (u across, v down), between the four corners.
    auto at = [&](double u, double v) {
        // Blends along the top edge a to b and the bottom edge d to c at u, then between the two
        // results at v: (0, 0) gives a, (1, 0) gives b and (1, 1) gives c.
        const TChartPoint& a = corners[0];
        const TChartPoint& b = corners[1];
        const TChartPoint& c = corners[2];
        const TChartPoint& d = corners[3];
        return TChartPoint{(1 - v) * ((1 - u) * a.X + u * b.X) + v * ((1 - u) * d.X + u * c.X),
                           (1 - v) * ((1 - u) * a.Y + u * b.Y) + v * ((1 - u) * d.Y + u * c.Y)};
    };
    std::vector<TChartRegion> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // With 6 columns over a width of 600 pixels and an inset of 0.2, column 0 runs from
            // 0.2 / 6 to 0.8 / 6, that is from pixel 20 to 80 of its 100.
            const double u0 = (c + kChartInset) / columns, u1 = (c + 1 - kChartInset) / columns;
            const double v0 = (r + kChartInset) / rows, v1 = (r + 1 - kChartInset) / rows;
            const TChartPoint p[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
            // The largest upright rectangle inside the inset cell.
            const double left = std::max(p[0].X, p[3].X), right = std::min(p[1].X, p[2].X);
            // The cell may lean, so each side takes the inner of its two corners. Corners given
            // mirrored or a quarter turn off make the sides cross, which the empty test catches.
            const double top = std::max(p[0].Y, p[1].Y), bottom = std::min(p[2].Y, p[3].Y);
            TChartRegion region;
            // Whole pixels inside, forgiving the last bit of rounding of the fractions.
            region.Rect = {int32_t(std::ceil(left - 1e-6)), int32_t(std::ceil(top - 1e-6)),
                           int32_t(std::floor(right + 1e-6)), int32_t(std::floor(bottom + 1e-6))};
            if (IsEmptyRect(region.Rect)) {
                message = "The chart's cells are too small or its corners are not in the order "
                          "top left, top right, bottom right, bottom left.";
                return false;
            }
            const TChartPatch& patch = chart.Patches[size_t(r * columns + c)];
            // Rounded before clamping, as a patch outside the gamut has levels beyond the range:
            // -12.3 becomes 0 and 261.7 becomes 255.
            for (int k = 0; k < 3; ++k)
                region.Rgb[k] = uint8_t(std::clamp(std::lround(patch.Rgb[k]), 0L, 255L));
            out.push_back(region);
        }
    regions = std::move(out);
    return true;
}
