#pragma once
// The result of every reference region after a correction: what was measured, its target, what
// it holds after the correction and the CIEDE2000 difference, with the one line that says when a
// region misses its target (and whether solving all references together would do better).
#include "correction/ReferenceTargets.h"

#include <string>
#include <vector>

struct TReferenceRow : TReferenceTarget {
    TRegionMeasure After;
    double DeltaE = 0;
};

struct TReferenceReport {
    std::vector<TReferenceRow> Rows; // in region-list order
    std::string Line;                // one line, empty when no region misses
    bool OfferTogether = false;      // the line offers "Solve all references together"
    double WorstDeltaE = 0;
};

// The rows of the regions of input after `applied` (the params the correction used) without
// correcting the image again; in layer mode with its mask, only the layer's pixels change. analysis
// is the choice that made applied; with the defined one a miss is compared with the joint solve,
// which the line then offers when it brings the worst region at least half a unit closer.
// contradiction (from the joint solve) is added to the line.
TReferenceReport ReportReferences(const TReferenceInput& input, const TProgramConfiguration& config,
                                  const TReferenceSettings& settings,
                                  const TCorrectionParams& applied, int analysis,
                                  const std::string& contradiction = "");

// "ΔE 1.2" style number text: one decimal, a point as separator.
std::string DeltaEText(double deltaE);
