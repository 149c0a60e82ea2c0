// The read job's calls: geometry of the output, pieces, the DIB header and the end of a call.
#include "TiffReadJob.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace tifflib {
namespace {

constexpr int kPackBits = 32773;

void PutHeader32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
void PutHeader16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

// The negated comparison also catches NaN, which goes to INT32_MIN; converting NaN or an
// out-of-range value to int32_t would be undefined.
int32_t Clamp32(long double v) {
    if (!(v > INT32_MIN)) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return int32_t(v);
}

} // namespace

// Each step runs only while code is still tiffOk, but FillInfo runs whenever the file opened, so
// the caller gets Info even if the tags are refused. Finish comes last on success and failure
// alike, because it decides whether the file stays open.
int TReadJob::Start(const TReadRequest& request) {
    Abandon();
    progress_ = request.Progress;
    int code = file_.Open(request.FileName) ? ReadTags() : tiffCannotOpen;
    if (file_.IsOpen()) {
        if (code == tiffOk) code = CheckTags(request.Reduction);
        FillInfo(request.Info);
    }
    int64_t rows = 0;
    if (code == tiffOk) code = SetUp(request, rows);
    if (code == tiffOk && request.Mode != tiffReadQuery) code = DecodeRows(request.Bits, rows);
    return Finish(code, request);
}

// Relies on the file, tags, geometry and stream position that Start left behind; only the buffer,
// header and callback come from the new request.
int TReadJob::Continue(const TReadRequest& request) {
    progress_ = request.Progress;
    int64_t rows = 0;
    int code = SetUp(request, rows);
    if (code == tiffOk) code = DecodeRows(request.Bits, rows);
    return Finish(code, request);
}

// Also used on an idle job, to reset it before a new read. The stream still points at the strip
// tables inside tags_, which are empty after this, until SetUp attaches it again.
void TReadJob::Abandon() {
    file_.Close();
    tags_ = TTagStore();
    pending_ = false;
    scratch_.clear();
    scratch_.shrink_to_fit();
}

// The one way out of a read call. The job stays pending only if this piece succeeded and rows
// remain; an error, a cancel or the last piece closes everything.
int TReadJob::Finish(int code, const TReadRequest& request) {
    if (code == tiffOk && pending_) {
        // SetUp has already moved the position past the piece just decoded, so a negative
        // nextStart_ means that the top piece is out.
        if (fromBottom_ ? nextStart_ < 0 : delivered_ >= outHeight_)
            pending_ = false;
        else
            return tiffMoreToCome;
    }
    Abandon();
    // The answer is ignored, since nothing is left to cancel. Pieces that return tiffMoreToCome do
    // not get here.
    if (code == tiffOk && request.Mode != tiffReadQuery && progress_) progress_(1.0f);
    return code;
}

// Decoding can begin only at the start of a strip, so a counter below 1 makes DecodeRows drop the
// rows before the wanted one. Row 10 with 4 rows per strip starts at strip 2 with counter -1: rows
// 8 and 9 are dropped and row 10 is kept.
void TReadJob::StartAtRow(int64_t row) {
    stream_.StartAtStrip(size_t(row / rowsPerStrip_));
    rowCounter_ = 1 - row % rowsPerStrip_;
}

