/*
 * Turns a correction into JSON text and back, and keeps it in files. Writing appends the text
 * piece by piece in a fixed layout; reading checks the size and nesting depth of the raw text,
 * parses it, and then TChecker walks the tree and refuses the first field that breaks a rule by
 * throwing a TFieldError, which ParseCorrectionFile catches. The two sides share no table of
 * fields: a key written by an Append function has to be accepted by the matching TChecker method,
 * with the same name and range. A caller's correction is replaced once the whole text has passed.
 */
#include "batch/CorrectionFile.h"

#include "base/FileMessages.h"
#include "base/SafeFileWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using nlohmann::json;

namespace {

// Written by CorrectionFileText and compared by Document, so a change here makes files saved
// before it unreadable.
const char* const kFormatName = "tintwise-correction";
// The order matters: the index here is also the index into Remembered.Paint and equals the
// operation minus ioReplaceColor.
const char* const kPaintNames[3] = {"replaceColor", "fillLayer", "transferLayer"};
// Upper bounds that Array applies before memory is set aside for the entries; kMaxBoxes bounds the
// measured regions too.
constexpr size_t kMaxTableSets = 10000;
constexpr size_t kMaxBoxes = 10000000;
// A gamma factor beyond 255 already takes every level but 0 to 255.
constexpr double kMaxGammaFactor = 65536;

// ---- Writing ---------------------------------------------------------------------------------

void AppendLevels(std::string& out, const TToneTable& table) {
    out += '[';
    for (size_t i = 0; i < table.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(table[i]);
    }
    out += ']';
}

// The single's exact value as the shortest double that names it: read back as a double and
// narrowed, it gives the same single on every reader.
void AppendFactors(std::string& out, const TFactorTable& factors) {
    out += '[';
    for (size_t i = 0; i < factors.size(); ++i) {
        if (i) out += ',';
        char text[40];
        // to_chars ignores the locale, so the decimal sign stays the dot that JSON asks for. The
        // single nearest 0.1 is written as 0.10000000149011612.
        auto [end, ec] = std::to_chars(text, text + sizeof text, double(factors[i]));
        out.append(text, ec == std::errc() ? end : text);
    }
    out += ']';
}

// The opening brace goes where the text stands, after the caller's key; indent is the depth of the
// closing brace, with the keys two spaces further in.
void AppendTables(std::string& out, const TTableSet& t, const std::string& indent) {
    out += "{\n" + indent + "  \"blue\": ";
    AppendLevels(out, t.Blue);
    out += ",\n" + indent + "  \"green\": ";
    AppendLevels(out, t.Green);
    out += ",\n" + indent + "  \"red\": ";
    AppendLevels(out, t.Red);
    out += "\n" + indent + "}";
}

void AppendBoxes(std::string& out, const std::vector<TColorBox>& boxes, const std::string& indent) {
    if (boxes.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const TColorBox& b = boxes[i];
        out +=
            indent + "  {\"minRG\": " + std::to_string(b.MinRG) +
            ", \"maxRG\": " + std::to_string(b.MaxRG) + ", \"minBG\": " + std::to_string(b.MinBG) +
            ", \"maxBG\": " + std::to_string(b.MaxBG) + ", \"minM\": " + std::to_string(b.MinM) +
            ", \"maxM\": " + std::to_string(b.MaxM) + "}" + (i + 1 < boxes.size() ? ",\n" : "\n");
    }
    out += indent + "]";
}

// std::to_string would turn a bool into 1 or 0, which TChecker::Boolean refuses.
const char* Bool(bool b) {
    return b ? "true" : "false";
}

// Writes the ten keys that Params requires, and channelMix when there is one. A new field has to
// be added in both places, because the reader refuses a key it does not know as well as one that
// is missing.
void AppendParams(std::string& out, const TCorrectionParams& p) {
    const std::string in = "    ";
    out += "{\n";
    out += in + "\"autoPermitted\": " + Bool(p.AutoPermitted) + ",\n";
    out += in + "\"levelTables\": ";
    AppendTables(out, p.LevelTables, in);
    out += ",\n" + in + "\"tableSets\": [";
    for (size_t i = 0; i < p.TableSets.size(); ++i) {
        out += i ? ", " : "";
        AppendTables(out, p.TableSets[i], in);
    }
    out += "],\n";
    out += in + "\"gammaActive\": " + Bool(p.GammaActive) + ",\n";
    out += in + "\"gammaFactors\": ";
    AppendFactors(out, p.GammaFactors);
    out += ",\n" + in + "\"layerMode\": " + Bool(p.LayerMode) + ",\n";
    out += in + "\"backgroundActive\": " + Bool(p.BackgroundActive) + ",\n";
    out += in + "\"backgroundChannel\": " + std::to_string(p.BackgroundChannel) + ",\n";
    out += in + "\"backgroundFractions\": ";
    AppendFactors(out, p.BackgroundFractions);
    out += ",\n" + in + "\"colorBoxes\": ";
    AppendBoxes(out, p.ColorBoxes, in);
    if (p.Mix) {
        // Only a joint solve makes a mix; without one the record reads as it always did.
        out += ",\n" + in + "\"channelMix\": [";
        for (int r = 0; r < 3; ++r) {
            out += r ? ", [" : "[";
            for (int c = 0; c < 3; ++c) {
                char text[40];
                auto [end, ec] = std::to_chars(text, text + sizeof text, double(p.Mix->M[r][c]));
                out += c ? "," : "";
                out.append(text, ec == std::errc() ? end : text);
            }
            out += "]";
        }
        out += "]";
    }
    out += "\n  }";
}

// Starts with the comma that parts it from filterBoxes, so a correction without measuring leaves
// no trace of the key. The threshold is written as the shortest text that reads back to the same
// value.
void AppendMeasure(std::string& out, const TMeasureEachFile& m) {
    char threshold[32];
    const auto [end, ec] = std::to_chars(threshold, threshold + sizeof threshold, m.Threshold);
    out += ",\n  \"measureEachFile\": {\n";
    out += std::string("    \"autoPermitted\": ") + Bool(m.AutoPermitted) +
           ", \"whiteLevel\": " + std::to_string(m.WhiteLevel) +
           ", \"blackLevel\": " + std::to_string(m.BlackLevel) + ",\n";
    out += std::string("    \"whiteContrast\": ") + Bool(m.WhiteHuesContrast) +
           ", \"blackContrast\": " + Bool(m.BlackHuesContrast) +
           ", \"whiteSheet\": " + Bool(m.WhiteSheet) + ", \"blackPaint\": " + Bool(m.BlackPaint) +
           ",\n";
    out += "    \"colorMode\": " + std::to_string(m.RefColorMode) +
           ", \"threshold\": " + std::string(threshold, ec == std::errc() ? end : threshold) +
           ", \"grayLevel\": " +
           (m.GrayLevel ? std::to_string(int(*m.GrayLevel)) : std::string("null")) + ",\n";
    out += "    \"regions\": [";
    // A region's Group is not written: Measure sets it again from the position in the list.
    for (size_t i = 0; i < m.Regions.size(); ++i) {
        const TAnalysisRegion& r = m.Regions[i];
        out += std::string(i ? "," : "") + "\n      {\"kind\": " + std::to_string(r.Kind) +
               ", \"left\": " + std::to_string(r.Rect.Left) +
               ", \"top\": " + std::to_string(r.Rect.Top) +
               ", \"right\": " + std::to_string(r.Rect.Right) +
               ", \"bottom\": " + std::to_string(r.Rect.Bottom) +
               ", \"red\": " + std::to_string(r.Color.Red) +
               ", \"green\": " + std::to_string(r.Color.Green) +
               ", \"blue\": " + std::to_string(r.Color.Blue) + "}";
    }
    out += m.Regions.empty() ? "]\n  }" : "\n    ]\n  }";
}

// ---- Reading ---------------------------------------------------------------------------------

// A field that failed its check: where, and why.
struct TFieldError {
    // The path as Join and At build it, such as imageCorrection.tableSets[2].red[17]; empty when
    // the document as a whole is refused.
    std::string Field;
    std::string Reason;
};

// Walks the parsed document with the path of the current field, so that every refusal names it.
class TChecker {
  public:
    // Leaves by an exception, so the lines after a failed check do not run and the checks need no
    // success flag to pass on. ParseCorrectionFile is where it is caught.
    [[noreturn]] void Fail(const std::string& path, const std::string& reason) const {
        throw TFieldError{path, reason};
    }

