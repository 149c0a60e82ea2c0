#pragma once
#include "image/DIBImage.h"
#include "image/PixelColor.h"

// The common ending of the image operations, for the result image: what it carries over from the
// image it was made from. The window part (a new window, or marking and repainting the window
// whose image changed in place) is the caller's.

// The source's state, kept before the operation runs.
struct TOperationSource {
    bool Corrected = false;
    TPixelColor WhitePoint{255, 255, 255};
    TPixelColor BlackPoint{0, 0, 0};
};

inline TOperationSource KeepOperationSource(const TDIBImage& image) {
    return {image.Corrected, image.WhitePoint, image.BlackPoint};
}

// Image operations 0 ("Correct image") and 1 ("Correct layer") make an image corrected; the
// others (and the gray conversion, operation 6) carry the source's flag over.
inline bool OperationCorrects(int operation) {
    return operation == 0 || operation == 1;
}

// Corrected = the source's flag, or true for an operation that corrects. In place (inPlace true)
// the image takes the kept white and black points, or newPoints when given (the image correction
// maps the points through its tables); a new image keeps the points it was made with.
void FinishOperationImage(TDIBImage& result, const TOperationSource& source, int operation,
                          bool inPlace, const TOperationSource* newPoints = nullptr);
