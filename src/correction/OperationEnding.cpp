/*
 * Settles the flag and points of a finished result image; the corrected flag is set in both cases,
 * the points only in place.
 */
#include "correction/OperationEnding.h"

void FinishOperationImage(TDIBImage& result, const TOperationSource& source, int operation,
                          bool inPlace, const TOperationSource* newPoints) {
    result.Corrected = source.Corrected || OperationCorrects(operation);
    if (!inPlace) return;
    const TOperationSource& points = newPoints ? *newPoints : source;
    result.WhitePoint = points.WhitePoint;
    result.BlackPoint = points.BlackPoint;
}