    // An object with exactly these keys (the optional ones may be missing).
    const json& Object(const json& v, const std::string& path, std::set<std::string> required,
                       std::set<std::string> optional = {}) const {
        if (!v.is_object()) Fail(path, "must be an object { ... }");
        // Callers rely on this: operator[] on a constant json value has no defined result for a
        // missing key, so each required key is proved present before it is read.
        for (const std::string& key : required)
            if (!v.contains(key)) Fail(Join(path, key), "is missing");
        // An unknown key is refused rather than passed over, so a misspelt optional one such as
        // "channelmix" is reported and not silently lost.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!required.count(it.key()) && !optional.count(it.key()))
                Fail(Join(path, it.key()), "is not a field of a correction file");
        return v;
    }
    bool Boolean(const json& v, const std::string& path) const {
        if (!v.is_boolean()) Fail(path, "must be true or false");
        return v.get<bool>();
    }
    int64_t Integer(const json& v, const std::string& path, int64_t low, int64_t high) const {
        const std::string range =
            "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        // The parser keeps whole numbers without a minus sign as unsigned. They are compared as
        // unsigned before the cast, since a value above the int64_t range would turn negative;
        // this needs a high that is not negative itself.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > uint64_t(high) || int64_t(u) < low) Fail(path, range);
            return int64_t(u);
        }
        // 12.0 and 1e2 are floating-point numbers to the parser and are refused here, as is the
        // string "12".
        if (!v.is_number_integer()) Fail(path, range);
        const int64_t i = v.get<int64_t>();
        if (i < low || i > high) Fail(path, range);
        return i;
    }
    float Factor(const json& v, const std::string& path, double high) const {
        std::string range = "must be a number from 0 to " + std::to_string(int(high));
        if (!v.is_number()) Fail(path, range);
        const double d = v.get<double>();
        // Checked as a double, before the narrowing to float. A number written by AppendFactors
        // comes back as the very single it was made from.
        if (!std::isfinite(d) || d < 0 || d > high) Fail(path, range);
        return float(d);
    }
    const json& Array(const json& v, const std::string& path, size_t maxSize) const {
        if (!v.is_array()) Fail(path, "must be a list [ ... ]");
        // Params and Boxes set memory aside by the length that passed here, before they look at
        // the entries.
        if (v.size() > maxSize)
            Fail(path, "holds more than " + std::to_string(maxSize) + " entries");
        return v;
    }
    const json& Exactly(const json& v, const std::string& path, size_t size) const {
        if (!v.is_array() || v.size() != size)
            Fail(path, "must be a list of " + std::to_string(size) + " numbers");
        return v;
    }

