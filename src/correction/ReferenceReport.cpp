/*
 * Measures how far each reference lands from its target after a correction and words the result.
 * RowsAfter applies the correction to each target's rectangle and computes the colour difference.
 * ReportReferences finds the worst row, and when the references were analysed the defined way and
 * one misses, it solves them together on a separate set of parameters to see whether that helps
 * enough to offer.
 */
#include "correction/ReferenceReport.h"

#include "correction/ChannelMix.h"
#include "correction/JointAnalysis.h"

#include <charconv>

namespace {

std::vector<TReferenceRow> RowsAfter(const TReferenceInput& input,
                                     const std::vector<TReferenceTarget>& targets,
                                     const TCorrectionParams& params,
                                     const TReferenceSettings& settings) {
    const TPixelCorrector corrector(params);
    // A layer correction changes only the pixels of its layer.
    const TBitMask* mask = params.LayerMode && params.Mask.Allocated() ? &params.Mask : nullptr;
    std::vector<TReferenceRow> rows;
    rows.reserve(targets.size());
    for (const TReferenceTarget& t : targets) {
        TReferenceRow row;
        static_cast<TReferenceTarget&>(row) = t;
        row.After = MeasureRegionCorrected(*input.Image, t.Rect, corrector, mask);
        const TLab a = RgbToLab(row.After.Mean[0], row.After.Mean[1], row.After.Mean[2],
                                settings.ColorSpace());
        const TLab b = RgbToLab(t.Target[0], t.Target[1], t.Target[2], settings.ColorSpace());
        // A region without measured pixels gets 0, so it cannot become a miss through a
        // meaningless mean.
        row.DeltaE = t.Measured.Pixels ? DeltaE2000(a, b) : 0.0;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::string DeltaEText(double deltaE) {
    // One decimal with a point, whatever the locale.
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, deltaE, std::chars_format::fixed, 1);
    // The literal is split because a hex escape would otherwise swallow the following E as another
    // digit.
    return "\xce\x94"
           "E " +
           std::string(text, ec == std::errc() ? end : text);
}

TReferenceReport ReportReferences(const TReferenceInput& input, const TProgramConfiguration& config,
                                  const TReferenceSettings& settings,
                                  const TCorrectionParams& applied, int analysis,
                                  const std::string& contradiction) {
    TReferenceReport report;
    if (!input.Image) return report;
    const bool own = analysis == acTogether;
    report.Rows =
        RowsAfter(input, ReferenceTargetsOf(input, config, settings, own), applied, settings);
    int worst = -1, misses = 0;
    for (size_t i = 0; i < report.Rows.size(); ++i) {
        const double d = report.Rows[i].DeltaE;
        if (d > settings.Threshold) ++misses;
        // The first row always sets the worst; on a tie the earlier row stays.
        if (worst < 0 || d > report.WorstDeltaE) worst = int(i), report.WorstDeltaE = d;
    }
    if (misses > 0) {
        const TReferenceRow& w = report.Rows[size_t(worst)];
        report.Line = w.Name + " misses its target by " + DeltaEText(w.DeltaE);
        if (misses > 1)
            report.Line += " (" + std::to_string(misses - 1) + " more over " +
                           DeltaEText(settings.Threshold) + ")";
        report.Line += ".";
        if (analysis == acDefined) {
            // The trial starts from the same permission, layer boxes and mask, so both results
            // cover the same pixels, and the applied correction stays untouched.
            TCorrectionParams together;
            together.AutoPermitted = applied.AutoPermitted;
            together.LayerMode = applied.LayerMode;
            together.ColorBoxes = applied.ColorBoxes;
            if (applied.LayerMode) together.Mask = applied.Mask;
            if (AnalyseReferencesTogether(input, config, settings, together)) {
                const std::vector<TReferenceRow> solved = RowsAfter(
                    input, ReferenceTargetsOf(input, config, settings, true), together, settings);
                // The same index is used in both row lists, so ReferenceTargetsOf has to keep its
                // order whatever its last argument.
                const double d = solved[size_t(worst)].DeltaE;
                // The gain must be at least 0.5: a miss of 6.0 needs 5.5 or less. The offer then
                // replaces the whole miss line, including the count of further misses.
                if (d + 0.5 <= w.DeltaE) {
                    report.Line = "Solve all references together would bring " + w.Name + " to " +
                                  DeltaEText(d) + ".";
                    report.OfferTogether = true;
                }
            }
        }
    }
    if (!contradiction.empty()) report.Line += (report.Line.empty() ? "" : " ") + contradiction;
    return report;
}
