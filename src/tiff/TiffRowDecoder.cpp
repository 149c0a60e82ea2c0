// Decoding the strip stream into bottom-up DIB rows, with reduction and window.
#include "SwapRgb.h"
#include "TiffReadJob.h"

#include <algorithm>
#include <cstring>

namespace tifflib {
namespace {

// Bytes of a row decoded at a time on the general path: whole pixels of 1, 3 or 4 bytes.
constexpr size_t kChunk = 3840;

} // namespace

int TReadJob::Progress() {
    ++progressDone_;
    if (progress_ && !progress_(float(progressDone_) / float(progressTotal_))) return tiffCancelled;
    return tiffOk;
}

// Delivers rows output rows, the top of the picture at the end of the buffer.
int TReadJob::DecodeRows(uint8_t* bits, int64_t rows) {
    const bool fast = bitsPerPixel_ == 24 && tags_.Compression == 1;
    if (!fast && scratch_.size() < kChunk) scratch_.resize(kChunk);
    int64_t stored = 0;
    while (stored < rows) {
        const bool keep = rowCounter_ == 1;
        uint8_t* out = keep ? bits + (rows - 1 - stored) * stride_ : nullptr;
        if (int code = fast ? DecodeFastRow(out, keep) : DecodeRow(out, keep)) return code;
        if (keep) {
            ++stored;
            if (int code = Progress()) return code;
        }
        rowCounter_ = rowCounter_ == reduction_ ? 1 : rowCounter_ + 1;
    }
    return tiffOk;
}

// Uncompressed 24-bit rows straight from the loaded strip bytes: red, green, blue become blue,
// green, red. A pixel may not be split between two strips.
int TReadJob::DecodeFastRow(uint8_t* out, bool keep) {
    const int64_t W = tags_.Width;
    const int64_t windowEnd = W - skipRight_;
    const int64_t R = reduction_;
    int64_t x = 0;
    while (x < W) {
        if (stream_.Available() == 0)
            if (int code = stream_.Refill()) return code;
        if (stream_.Available() < 3) return tiffStripsEnd;
        const int64_t n = std::min<int64_t>(stream_.Available() / 3, W - x);
        if (keep) {
            const uint8_t* p = stream_.Loaded();
            const int64_t lo = std::max(x, skipLeft_), hi = std::min(x + n, windowEnd);
            if (R == 1) {
                if (hi > lo) SwapRgb(out + 3 * (lo - skipLeft_), p + 3 * (lo - x), size_t(hi - lo));
            } else {
                for (int64_t i = lo; i < hi; ++i) {
                    if ((i - skipLeft_) % R != 0) continue;
                    const uint8_t* s = p + 3 * (i - x);
                    uint8_t* d = out + 3 * ((i - skipLeft_) / R);
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                }
            }
        }
        stream_.Consume(size_t(3 * n));
        x += n;
    }
    if (keep) std::memset(out + 3 * outWidth_, 0, size_t(stride_ - 3 * outWidth_));
    return tiffOk;
}

// Any depth and compression: the row's bytes come through the stream (and its PackBits decoder);
// pixels of 8 bits and more are copied byte by byte, narrower ones as bit fields, most significant
// bit first. Rows start on byte boundaries in the file.
int TReadJob::DecodeRow(uint8_t* out, bool keep) {
    const int64_t W = tags_.Width;
    const int b = bitsPerPixel_;
    const int64_t rowBytes = (b * W + 7) / 8;
    if (!keep) return stream_.Read(nullptr, size_t(rowBytes));

    const int64_t R = reduction_;
    const bool whole = R == 1 && skipLeft_ == 0 && skipRight_ == 0;
    const int64_t outBytes = (b * outWidth_ + 7) / 8;
    // Rows kept whole copy their bytes as they are, except 24-bit ones whose byte order turns.
    if (whole && b != 24) {
        if (int code = stream_.Read(out, size_t(rowBytes))) return code;
        if (int spare = int(8 * rowBytes - b * W)) out[rowBytes - 1] &= uint8_t(0xFF << spare);
        std::memset(out + outBytes, 0, size_t(stride_ - outBytes));
        return tiffOk;
    }

    const int64_t windowEnd = W - skipRight_;
    uint8_t* chunk = scratch_.data();
    if (b >= 8) {
        // Every output pixel gets written, so only the padding needs clearing up front; a row
        // that breaks off is cleared from the first pixel it did not reach.
        const int k = b / 8;
        std::memset(out + outBytes, 0, size_t(stride_ - outBytes));
        const int64_t perChunk = int64_t(kChunk) / k;
        for (int64_t x = 0; x < W;) {
            const int64_t n = std::min(perChunk, W - x);
            if (int code = stream_.Read(chunk, size_t(n * k))) {
                const int64_t reached = std::max<int64_t>(x - skipLeft_, 0);
                const int64_t done = std::min(k * ((reached + R - 1) / R), outBytes);
                std::memset(out + done, 0, size_t(outBytes - done));
                return code;
            }
            const int64_t lo = std::max(x, skipLeft_), hi = std::min(x + n, windowEnd);
            if (R == 1 && k == 3) {
                if (hi > lo)
                    SwapRgb(out + 3 * (lo - skipLeft_), chunk + 3 * (lo - x), size_t(hi - lo));
                x += n;
                continue;
            }
            for (int64_t i = lo; i < hi; ++i) {
                if (R != 1 && (i - skipLeft_) % R != 0) continue;
                const uint8_t* s = chunk + k * (i - x);
                uint8_t* d = out + k * ((i - skipLeft_) / R);
                if (k == 3) {
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                } else {
                    std::memcpy(d, s, size_t(k));
                }
            }
            x += n;
        }
        return tiffOk;
    }

    // 1- and 4-bit pixels: a chunk of whole bytes holds a whole number of pixels.
    std::memset(out, 0, size_t(stride_));
    const int perByte = 8 / b;
    const uint8_t mask = uint8_t((1 << b) - 1);
    for (int64_t byte = 0; byte < rowBytes;) {
        const int64_t n = std::min<int64_t>(kChunk, rowBytes - byte);
        if (int code = stream_.Read(chunk, size_t(n))) return code;
        const int64_t x0 = byte * perByte;
        const int64_t lo = std::max(x0, skipLeft_), hi = std::min(x0 + n * perByte, windowEnd);
        for (int64_t i = lo; i < hi; ++i) {
            if (R != 1 && (i - skipLeft_) % R != 0) continue;
            const int64_t bit = (i - x0) * b;
            const uint8_t v = uint8_t(chunk[bit / 8] >> (8 - b - bit % 8)) & mask;
            const int64_t j = (i - skipLeft_) / R * b;
            out[j / 8] |= uint8_t(v << (8 - b - j % 8));
        }
        byte += n;
    }
    return tiffOk;
}

} // namespace tifflib