    // At the top level the path is empty and the key stands alone, without a leading dot.
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string At(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    void Levels(const json& v, const std::string& path, TToneTable& table) const {
        Exactly(v, path, 256);
        for (size_t i = 0; i < 256; ++i)
            table[i] = uint8_t(Integer(v[i], At(path, i), 0, 255));
    }
    // The upper limit differs by table: kMaxGammaFactor for the gamma factors, 1 for the
    // background fractions.
    void Factors(const json& v, const std::string& path, TFactorTable& factors, double high) const {
        Exactly(v, path, 256);
        for (size_t i = 0; i < 256; ++i)
            factors[i] = Factor(v[i], At(path, i), high);
    }
    void Tables(const json& v, const std::string& path, TTableSet& t) const {
        Object(v, path, {"blue", "green", "red"});
        Levels(v["blue"], Join(path, "blue"), t.Blue);
        Levels(v["green"], Join(path, "green"), t.Green);
        Levels(v["red"], Join(path, "red"), t.Red);
    }
    void Boxes(const json& v, const std::string& path, std::vector<TColorBox>& boxes) const {
        Array(v, path, kMaxBoxes);
        boxes.clear();
        boxes.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string at = At(path, i);
            const json& b = Object(v[i], at, {"minRG", "maxRG", "minBG", "maxBG", "minM", "maxM"});
            // Reads one bound of the current box; 65535 is the most that uint16_t holds, so the
            // cast loses nothing.
            auto field = [&](const char* key) {
                return uint16_t(Integer(b[key], Join(at, key), 0, 65535));
            };
            // The values go in by position, so this order has to follow the members of TColorBox.
            // Braces evaluate from left to right, which makes minRG the first to be reported when
            // several are wrong.
            boxes.push_back(TColorBox{field("minRG"), field("maxRG"), field("minBG"),
                                      field("maxBG"), field("minM"), field("maxM")});
        }
    }
    // Fills p in place, so a refusal leaves it half filled; Document passes a fresh one and moves
    // it on after this returns.
    void Params(const json& v, const std::string& path, TCorrectionParams& p) const {
        Object(v, path,
               {"autoPermitted", "levelTables", "tableSets", "gammaActive", "gammaFactors",
                "layerMode", "backgroundActive", "backgroundChannel", "backgroundFractions",
                "colorBoxes"},
               {"channelMix"});
        p.AutoPermitted = Boolean(v["autoPermitted"], Join(path, "autoPermitted"));
        Tables(v["levelTables"], Join(path, "levelTables"), p.LevelTables);
        const std::string sets = Join(path, "tableSets");
        const json& list = Array(v["tableSets"], sets, kMaxTableSets);
        p.TableSets.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            Tables(list[i], At(sets, i), p.TableSets[i]);
        p.GammaActive = Boolean(v["gammaActive"], Join(path, "gammaActive"));
        Factors(v["gammaFactors"], Join(path, "gammaFactors"), p.GammaFactors, kMaxGammaFactor);
        p.LayerMode = Boolean(v["layerMode"], Join(path, "layerMode"));
        p.BackgroundActive = Boolean(v["backgroundActive"], Join(path, "backgroundActive"));
        p.BackgroundChannel =
            int32_t(Integer(v["backgroundChannel"], Join(path, "backgroundChannel"), 1, 3));
        Factors(v["backgroundFractions"], Join(path, "backgroundFractions"), p.BackgroundFractions,
                1);
        Boxes(v["colorBoxes"], Join(path, "colorBoxes"), p.ColorBoxes);
        // Without the key there is no mix. A null is not taken as missing here, unlike the
        // optional top-level fields: Exactly refuses it, as it is no list.
        p.Mix.reset();
        if (v.contains("channelMix")) {
            const std::string at = Join(path, "channelMix");
            Exactly(v["channelMix"], at, 3);
            TChannelMix mix;
            for (size_t r = 0; r < 3; ++r) {
                const json& row = v["channelMix"][r];
                Exactly(row, At(at, r), 3);
                for (size_t c = 0; c < 3; ++c) {
                    const json& e = row[c];
                    const std::string where = At(At(at, r), c);
                    const char* range = "must be a number from -16 to 16";
                    // Factor cannot be used here because these numbers may be negative.
                    if (!e.is_number()) Fail(where, range);
                    const double d = e.get<double>();
                    if (!std::isfinite(d) || d < -16 || d > 16) Fail(where, range);
                    mix.M[r][c] = float(d);
                }
            }
            p.Mix = mix;
        }
    }
    void Paint(const json& v, const std::string& path, TPaintRecord& record) const {
        Object(v, path, {"colorBoxes", "color"});
        Boxes(v["colorBoxes"], Join(path, "colorBoxes"), record.Boxes);
        const std::string at = Join(path, "color");
        const json& c = Object(v["color"], at, {"red", "green", "blue"});
        record.Color.Red = uint8_t(Integer(c["red"], Join(at, "red"), 0, 255));
        record.Color.Green = uint8_t(Integer(c["green"], Join(at, "green"), 0, 255));
        record.Color.Blue = uint8_t(Integer(c["blue"], Join(at, "blue"), 0, 255));
    }

