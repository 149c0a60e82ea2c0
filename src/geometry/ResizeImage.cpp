#include "base/ParallelRows.h"
#include "geometry/Geometry.h"
#include "geometry/NewImage.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace geometry_detail;

float ResizeFactor(int newLength, int oldLength) {
    return float((long double)newLength / (long double)oldLength);
}

int NearestSourceIndex(int i, float factor, int oldLength) {
    const long double q = std::nearbyintl((long double)i / (long double)factor);
    if (q >= (long double)oldLength) return oldLength - 1;
    return int(q);
}

namespace {

// One result row from one source row through the column table (byte offsets into the row).
template <int Bytes>
void GatherRow(const uint8_t* s, uint8_t* d, const std::vector<int64_t>& columns) {
    const size_t n = columns.size();
    const int64_t* c = columns.data();
    // Wide copies overlap the next result pixel, which is written right after; the source
    // column table was made so that a wide read stays inside the source row block (see below).
    size_t j = 0;
    for (; j + 1 < n; ++j, d += Bytes)
        CopyPixel<Bytes, true>(d, s + c[j]);
    CopyPixel<Bytes, false>(d, s + c[j]);
}

template <int Bytes>
bool Resize(const TDIBImage& source, TDIBImage& result, TProgressRef progress) {
    const int oldW = source.Width(), oldH = source.Height();
    const int newW = result.Width(), newH = result.Height();
    const float sx = ResizeFactor(newW, oldW), sy = ResizeFactor(newH, oldH);
    const std::ptrdiff_t srcStride = source.RowStride(), dstStride = result.RowStride();

    std::vector<std::ptrdiff_t> columns(static_cast<size_t>(newW));
    for (int c = 0; c < newW; ++c)
        columns[size_t(c)] = std::ptrdiff_t(NearestSourceIndex(c, sx, oldW)) * Bytes;
    // The wide read of the last source pixel of the last source row would reach one byte past the
    // pixel block when the rows have no padding: such rows are copied exactly.
    const bool lastRowWide = std::ptrdiff_t(oldW) * Bytes < srcStride;

    // Rows in bands over the threads; a band repeats a source row by copying its own previous
    // result row, which holds the same bytes a gather would give.
    auto resizeRows = [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        int previous = -1;
        for (std::ptrdiff_t r = begin; r < end; ++r) {
            const int sr = NearestSourceIndex(int(r), sy, oldH);
            uint8_t* d = result.Bits + r * dstStride;
            if (sr == previous) {
                std::memcpy(d, d - dstStride, size_t(std::ptrdiff_t(newW) * Bytes));
            } else {
                const uint8_t* s = source.Bits + std::ptrdiff_t(sr) * srcStride;
                if (sr == oldH - 1 && !lastRowWide) {
                    for (int c = 0; c < newW; ++c)
                        CopyPixel<Bytes, false>(d + std::ptrdiff_t(c) * Bytes,
                                                s + columns[size_t(c)]);
                } else {
                    GatherRow<Bytes>(s, d, columns);
                }
            }
            previous = sr;
        }
    };
    return ParallelRows(newH, 2 * std::ptrdiff_t(newW) * Bytes, resizeRows, progress);
}

} // namespace

uint8_t ResizeImage(const TDIBImage& source, int newWidth, int newHeight, TProgressRef progress,
                    std::unique_ptr<TDIBImage>& result) {
    result.reset();
    if (!source.Header || source.Width() <= 0 || source.Height() <= 0) return kGeometryOutOfMemory;
    auto image = NewImageLike(source, newWidth, newHeight, false);
    if (!image) return kGeometryOutOfMemory;

    const int bytes = CopiedPixelBytes(source);
    bool done = true;
    if (bytes == 0) {
        std::memset(image->Bits, 0, size_t(image->ImageSize()));
        for (int r = 0; r < newHeight && done; ++r)
            done = progress(float(r + 1) / float(newHeight));
    } else {
        done =
            bytes == 3 ? Resize<3>(source, *image, progress) : Resize<1>(source, *image, progress);
        ClearRowPadding(*image, bytes);
    }
    if (!done) return kGeometryCancelled;
    result = std::move(image);
    return kGeometryDone;
}
