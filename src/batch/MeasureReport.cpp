/*
 * Turns the summary of a batch into two reports of the same results: a CSV table with a row per
 * measured region, and a JSON text with the regions nested under their file. Both texts grow side
 * by side in a single pass over the files and go to disk only once they are complete.
 * WriteBatchMeasureReport decides whether a report is due and where it goes, and hands back one
 * line of text for the user in either case.
 */
#include "base/SafeFileWriter.h"
#include "batch/Batch.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// std::to_chars ignores the locale, so the decimal mark is a point and cannot be taken for a CSV
// separator. A number too long for the buffer gives an empty string.
std::string Fixed(double v, int decimals) {
    char text[48];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, ec == std::errc() ? end : text);
}

// A CSV field: quoted, with quotes doubled, when it holds a separator, a quote or a line break.
std::string Csv(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A JSON string with the characters JSON needs escaped.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string Triple(const std::array<double, 3>& v, const char* separator) {
    return Fixed(v[0], 1) + separator + Fixed(v[1], 1) + separator + Fixed(v[2], 1);
}

bool WriteText(const std::string& fileName, const std::string& text, std::string& message) {
    SafeFileWriter out(fileName);
    if (!out.IsOpen() || !out.Write(text.data(), text.size()) || !out.Commit()) {
        // EIO stands in when the failing step left errno at 0, so the message does not end in a
        // text for "no error".
        message = "The report " + fileName +
                  " could not be written: " + std::strerror(errno ? errno : EIO) + ".";
        return false;
    }
    return true;
}

} // namespace

bool WriteMeasureReport(const TBatchSummary& summary, double threshold, const std::string& base,
                        std::string& message) {
    std::string csv = "file,outcome,region,measured_red,measured_green,measured_blue,spread,"
                      "target_red,target_green,target_blue,result_red,result_green,result_blue,"
                      "delta_e,flagged,reason\n";
    std::string json = "{\n  \"threshold\": " + Fixed(threshold, 1) + ",\n  \"files\": [";
    bool firstFile = true;
    for (const TBatchFileResult& f : summary.Files) {
        const char* outcome = f.Outcome == TBatchOutcome::Done      ? "done"
                              : f.Outcome == TBatchOutcome::Skipped ? "skipped"
                                                                    : "failed";
        json += std::string(firstFile ? "" : ",") + "\n    {\"file\": " + Json(f.Source) +
                ", \"outcome\": \"" + outcome + "\"";
        firstFile = false;
        if (f.Outcome != TBatchOutcome::Done) {
            json += ", \"reason\": " + Json(f.Reason) + "}";
            // The 14 commas span the 13 empty columns from region to flagged, which puts the
            // reason in column 16, under its heading. Adding a column means changing this count
            // too.
            csv += Csv(f.Source) + "," + outcome + std::string(14, ',') + Csv(f.Reason) + "\n";
            continue;
        }
        json += ", \"worstDeltaE\": " + Fixed(f.WorstDeltaE, 2) +
                ", \"flagged\": " + (f.Flagged ? "true" : "false") + ", \"regions\": [";
        for (size_t i = 0; i < f.Regions.size(); ++i) {
            const TReferenceRow& r = f.Regions[i];
            const double spread =
                std::max({r.Measured.Spread[0], r.Measured.Spread[1], r.Measured.Spread[2]});
            // A done file gets a row per region, so one without regions appears in the JSON only.
            // The flag compares the unrounded difference: 2.004 against a threshold of 2 prints as
            // 2.00 and still says yes.
            csv += Csv(f.Source) + "," + outcome + "," + Csv(r.Name) + "," +
                   Triple(r.Measured.Mean, ",") + "," + Fixed(spread, 1) + "," +
                   Triple(r.Target, ",") + "," + Triple(r.After.Mean, ",") + "," +
                   Fixed(r.DeltaE, 2) + "," + (r.DeltaE > threshold ? "yes" : "no") + ",\n";
            json += std::string(i ? "," : "") + "\n      {\"region\": " + Json(r.Name) +
                    ", \"measured\": [" + Triple(r.Measured.Mean, ", ") +
                    "], \"spread\": " + Fixed(spread, 1) + ", \"target\": [" +
                    Triple(r.Target, ", ") + "], \"result\": [" + Triple(r.After.Mean, ", ") +
                    "], \"deltaE\": " + Fixed(r.DeltaE, 2) + "}";
        }
        json += f.Regions.empty() ? "]}" : "\n    ]}";
    }
    json += "\n  ],\n  \"flagged\": " + std::to_string(summary.Flagged) + "\n}\n";
    // The CSV goes first; if it fails the JSON is not tried, and if the JSON fails the new CSV
    // stays.
    return WriteText(base + ".csv", csv, message) && WriteText(base + ".json", json, message);
}

std::string WriteBatchMeasureReport(const TBatchSettings& settings, const TBatchSummary& summary) {
    if (!settings.Correction.Measure) return "";
    std::string folder = settings.OutputFolder;
    if (folder.empty() && !settings.Files.empty()) {
        // With outputs beside their sources there is no common folder, so the first file's folder
        // takes the report; a bare "a.jpg" has no parent path and gives ".".
        folder = std::filesystem::path(settings.Files.front()).parent_path().string();
        if (folder.empty()) folder = ".";
    }
    const std::string base = folder + "/tintwise-report";
    std::string message;
    if (!WriteMeasureReport(summary, settings.Correction.Measure->Threshold, base, message))
        return message;
    return "Report: " + base + ".csv, " + base + ".json";
}