    void Measure(const json& v, const std::string& path, TMeasureEachFile& m) const {
        // Every key has to be there, grayLevel too, though its value may be null.
        Object(v, path,
               {"autoPermitted", "whiteLevel", "blackLevel", "whiteContrast", "blackContrast",
                "whiteSheet", "blackPaint", "colorMode", "threshold", "grayLevel", "regions"});
        m.AutoPermitted = Boolean(v["autoPermitted"], Join(path, "autoPermitted"));
        m.WhiteLevel = uint8_t(Integer(v["whiteLevel"], Join(path, "whiteLevel"), 0, 4));
        m.BlackLevel = uint8_t(Integer(v["blackLevel"], Join(path, "blackLevel"), 0, 4));
        m.WhiteHuesContrast = Boolean(v["whiteContrast"], Join(path, "whiteContrast"));
        m.BlackHuesContrast = Boolean(v["blackContrast"], Join(path, "blackContrast"));
        m.WhiteSheet = Boolean(v["whiteSheet"], Join(path, "whiteSheet"));
        m.BlackPaint = Boolean(v["blackPaint"], Join(path, "blackPaint"));
        m.RefColorMode = uint8_t(Integer(v["colorMode"], Join(path, "colorMode"), 0, 1));
        const json& t = v["threshold"];
        // The type test has to come first: get<double> on something that is no number throws an
        // exception of the library, which the handler for TFieldError would let through.
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.1 ||
            t.get<double>() > 100)
            Fail(Join(path, "threshold"), "must be a number from 0.1 to 100");
        m.Threshold = t.get<double>();
        m.GrayLevel.reset();
        // null leaves the gray level unset; 0 is refused, as the range starts at 1.
        if (!v["grayLevel"].is_null())
            m.GrayLevel = double(Integer(v["grayLevel"], Join(path, "grayLevel"), 1, 255));
        const std::string regions = Join(path, "regions");
        const json& list = Array(v["regions"], regions, kMaxBoxes);
        m.Regions.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(regions, i);
            const json& r = Object(
                list[i], at, {"kind", "left", "top", "right", "bottom", "red", "green", "blue"});
            TAnalysisRegion region;
            region.Kind = uint8_t(Integer(r["kind"], Join(at, "kind"), 0, 3));
            // 1073741824: the difference of two such coordinates still fits in int32_t.
            constexpr int64_t kMax = 1 << 30;
            region.Rect = {int32_t(Integer(r["left"], Join(at, "left"), 0, kMax)),
                           int32_t(Integer(r["top"], Join(at, "top"), 0, kMax)),
                           int32_t(Integer(r["right"], Join(at, "right"), 0, kMax)),
                           int32_t(Integer(r["bottom"], Join(at, "bottom"), 0, kMax))};
            // Each coordinate has passed by itself, but four valid ones can still make a rectangle
            // with nothing in it.
            if (IsEmptyRect(region.Rect)) Fail(at, "is an empty rectangle");
            region.Color = MakeColor(uint8_t(Integer(r["red"], Join(at, "red"), 0, 255)),
                                     uint8_t(Integer(r["green"], Join(at, "green"), 0, 255)),
                                     uint8_t(Integer(r["blue"], Join(at, "blue"), 0, 255)));
            // The file holds no group; each region gets its index, so the first is 0 and no two
            // share one.
            region.Group = int32_t(i);
            m.Regions.push_back(region);
        }
    }

    void Document(const json& doc, TCorrectionFile& out) const {
        if (!doc.is_object()) Fail("", "is not a correction file (no JSON object)");
        // Format and version first: a foreign file or another version is said as such, before
        // any of its fields is judged by this version's rules.
        if (!doc.contains("format") || !doc["format"].is_string() ||
            doc["format"].get<std::string>() != kFormatName)
            Fail("format", std::string("is not \"") + kFormatName +
                               "\": this is not a Tintwise correction file");
        if (!doc.contains("version")) Fail("version", "is missing");
        const json& version = doc["version"];
        // A version written as 1.0 is refused too, since it is not an integer to the parser.
        if (!version.is_number_integer() || version.get<int64_t>() != kCorrectionFileVersion) {
            const std::string given = version.is_number() ? version.dump() : "not a number";
            Fail("version", "is " + given + "; this program reads version " +
                                std::to_string(kCorrectionFileVersion) + " only");
        }
        // The optional fields may be left out or be null. Whether the one that the operation needs
        // is there is for CorrectionIsComplete to say.
        Object(doc, "", {"format", "version", "operation", "filterPasses"},
               {"imageCorrection", "layerCorrection", "replaceColor", "fillLayer", "transferLayer",
                "filterBoxes", "measureEachFile"});
        out.Operation = int(Integer(doc["operation"], "operation", 0, ioFilter));
        out.FilterPasses = int(Integer(doc["filterPasses"], "filterPasses", 1, 10));
        // CorrectionFileText writes null for an empty result, so null and a missing key mean the
        // same.
        auto present = [&](const char* key) { return doc.contains(key) && !doc[key].is_null(); };
        if (present("imageCorrection")) {
            TCorrectionParams p;
            Params(doc["imageCorrection"], "imageCorrection", p);
            out.Remembered.ImageCorrection = std::move(p);
        }
        if (present("layerCorrection")) {
            TCorrectionParams p;
            Params(doc["layerCorrection"], "layerCorrection", p);
            out.Remembered.LayerCorrection = std::move(p);
        }
        for (int i = 0; i < 3; ++i)
            if (present(kPaintNames[i])) {
                TPaintRecord record;
                Paint(doc[kPaintNames[i]], kPaintNames[i], record);
                out.Remembered.Paint[i] = std::move(record);
            }
        if (present("filterBoxes")) {
            std::vector<TColorBox> boxes;
            Boxes(doc["filterBoxes"], "filterBoxes", boxes);
            out.Remembered.FilterBoxes = std::move(boxes);
        }
        if (present("measureEachFile")) {
            TMeasureEachFile m;
            Measure(doc["measureEachFile"], "measureEachFile", m);
            out.Measure = std::move(m);
        }
    }
};

