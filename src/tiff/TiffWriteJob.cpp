#include "TiffWriteJob.h"

#include "SwapRgb.h"
#include "TiffBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tifflib {
namespace {

// Room kept below 4 GiB for the blocks after the strip data, so that every offset fits 32 bits.
constexpr uint64_t kMaxStripData = 0xFFFFFFFFull - (uint64_t(1) << 20);
constexpr uint32_t kMaxStrips = 65535;
constexpr uint32_t kLongRows = 0xFFFFFFFF;

TTIFFBitmapHeader ReadHeader(const uint8_t* p) {
    TTIFFBitmapHeader h;
    std::memcpy(&h, p, sizeof h);
    return h;
}

// Colour-map values for a depth: 3 * 2^bits, or 0 for 24 and 32 bits.
uint32_t ColorMapEntriesOf(int bitCount) {
    return bitCount == 1 ? 6 : bitCount == 4 ? 48 : bitCount == 8 ? 768 : 0;
}

} // namespace

void TWriteJob::Abandon() {
    file_.Discard();
    multiPart_ = false;
    strips_.clear();
    strips_.shrink_to_fit();
    lzw_.Reset();
}

int TWriteJob::Store(const TStoreRequest& r) {
    progress_ = r.Progress;
    if (!r.Header) {
        Abandon();
        return tiffOk;
    }
    const TTIFFBitmapHeader h = ReadHeader(r.Header);
    if (h.biPlanes != 1 || h.biCompression != 0 || h.biSizeImage != 0) return End(tiffInvalidValue);
    // Top-down rows and images without pixels are not written.
    if (h.biHeight < 0 || h.biWidth < 0 || !r.Bits) return End(tiffInvalidValue);

    int code = Begin(r, h);
    if (code != tiffOk) return End(code);

    // Palette entries to write: biClrUsed, or all of them. Only palette images have a palette to
    // write; the colour table a 24-bit image may carry is no business of the file.
    uint32_t paletteEntries = colorMapEntries_ > 0 ? h.biClrUsed : 0;
    if (paletteEntries == 0) paletteEntries = colorMapEntries_ / 3;
    if (paletteEntries > colorMapEntries_ / 3) return End(tiffInvalidValue);

    if (r.Mode == tiffStorePlainPart || r.Mode == tiffStoreLzwPart) multiPart_ = true;
    code = WriteRows(h, r.Bits);
    if (code != tiffOk) return End(code);
    if (r.Mode == tiffStorePlain || r.Mode == tiffStoreLzw) multiPart_ = false;
    if (multiPart_) return End(tiffMoreToCome);
    return End(Complete(r.Header + 40, paletteEntries));
}

// Takes the tag values from the first call's header, or checks a further part against them.
int TWriteJob::Begin(const TStoreRequest& r, const TTIFFBitmapHeader& h) {
    const uint64_t rowBytes = (uint64_t(h.biBitCount) * uint32_t(h.biWidth) + 7) / 8;
    if (!multiPart_) {
        strips_.clear();
        if (h.biWidth == 0 || h.biHeight == 0) return tiffInvalidValue;
        switch (h.biBitCount) {
        case 1:
        case 4:
        case 8:
            bitsPerSample_ = uint8_t(h.biBitCount), samplesPerPixel_ = 1, photometric_ = 3;
            break;
        case 24:
            bitsPerSample_ = 8, samplesPerPixel_ = 3, photometric_ = 2;
            break;
        case 32:
            bitsPerSample_ = 8, samplesPerPixel_ = 4, photometric_ = 5;
            break;
        default:
            return tiffInvalidValue;
        }
        bitCount_ = h.biBitCount;
        colorMapEntries_ = ColorMapEntriesOf(h.biBitCount);
        if (r.Mode == tiffStorePlain || r.Mode == tiffStorePlainPart)
            compression_ = 1;
        else if (r.Mode == tiffStoreLzw || r.Mode == tiffStoreLzwPart)
            compression_ = 5;
        else
            return tiffBadWriteMode;
        dotRange_[0] = r.Info.DotRange[0];
        dotRange_[1] = r.Info.DotRange[1];
        width_ = uint32_t(h.biWidth);
        length_ = uint32_t(h.biHeight);
        xPelsPerMeter_ = h.biXPelsPerMeter;
        yPelsPerMeter_ = h.biYPelsPerMeter;
        bytesPerRow_ = uint32_t(rowBytes);
        longRow_ = rowBytes > kStripSize;
        rowsPerStrip_ = longRow_ ? kLongRows : kStripSize / bytesPerRow_;
        stripCount_ = longRow_ ? 1 : 0;
        limit_ = longRow_ ? kStripSize : rowsPerStrip_ * bytesPerRow_;
        written_ = 0;
        fill_ = 0;
        lzw_.Reset();
        if (!file_.Create(r.FileName)) return tiffCannotOpen;
        uint8_t header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
        if (!file_.Write(header, 8)) return tiffShortTransfer;
        return tiffOk;
    }
    if (uint32_t(h.biWidth) != width_ || h.biXPelsPerMeter != xPelsPerMeter_ ||
        h.biYPelsPerMeter != yPelsPerMeter_ || h.biBitCount != bitCount_)
        return tiffPartMismatch;
    const bool plain = r.Mode == tiffStorePlain || r.Mode == tiffStorePlainPart;
    const bool lzw = r.Mode == tiffStoreLzw || r.Mode == tiffStoreLzwPart;
    if (!(plain && compression_ == 1) && !(lzw && compression_ == 5)) return tiffBadWriteMode;
    if (uint64_t(length_) + uint32_t(h.biHeight) > 0xFFFFFFFFull) return tiffUnsupportedImage;
    length_ += uint32_t(h.biHeight);
    return tiffOk;
}