// Works out the geometry of this call and positions the strip stream; rows receives the number of
// output rows the call delivers.
int TReadJob::SetUp(const TReadRequest& r, int64_t& rows) {
    const uint8_t mode = r.Mode;
    const int64_t R = r.Reduction;
    const int64_t W = tags_.Width, H = tags_.Length;
    if (mode != tiffReadContinue) {
        reduction_ = r.Reduction;
        // Rounds up, as column 0 is always kept: width 10 at reduction 3 gives 9 / 3 + 1 = 4
        // columns (0, 3, 6, 9).
        outWidth_ = (W - 1) / R + 1;
        outHeight_ = (H - 1) / R + 1;
        bitsPerPixel_ = tags_.BitsPerPixel();
        // DIB rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, and 271 / 32 * 4
        // gives 32 bytes.
        stride_ = (bitsPerPixel_ * outWidth_ + 31) / 32 * 4;
        skipLeft_ = skipRight_ = 0;
    }
    const int64_t imageSize = outHeight_ * stride_;
    // The buffer size travels as a signed 32-bit number, the width as one too.
    if (imageSize > INT32_MAX || outWidth_ > INT32_MAX) return tiffOutOfMemory;
    int64_t given = 0;
    if (mode != tiffReadQuery) {
        if (!r.BufferSize || *r.BufferSize < 0 || !r.Bits) return tiffBufferTooSmall;
        given = *r.BufferSize;
    }
    if (mode != tiffReadContinue) {
        // A negative RowsPerStrip is accepted only with a single strip, which then holds the whole
        // picture.
        if (tags_.RowsPerStrip < 0) {
            if (tags_.StripCount != 1) return tiffInvalidValue;
            rowsPerStrip_ = H;
        } else {
            rowsPerStrip_ = tags_.RowsPerStrip;
        }
        stream_.Attach(&file_, &tags_.StripOffsets, &tags_.StripByteCounts,
                       tags_.Compression == kPackBits);
    }

    switch (mode) {
    case tiffReadQuery:
        if (r.BufferSize) *r.BufferSize = int32_t(imageSize);
        rows = outHeight_;
        break;
    case tiffReadImage:
        progressTotal_ = outHeight_;
        progressDone_ = 0;
        StartAtRow(0);
        rows = outHeight_;
        if (given < imageSize) {
            if (R != 1) return tiffBadReadMode;
            // Set before the piece size is checked; if that check fails, Finish abandons the job
            // and clears the flag.
            pending_ = true;
            pieceRows_ = given / stride_;
            rows = pieceRows_;
            if (pieceRows_ < 1) return tiffBufferTooSmall;
        }
        delivered_ = 0;
        fromBottom_ = false;
        break;
    case tiffReadFromBottom:
        progressTotal_ = outHeight_;
        progressDone_ = 0;
        nextStart_ = 0;
        rows = outHeight_;
        if (given < imageSize) {
            if (R != 1) return tiffBadReadMode;
            pending_ = true;
            pieceRows_ = given / stride_;
            // Cutting the piece to whole strips makes later pieces begin on a strip border, so no
            // rows are decoded twice. With 100 rows, room for 30 and 8 rows per strip, pieces have
            // 24 rows.
            if (rowsPerStrip_ < pieceRows_) pieceRows_ -= pieceRows_ % rowsPerStrip_;
            if (pieceRows_ < 1) return tiffBufferTooSmall;
            // The odd-sized piece comes first, at the bottom, so that the rest are full and end
            // exactly at row 0: 100 % 24 = 4 rows from row 96, then 24 each from 72, 48, 24 and 0.
            int64_t first = outHeight_ % pieceRows_;
            if (first == 0) first = pieceRows_;
            nextStart_ = outHeight_ - first;
            rows = first;
        }
        fromBottom_ = true;
        StartAtRow(nextStart_);
        break;
    case tiffReadContinue:
        if (R != 1) return tiffBadReadMode;
        if (fromBottom_) {
            StartAtRow(nextStart_);
            rows = pieceRows_;
        } else {
            // From the top the stream simply goes on where the last piece stopped, even inside a
            // strip or a PackBits run, so it must not be repositioned here.
            rowCounter_ = 1;
            rows = std::min(pieceRows_, outHeight_ - delivered_);
        }
        // The piece size is fixed by the first call; a larger buffer now does not enlarge the
        // piece, and a smaller one must still hold it.
        if (given < rows * stride_) return tiffBufferTooSmall;
        break;
    case tiffReadWindow: {
        int64_t left = r.Window[0], top = r.Window[1], right = r.Window[2], bottom = r.Window[3];
        progressTotal_ = bottom - top + 1;
        progressDone_ = 0;
        if (R != 1) return tiffBadReadMode;
        bottom = std::min(bottom, H - 1);
        right = std::min(right, W - 1);
        // A window wholly beyond the picture has nothing to deliver.
        if (left > right || top > bottom) return tiffInvalidValue;
        StartAtRow(top);
        rows = bottom - top + 1;
        outWidth_ = right - left + 1;
        stride_ = (bitsPerPixel_ * outWidth_ + 31) / 32 * 4;
        if (given < rows * stride_) return tiffBufferTooSmall;
        // The decoder reads full rows and drops these columns on either side: width 100 with
        // window 10..39 skips 10 on the left and 60 on the right, leaving 30.
        skipLeft_ = left;
        skipRight_ = W - 1 - right;
        break;
    }
    default:
        return tiffBadReadMode;
    }
    // The position moves on before decoding. That is harmless on failure, because Finish then ends
    // the whole read.
    if (pending_) {
        if (fromBottom_)
            nextStart_ -= pieceRows_;
        else
            delivered_ += rows;
    }

    // A query has stored its buffer size by now, so a refusal here leaves the caller with that
    // number but no header.
    if (tags_.Compression == 2) return tiffUnsupportedImage;
    if (tags_.Compression != 1 && tags_.Compression != kPackBits) return tiffInvalidValue;
    if (r.Header) FillHeader(r.Header, rows, mode != tiffReadQuery);
    return tiffOk;
}