// Messages show the name without its folders: "a/b.twcorr" gives "b.twcorr".
std::string BaseName(const std::string& fileName) {
    return std::filesystem::path(fileName).filename().string();
}

} // namespace

// Writes the keys in a fixed order, so equal corrections give equal text; the reader goes by name
// and does not need the order. An empty result is written as null, which keeps its key in the
// file.
std::string CorrectionFileText(const TCorrectionFile& c) {
    const TRememberedResults& r = c.Remembered;
    std::string out = "{\n";
    out += std::string("  \"format\": \"") + kFormatName + "\",\n";
    out += "  \"version\": " + std::to_string(kCorrectionFileVersion) + ",\n";
    out += "  \"operation\": " + std::to_string(c.Operation) + ",\n";
    out += "  \"filterPasses\": " + std::to_string(c.FilterPasses) + ",\n";
    out += "  \"imageCorrection\": ";
    if (r.ImageCorrection)
        AppendParams(out, *r.ImageCorrection);
    else
        out += "null";
    out += ",\n  \"layerCorrection\": ";
    if (r.LayerCorrection)
        AppendParams(out, *r.LayerCorrection);
    else
        out += "null";
    for (int i = 0; i < 3; ++i) {
        out += std::string(",\n  \"") + kPaintNames[i] + "\": ";
        if (!r.Paint[i]) {
            out += "null";
            continue;
        }
        const TPaintRecord& p = *r.Paint[i];
        out += "{\n    \"colorBoxes\": ";
        AppendBoxes(out, p.Boxes, "    ");
        out += ",\n    \"color\": {\"red\": " + std::to_string(p.Color.Red) +
               ", \"green\": " + std::to_string(p.Color.Green) +
               ", \"blue\": " + std::to_string(p.Color.Blue) + "}\n  }";
    }
    out += ",\n  \"filterBoxes\": ";
    if (r.FilterBoxes)
        AppendBoxes(out, *r.FilterBoxes, "  ");
    else
        out += "null";
    if (c.Measure) AppendMeasure(out, *c.Measure);
    out += "\n}\n";
    return out;
}