// Copies the rows, top of the picture first, into strips: palette rows as they are, 24-bit pixels
// turned from blue, green, red into red, green, blue, 32-bit pixels as they are. Uncompressed
// strips are made straight in the file's buffer, LZW ones in the strip buffer for the encoder.
int TWriteJob::WriteRows(const TTIFFBitmapHeader& h, const uint8_t* bits) {
    const int64_t height = h.biHeight;
    const uint64_t stride = (uint64_t(h.biBitCount) * uint32_t(h.biWidth) + 31) / 32 * 4;
    const uint32_t pixelBytes = bitCount_ == 24 ? 3 : bitCount_ == 32 ? 4 : 1;
    const uint32_t width = bitCount_ >= 24 ? width_ : bytesPerRow_;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = bits + uint64_t(height - 1 - row) * stride;
        for (uint32_t left = width; left > 0;) {
            const uint32_t n = std::min(left, (limit_ - fill_) / pixelBytes);
            uint8_t* dst =
                compression_ == 1 ? file_.Append(size_t(n) * pixelBytes) : buffer_ + fill_;
            if (!dst) return tiffShortTransfer;
            if (pixelBytes == 3) {
                SwapRgb(dst, src, n);
                src += size_t(n) * 3;
            } else {
                std::memcpy(dst, src, size_t(n) * pixelBytes);
                src += size_t(n) * pixelBytes;
            }
            fill_ += n * pixelBytes;
            left -= n;
            if (limit_ - fill_ < pixelBytes)
                if (int code = FlushStrip()) return code;
        }
        if (progress_ && !progress_(float(row + 1) / float(height))) return tiffCancelled;
    }
    return tiffOk;
}

int TWriteJob::FlushStrip() {
    uint64_t bytes = 0;
    if (compression_ == 1) {
        bytes = fill_; // already in the file's buffer
    } else {
        // A long-row image is one strip and one LZW stream; otherwise each strip is a stream.
        if (!lzw_.InStream()) lzw_.BeginStream();
        lzw_.Encode(buffer_, fill_, file_);
        if (!longRow_) lzw_.EndStream(file_);
        if (!lzw_.Drain(file_, bytes)) return tiffShortTransfer;
    }
    if (written_ + bytes > kMaxStripData) return tiffUnsupportedImage;
    if (!longRow_) {
        if (stripCount_ >= kMaxStrips) return tiffUnsupportedImage;
        try {
            strips_.push_back({uint32_t(8 + written_), uint32_t(bytes)});
        } catch (const std::bad_alloc&) {
            return tiffOutOfMemory;
        }
        ++stripCount_;
    }
    written_ += bytes;
    fill_ = 0;
    return tiffOk;
}

