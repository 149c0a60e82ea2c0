#pragma once
#include "TiffFile.h"
#include "TiffLibrary.h"
#include "TiffStripStream.h"

#include <cstdint>
#include <vector>

namespace tifflib {

// The values taken from the first image file directory. A value is unset while it holds its
// reset value.
struct TTagStore {
    static constexpr uint8_t kPhotometricUnset = 100;

    uint32_t Width = 0;
    uint32_t Length = 0;
    uint8_t Bits[4] = {0, 0, 0, 0};
    uint16_t Compression = 0;
    uint8_t Photometric = kPhotometricUnset;
    uint8_t SamplesPerPixel = 0;
    int32_t RowsPerStrip = 0;
    uint16_t StripCount = 0;
    bool HasOffsets = false, HasByteCounts = false;
    std::vector<uint32_t> StripOffsets;
    std::vector<uint32_t> StripByteCounts;
    uint32_t XResolution[2] = {0, 0}; // numerator, denominator
    uint32_t YResolution[2] = {0, 0};
    uint8_t ResolutionUnit = 0;
    uint16_t Predictor = 1;
    uint32_t ColorMapCount = 0;
    std::vector<uint8_t> ColorMap; // high bytes: all reds, then all greens, then all blues
    uint16_t DotRange[8] = {0, 255, 0, 255, 0, 255, 0, 255};

    int BitsPerPixel() const { return Bits[0] + Bits[1] + Bits[2] + Bits[3]; }
};

// The arguments of one ReadTIFF call.
struct TReadRequest {
    const char* FileName = nullptr;
    uint8_t Mode = 0;
    int32_t Reduction = 1;
    int32_t* BufferSize = nullptr;
    TTIFFImageInfo* Info = nullptr;
    uint8_t* Header = nullptr; // 40-byte DIB header, then the palette
    uint8_t* Bits = nullptr;
    TTIFFProgress Progress = nullptr;
    uint16_t Window[4] = {0, 0, 0, 0}; // left, top, right, bottom
};

// The read job: the open file, its tags, the strip stream and the position of a piecewise read.
// Idle, or pending between the pieces of a read delivered in several calls.
class TReadJob {
  public:
    // Modes 0, 1, 2 and 4: parses the file and delivers what the mode asks for. Returns 100 and
    // stays pending when more pieces follow.
    int Start(const TReadRequest& request);
    // Mode 3: the next piece of a pending read.
    int Continue(const TReadRequest& request);
    // Ends a pending read: closes the file and frees the tables.
    void Abandon();
    bool Pending() const { return pending_; }

  private:
    // TiffDirectory.cpp
    int ReadTags();
    int ReadDirectory();
    int HandleEntry(const uint8_t* entry);
    int CheckTags(int32_t reduction);
    void FillInfo(TTIFFImageInfo* info) const;

    // TiffReadJob.cpp
    int SetUp(const TReadRequest& request, int64_t& rows);
    void StartAtRow(int64_t row);
    void FillHeader(uint8_t* header, int64_t rows, bool withPalette) const;
    int Finish(int code, const TReadRequest& request);

    // TiffRowDecoder.cpp
    int DecodeRows(uint8_t* bits, int64_t rows);
    int DecodeFastRow(uint8_t* out, bool keep);
    int DecodeRow(uint8_t* out, bool keep);
    int Progress();

    TInputFile file_;
    bool bigEndian_ = false;
    TTagStore tags_;
    TStripStream stream_;

    // Geometry of the output.
    int32_t reduction_ = 1;
    int64_t outWidth_ = 0, outHeight_ = 0, stride_ = 0;
    int bitsPerPixel_ = 0;
    int64_t rowsPerStrip_ = 0;
    int64_t skipLeft_ = 0, skipRight_ = 0;
    int64_t rowCounter_ = 1;

    // Piecewise reading.
    bool pending_ = false;
    bool fromBottom_ = false;
    int64_t pieceRows_ = 0;
    int64_t nextStart_ = 0;
    int64_t delivered_ = 0;

    TTIFFProgress progress_ = nullptr;
    int64_t progressTotal_ = 0, progressDone_ = 0;

    std::vector<uint8_t> scratch_;
};

} // namespace tifflib