namespace {

// How deep the text's lists and objects nest, outside its strings.
int NestingDepth(std::string_view text) {
    // Counts brackets without parsing, so it can run on text that is not valid JSON; unmatched
    // brackets are left for the parser to refuse. {"a":[[1]]} gives 3, and the deepest place in a
    // correction, a level table inside one of the table sets, gives 5.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so the quote in \" does not end the
            // string and a bracket after it is still text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool ParseCorrectionFile(std::string_view text, TCorrectionFile& correction, std::string& field,
                         std::string& reason) {
    // Cleared first: on failure an empty field tells the caller that the reason is about the whole
    // text and not one place in it.
    field.clear();
    reason.clear();
    // The two checks on the raw text come before the parser, so no tree is built for input that is
    // too large or nests too deep.
    if (text.size() > kMaxCorrectionFileBytes) {
        reason =
            "it is larger than any correction file (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    if (NestingDepth(text) > kMaxCorrectionFileDepth) {
        reason = "its lists nest deeper than any correction file (more than " +
                 std::to_string(kMaxCorrectionFileDepth) + " levels)";
        return false;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        reason = "it is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const json::exception&) {
        // A number beyond what a double holds ("1e999") ends the parse this way.
        reason = "it holds a number too large to read";
        return false;
    }
    // Filled apart from the caller's correction, which stays as it was when a check fails.
    TCorrectionFile result;
    try {
        TChecker().Document(doc, result);
    } catch (const TFieldError& e) {
        field = e.Field;
        reason = e.Reason;
        return false;
    }
    correction = std::move(result);
    return true;
}

bool SaveCorrectionFile(const std::string& fileName, const TCorrectionFile& correction,
                        std::string& message) {
    const std::string text = CorrectionFileText(correction);
    SafeFileWriter out(fileName);
    // The steps run in this order and stop at the first that fails. Success needs Commit too, not
    // just a complete Write.
    if (!out.IsOpen() || !out.Write(text.data(), text.size()) || !out.Commit()) {
        message = WriteFailureMessage(fileName, out.Error() ? out.Error() : errno);
        return false;
    }
    return true;
}

bool LoadCorrectionFile(const std::string& fileName, TCorrectionFile& correction,
                        std::string& message) {
    int error = 0;
    if (!CanReadFile(fileName, error)) {
        message = ReadFailureMessage(fileName, error);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    const std::string prefix = "The correction file " + BaseName(fileName) + " cannot be read: ";
    if (ec) {
        message = ReadFailureMessage(fileName, ec.value());
        return false;
    }
    // Judged from the size on disk, before the bytes are read into memory. ParseCorrectionFile
    // tests the length again on what was read.
    if (size > kMaxCorrectionFileBytes) {
        message =
            prefix + "it is larger than any correction file (" + std::to_string(size) + " bytes).";
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream bytes;
    // Copies the file's bytes unchanged, as it was opened in binary. An empty file gives empty
    // text, which the parser refuses as invalid JSON.
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        message = ReadFailureMessage(fileName, errno);
        return false;
    }
    std::string field, reason;
    if (!ParseCorrectionFile(bytes.str(), correction, field, reason)) {
        // With a field the message ends like "the field filterPasses must be a whole number from 1
        // to 10."; without one the reason stands alone.
        message = prefix + (field.empty() ? reason : "the field " + field + " " + reason) + ".";
        return false;
    }
    return true;
}

// Reading lets an empty field pass, so this has to be asked before the correction is used. Just
// the field of the operation counts; the other remembered results may be empty. message is written
// on failure alone.
bool CorrectionIsComplete(const TCorrectionFile& c, std::string& message) {
    const TRememberedResults& r = c.Remembered;
    bool complete = false;
    const char* field = "";
    switch (c.Operation) {
    case ioCorrectImage:
        // An image correction may be measured anew on each file, so the measuring settings do in
        // place of a stored result.
        complete = r.ImageCorrection.has_value() || c.Measure.has_value(),
        field = "imageCorrection";
        break;
    case ioCorrectLayer:
        complete = r.LayerCorrection.has_value(), field = "layerCorrection";
        break;
    case ioReplaceColor:
    case ioFillLayer:
    case ioTransferLayer:
        // Needs the three paint operations to have consecutive numbers in the order of
        // kPaintNames.
        complete = r.Paint[c.Operation - ioReplaceColor].has_value(),
        field = kPaintNames[c.Operation - ioReplaceColor];
        break;
    case ioFilter:
        complete = r.FilterBoxes.has_value(), field = "filterBoxes";
        break;
    // An operation without a case of its own stays incomplete and is refused.
    default:
        break;
    }
    if (!complete)
        message = std::string("it holds nothing for its operation ") + std::to_string(c.Operation) +
                  " (the field " + field + " is empty)";
    return complete;
}