// The height written is the number of rows in this call, not that of the picture, so each piece is
// a complete DIB. With a palette, header needs room for 40 bytes plus 4 per entry.
void TReadJob::FillHeader(uint8_t* header, int64_t rows, bool withPalette) const {
    int32_t xPels = 0, yPels = 0;
    const uint32_t* x = tags_.XResolution;
    const uint32_t* y = tags_.YResolution;
    // Unit 2 is the inch: 300 per inch becomes 300 * 10 / 0.254, rounded to 11811 per metre. Unit
    // 3 is the centimetre, times 100 in 64 bits so the product cannot wrap. Any other unit leaves
    // 0.
    if (tags_.ResolutionUnit == 2) {
        xPels = Clamp32(std::nearbyint(x[0] * 10.0L / (x[1] * 0.254L)));
        yPels = Clamp32(std::nearbyint(y[0] * 10.0L / (y[1] * 0.254L)));
    } else if (tags_.ResolutionUnit == 3) {
        xPels = Clamp32(uint64_t(x[0]) * 100 / x[1]);
        yPels = Clamp32(uint64_t(y[0]) * 100 / y[1]);
    }
    PutHeader32(header + 0, 40);
    PutHeader32(header + 4, uint32_t(outWidth_));
    PutHeader32(header + 8, uint32_t(rows));
    PutHeader16(header + 12, 1);
    PutHeader16(header + 14, uint16_t(bitsPerPixel_));
    PutHeader32(header + 16, 0);
    PutHeader32(header + 20, 0);
    PutHeader32(header + 24, uint32_t(xPels));
    PutHeader32(header + 28, uint32_t(yPels));
    PutHeader32(header + 32, 0);
    PutHeader32(header + 36, 0);
    if (!withPalette) return;
    const size_t n = tags_.ColorMapCount / 3;
    const uint8_t* map = tags_.ColorMap.data();
    // The map holds three runs of n values. With n = 256, entry 5 takes red from 5, green from 261
    // and blue from 517. A map shorter than its count says writes no entries.
    for (size_t i = 0; i < n && 3 * n <= tags_.ColorMap.size(); ++i) {
        uint8_t* quad = header + 40 + 4 * i;
        quad[0] = map[2 * n + i];
        quad[1] = map[n + i];
        quad[2] = map[i];
        quad[3] = 0;
    }
}

} // namespace tifflib
