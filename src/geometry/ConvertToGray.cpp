#include "geometry/Geometry.h"

#include <cstring>

namespace {

// One row of n pixels; s and d may be the same row.
void GrayRow(const uint8_t* s, uint8_t* d, int n) {
    for (int i = 0; i < n; ++i, s += 3, d += 3) {
        const uint8_t g = GrayOf(s[2], s[1], s[0]);
        d[0] = g;
        d[1] = g;
        d[2] = g;
    }
}

} // namespace

bool ConvertToGray(const TDIBImage& source, TDIBImage& target, TProgressRef progress) {
    if (!source.Header || !source.Bits || !target.Header || !target.Bits ||
        source.Header->biBitCount != 24 || target.Header->biBitCount != 24 ||
        source.Width() != target.Width() || source.Height() != target.Height() ||
        source.Width() <= 0 || source.Height() <= 0)
        return false;
    const int w = source.Width(), h = source.Height();
    const int64_t stride = source.RowStride();
    const int64_t used = int64_t(w) * 3;
    const bool separate = &source != &target && source.Bits != target.Bits;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = target.TopRow(y);
        GrayRow(source.TopRow(y), d, w);
        // A fresh target gets defined padding bytes.
        if (separate && used < stride) std::memset(d + used, 0, size_t(stride - used));
        if (!progress(float(y + 1) / float(h))) return false;
    }
    return true;
}
