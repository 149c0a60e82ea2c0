/*
 * Works by nearest-pixel lookup: destination positions map back to source ones, columns once in
 * advance and rows as they come, and the blue, green, red bytes become one opaque pixel.
 */
#include "view/ViewRender.h"

#include <vector>

void RenderView(const TDIBImage& image, const TPaintPlan& plan, uint32_t* out, int outStride) {
    if (plan.Empty() || !image.Bits) return;
    const TZoomRect& s = plan.Source;
    const TZoomRect& d = plan.Destination;
    const int dw = d.Width(), dh = d.Height();
    const int64_t sw = s.Width(), sh = s.Height();

    // Byte offset of the source pixel for every destination column.
    std::vector<std::ptrdiff_t> columns(static_cast<size_t>(dw));
    // The 64-bit sw keeps x * sw from overflowing; 4 source pixels over 8 columns give
    // 0,0,1,1,2,2,3,3.
    for (int x = 0; x < dw; ++x)
        columns[size_t(x)] = PixelOffset(s.Left + x * sw / dw);

    for (int y = 0; y < dh; ++y) {
        const uint8_t* row = image.TopRow(int(s.Top + y * sh / dh));
        uint32_t* target = out + std::ptrdiff_t(y) * outStride;
        for (int x = 0; x < dw; ++x) {
            const uint8_t* p = row + columns[size_t(x)];
            target[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
}
