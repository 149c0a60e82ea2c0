#pragma once
#include "image/DIBImage.h"
#include "view/ZoomGeometry.h"

#include <cstdint>

// Draws plan.Source of a 24-bit image into a 32-bit buffer (0xFFRRGGBB) the size of
// plan.Destination, repeating or dropping whole pixels, never averaging. Only the destination's
// pixels are touched, so the cost follows the visible area, not the image size.
void RenderView(const TDIBImage& image, const TPaintPlan& plan, uint32_t* out, int outStride);
