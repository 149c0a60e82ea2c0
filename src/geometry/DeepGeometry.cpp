/*
 * Rotates, resizes, cuts and grays pictures of three 16-bit samples per pixel, spreading the
 * result rows over ParallelRows. The three routines that make a new picture empty the caller's
 * result first, fill a local image, and move it over only after every row is done, so a cancel
 * leaves no partial picture behind. The gray conversion instead writes straight into a target the
 * caller has already allocated. Each band writes just its own result rows and only reads the
 * shared tables, so the bands need no locking.
 */
#include "geometry/DeepGeometry.h"

#include "base/ParallelRows.h"
#include "geometry/Geometry.h"

#include <cstring>
#include <vector>

namespace {

// Row bands of this many result rows keep a rotation's source columns in cache together.
constexpr std::ptrdiff_t kBand = 16;

} // namespace

uint8_t RotateDeepImage(const TDeepImage& source, int direction, TProgressRef progress,
                        TDeepImage& result) {
    // Emptied before source is looked at, so source and result must be different objects: passing
    // the same one would destroy the input.
    result.Release();
    // Bad arguments share code 255 with a failed allocation, so a caller cannot tell the two
    // apart.
    if (source.Empty() || direction < kRotate90 || direction > kRotate270)
        return kGeometryOutOfMemory;
    const int w = source.Width(), h = source.Height();
    const bool swap = direction != kRotate180;
    TDeepImage image;
    if (!image.Allocate(swap ? h : w, swap ? w : h)) return kGeometryOutOfMemory;
    const int rw = image.Width(), rh = image.Height();
    // Result pixel (X, Y) comes from the source pixel that the 24-bit rotation sends there:
    // 90: (x, y) -> (h-1-y, x); 180: -> (w-1-x, h-1-y); 270: -> (y, w-1-x).
    const bool done = ParallelRows(
        rh, std::ptrdiff_t(rw) * 12,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t Y = begin; Y < end; ++Y) {
                uint16_t* d = image.TopRow(int(Y));
                if (direction == kRotate180) {
                    const uint16_t* s = source.TopRow(int(h - 1 - Y));
                    for (int X = 0; X < rw; ++X)
                        std::memcpy(d + 3 * X, s + 3 * std::ptrdiff_t(w - 1 - X), 6);
                    continue;
                }
                for (int X = 0; X < rw; ++X) {
                    // With a 3 x 2 source turned by 90, the result is 2 x 3 and its pixel (0, 0)
                    // takes x = 0, y = 1, the bottom left corner. For 270 it takes x = 2, y = 0,
                    // the top right one.
                    const int x = direction == kRotate90 ? int(Y) : int(w - 1 - Y);
                    const int y = direction == kRotate90 ? h - 1 - X : X;
                    std::memcpy(d + 3 * X, source.TopRow(y) + 3 * std::ptrdiff_t(x), 6);
                }
            }
        },
        progress, kBand);
    if (!done) return kGeometryCancelled;
    result = std::move(image);
    return kGeometryDone;
}

uint8_t ResizeDeepImage(const TDeepImage& source, int newWidth, int newHeight,
                        TProgressRef progress, TDeepImage& result) {
    result.Release();
    if (source.Empty() || newWidth < 1 || newHeight < 1) return kGeometryOutOfMemory;
    const int oldW = source.Width(), oldH = source.Height();
    TDeepImage image;
    if (!image.Allocate(newWidth, newHeight)) return kGeometryOutOfMemory;
    const float sx = ResizeFactor(newWidth, oldW), sy = ResizeFactor(newHeight, oldH);
    // Offsets count samples, not bytes, hence the 3 per pixel. Widening 2 columns to 4 gives
    // factor 2 and quotients 0, 0.5, 1, 1.5, which round to 0, 0, 1, 2; the clamp turns the last
    // into 1, so the table holds 0, 0, 3, 3.
    std::vector<std::ptrdiff_t> columns(static_cast<size_t>(newWidth));
    for (int c = 0; c < newWidth; ++c)
        columns[size_t(c)] = 3 * std::ptrdiff_t(NearestSourceIndex(c, sx, oldW));
    const std::ptrdiff_t inSamples = source.RowSamples(), outSamples = image.RowSamples();
    // r counts memory rows, the bottom row of the picture first, as the 24-bit resize counts.
    const bool done = ParallelRows(
        newHeight, outSamples * 4,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            // Counting from the top would pick other rows: halving 4 rows takes memory rows 0 and
            // 2, which are picture rows 3 and 1, not 0 and 2.
            for (std::ptrdiff_t r = begin; r < end; ++r) {
                const uint16_t* s =
                    source.Bits() +
                    std::ptrdiff_t(NearestSourceIndex(int(r), sy, oldH)) * inSamples;
                uint16_t* d = image.Bits() + r * outSamples;
                for (int c = 0; c < newWidth; ++c)
                    std::memcpy(d + 3 * c, s + columns[size_t(c)], 6);
            }
        },
        progress);
    if (!done) return kGeometryCancelled;
    result = std::move(image);
    return kGeometryDone;
}

uint8_t CutDeepFragment(const TDeepImage& source, TRect rect, TProgressRef progress,
                        TDeepImage& result) {
    result.Release();
    if (source.Empty()) return kGeometryOutOfMemory;
    // Must precede the allocation and the copy, which use the rectangle's size and corner
    // unchecked.
    rect = ClipToPicture(rect, source.Width(), source.Height());
    TDeepImage image;
    if (IsEmptyRect(rect) || !image.Allocate(rect.Width(), rect.Height()))
        return kGeometryOutOfMemory;
    const size_t rowBytes = size_t(image.RowSamples()) * 2;
    const bool done = ParallelRows(
        rect.Height(), std::ptrdiff_t(rowBytes) * 2,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t y = begin; y < end; ++y)
                std::memcpy(image.TopRow(int(y)),
                            source.TopRow(int(rect.Top + y)) + 3 * std::ptrdiff_t(rect.Left),
                            rowBytes);
        },
        progress);
    if (!done) return kGeometryCancelled;
    result = std::move(image);
    return kGeometryDone;
}

bool ConvertDeepToGray(const TDeepImage& source, TDeepImage& target, TProgressRef progress) {
    if (source.Empty() || target.Empty() || source.Width() != target.Width() ||
        source.Height() != target.Height())
        return false;
    const int w = source.Width();
    return ParallelRows(
        source.Height(), source.RowSamples() * 4,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t y = begin; y < end; ++y) {
                const uint16_t* s = source.TopRow(int(y));
                uint16_t* d = target.TopRow(int(y));
                for (int x = 0; x < w; ++x, s += 3, d += 3) {
                    // Samples lie in the order blue, green, red. The gray is complete before the
                    // first store, which lets target be source itself.
                    const uint16_t g = DeepGrayOf(s[2], s[1], s[0]);
                    d[0] = d[1] = d[2] = g;
                }
            }
        },
        progress);
}
