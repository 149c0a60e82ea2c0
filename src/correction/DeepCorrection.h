#pragma once
// The correction of a deep picture: the same TCorrectionParams the analysis made on the 8-bit
// view, applied to the 16-bit block through 16-bit tables (DeepTables.h).
//
// A deep document runs both: ApplyCorrection on its 8-bit view, which gives the defined bytes,
// and ApplyDeepCorrection on its deep block. The view is not derived again from the corrected
// block, because the two differ by a level here and there, for three reasons:
//  - The 8-bit tables round once per step on 256 levels: a table set's levels are rounded, then
//    composed with the next, then the gamma factor of the rounded brightest channel is applied
//    and rounded again. The deep path rounds the same real curves on 65,536 levels, so a value
//    near a half on the 8-bit scale can fall on either side after its own rounding.
//  - The 8-bit curve table is drawn by sampling the Bezier curve in parameter steps of 0.001 and
//    truncating X and Y; the deep table solves the curve for each level and rounds, which lies
//    about half a level above the truncated samples.
//  - The deep pixel carries its fraction into the next step (a 16-bit level between two 8-bit
//    levels can cross a table step the 8-bit pixel does not), and the 16.16 fixed-point factors
//    round in their own place.
// Each difference is at most about one 8-bit level per step; the view stays what the defined
// routine makes of the 8-bit picture, byte for byte.
#include "correction/DeepTables.h"
#include "correction/PixelRoutines.h"
#include "image/DeepImage.h"

// Writes every pixel of target: pixels the 8-bit routine would select (all, or in layer mode
// those whose mask bit is set; the mask is judged on the 8-bit view, so both select the same
// pixels) go through the background step, the composed 16-bit tables and the gamma step; the
// others are copied. Source and target have the same size and may be the same picture. Rows in
// bands on every core, the same bytes on any number of threads. False when stopped by progress
// (the target then holds the rows done), when the sizes differ, or when a layer mask does not
// cover the picture (target untouched).
bool ApplyDeepCorrection(const TDeepImage& source, TDeepImage& target,
                         const TCorrectionParams& params, TProgressRef progress);
// The same with tables built beforehand by BuildDeepCorrectionTables(params), for a caller that
// corrects several pictures with one correction.
bool ApplyDeepCorrection(const TDeepImage& source, TDeepImage& target,
                         const TCorrectionParams& params, const TDeepCorrectionTables& tables,
                         TProgressRef progress);