// Writes the last strip, the value blocks and the directory, then points the header at it.
int TWriteJob::Complete(const uint8_t* palette, uint32_t paletteEntries) {
    if (fill_ > 0)
        if (int code = FlushStrip()) return code;
    if (longRow_ && compression_ == 5) {
        uint64_t bytes = 0;
        lzw_.EndStream(file_);
        if (!lzw_.Drain(file_, bytes)) return tiffShortTransfer;
        written_ += bytes;
    }

    std::vector<uint8_t> tail;
    auto put16 = [&tail](uint16_t v) {
        uint8_t b[2];
        Put16(b, v);
        tail.insert(tail.end(), b, b + 2);
    };
    auto put32 = [&tail](uint32_t v) {
        uint8_t b[4];
        Put32(b, v);
        tail.insert(tail.end(), b, b + 4);
    };
    const uint32_t base = uint32_t(8 + written_);
    auto here = [&]() { return uint32_t(base + tail.size()); };

    const uint32_t bitsOffset = here();
    if (samplesPerPixel_ > 1)
        for (int i = 0; i < samplesPerPixel_; ++i)
            put16(8);
    const uint32_t offsetsOffset = here();
    if (stripCount_ != 1)
        for (const TStrip& s : strips_)
            put32(s.Offset);
    const uint32_t countsOffset = here();
    if (stripCount_ != 1)
        for (const TStrip& s : strips_)
            put32(s.ByteCount);
    const uint32_t xOffset = here();
    put32(uint32_t(xPelsPerMeter_));
    put32(100);
    const uint32_t yOffset = here();
    put32(uint32_t(yPelsPerMeter_));
    put32(100);
    const uint32_t mapOffset = here();
    if (colorMapEntries_ > 0) {
        const uint32_t perColor = colorMapEntries_ / 3;
        // Reds, then greens, then blues; a palette quad is blue, green, red, 0.
        for (int channel = 2; channel >= 0; --channel)
            for (uint32_t i = 0; i < perColor; ++i)
                put16(i < paletteEntries ? uint16_t(palette[4 * i + channel] * 256) : 0);
    }

    const uint32_t directoryOffset = here();
    const bool palette8 = colorMapEntries_ > 0;
    const bool cmyk = samplesPerPixel_ == 4;
    put16(uint16_t(palette8 || cmyk ? 13 : 12));
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value, bool shortValue) {
        put16(tag);
        put16(type);
        put32(count);
        if (shortValue) {
            put16(uint16_t(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    const uint32_t firstStripBytes = stripCount_ == 1 ? uint32_t(written_) : countsOffset;
    entry(256, 4, 1, width_, false);
    entry(257, 4, 1, length_, false);
    if (samplesPerPixel_ == 1)
        entry(258, 3, 1, bitsPerSample_, true);
    else
        entry(258, 3, samplesPerPixel_, bitsOffset, false);
    entry(259, 3, 1, compression_, true);
    entry(262, 3, 1, photometric_, true);
    entry(273, 4, stripCount_, stripCount_ == 1 ? 8 : offsetsOffset, false);
    entry(277, 3, 1, samplesPerPixel_, true);
    entry(278, 4, 1, rowsPerStrip_, false);
    entry(279, 4, stripCount_, firstStripBytes, false);
    entry(282, 5, 1, xOffset, false);
    entry(283, 5, 1, yOffset, false);
    entry(296, 3, 1, 3, true);
    if (palette8) entry(320, 3, colorMapEntries_, mapOffset, false);
    if (cmyk)
        entry(336, 1, 2, uint32_t(dotRange_[0] & 0xFF) | uint32_t(dotRange_[1] & 0xFF) << 8, false);
    put32(0);

    if (!file_.Write(tail.data(), tail.size())) return tiffShortTransfer;
    uint8_t header[8] = {'I', 'I', 42, 0};
    Put32(header + 4, directoryOffset);
    if (!file_.WriteAt(0, header, 8)) return tiffShortTransfer;
    return tiffOk;
}

// The end of every call: progress at 1.0 after success, the file finished or removed.
int TWriteJob::End(int code) {
    if (code == tiffOk || code == tiffMoreToCome)
        if (progress_) progress_(1.0f);
    if (code == tiffMoreToCome) return code;
    if (code == tiffOk && !file_.Commit()) code = tiffShortTransfer;
    Abandon();
    return code;
}

} // namespace tifflib
