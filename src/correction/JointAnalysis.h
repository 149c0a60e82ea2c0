#pragma once
// "Solve all references together": the second analysis beside the defined one. Every white,
// black, gray and colour region is measured robustly (RegionMeasure.h) and given its target
// (ReferenceTargets.h); where no white or no black region is drawn the defined ends stand in (the
// automatic search when it may run, the image's own points otherwise, through WhiteTargets and
// BlackTargets); then SolveReferences fits the curves and, with enough colourful regions, the
// channel mix. The result is one table set (plus the mix) in params, with the gamma step as the
// defined analysis builds it. No question is asked: contradicting regions are left out and named.
#include "correction/ReferenceTargets.h"
#include "correction/SolveReferences.h"

#include <string>

// Fills params (AutoPermitted and LayerMode set by the caller) from all references at once.
// contradiction, when given, receives the sentence naming contradicting regions (empty when
// none). False only when memory for the areas' mask was short.
bool AnalyseReferencesTogether(const TReferenceInput& input, const TProgramConfiguration& config,
                               const TReferenceSettings& settings, TCorrectionParams& params,
                               std::string* contradiction = nullptr);
