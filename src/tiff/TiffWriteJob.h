#pragma once
#include "LzwEncoder.h"
#include "TiffFile.h"
#include "TiffLibrary.h"

#include <cstdint>
#include <vector>

namespace tifflib {

// The arguments of one StoreTIFF call.
struct TStoreRequest {
    const char* FileName = nullptr;
    uint8_t Mode = 0;
    TTIFFImageInfo Info{};
    const uint8_t* Header = nullptr; // 40-byte DIB header, then the palette
    const uint8_t* Bits = nullptr;
    TTIFFProgress Progress = nullptr;
};

// The write job: the output file, the strips written so far, the strip buffer and the LZW state.
// Idle, or open between the parts of a file written in several calls.
class TWriteJob {
  public:
    // Writes the rows of one call; 100 while a multi-part file stays open.
    int Store(const TStoreRequest& request);
    // Ends an open multi-part file: it is closed and removed.
    void Abandon();
    bool Open() const { return multiPart_; }

  private:
    struct TStrip {
        uint32_t Offset, ByteCount;
    };

    int Begin(const TStoreRequest& request, const TTIFFBitmapHeader& h);
    int WriteRows(const TTIFFBitmapHeader& h, const uint8_t* bits);
    int FlushStrip();
    int Complete(const uint8_t* palette, uint32_t paletteEntries);
    int End(int code);

    TOutputFile file_;
    bool multiPart_ = false;
    TTIFFProgress progress_ = nullptr;

    // Tag values.
    uint8_t bitsPerSample_ = 0;
    uint8_t samplesPerPixel_ = 0;
    uint8_t photometric_ = 0;
    uint16_t bitCount_ = 0;
    uint32_t colorMapEntries_ = 0;
    uint16_t dotRange_[2] = {0, 255};
    uint32_t width_ = 0;
    uint32_t length_ = 0;
    uint16_t compression_ = 1;
    uint32_t rowsPerStrip_ = 0;
    int32_t xPelsPerMeter_ = 0, yPelsPerMeter_ = 0;

    // Strips.
    bool longRow_ = false;
    uint32_t bytesPerRow_ = 0;
    uint32_t stripCount_ = 0;
    std::vector<TStrip> strips_;
    uint64_t written_ = 0; // bytes of strip data
    static constexpr uint32_t kStripSize = 8192;
    uint8_t buffer_[kStripSize];
    uint32_t fill_ = 0;
    uint32_t limit_ = 0;
    TLzwEncoder lzw_;
};

} // namespace tifflib
