#pragma once
#include "TiffFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tifflib {

// The strips of an image read as one byte stream, strip after strip in table order, through a
// small buffer; with PackBits compression the stream is decoded on the way. Every method returns
// a result code (0, or 2 for a short read, 6 when the strips end).
class TStripStream {
  public:
    // Bytes loaded per read of the file; a multiple of 3 so that a strip of whole 24-bit pixels
    // never leaves a pixel split between two loads.
    static constexpr size_t kBufferSize = 3840 * 16;

    void Attach(TInputFile* file, const std::vector<uint32_t>* offsets,
                const std::vector<uint32_t>* byteCounts, bool packBits);
    // Empties the buffer and the decoder and places the stream at the start of a strip.
    void StartAtStrip(size_t strip);

    // Uncompressed access for the 24-bit fast path: the loaded bytes not yet consumed.
    const uint8_t* Loaded() const { return buffer_ + position_; }
    size_t Available() const { return available_; }
    void Consume(size_t count) { position_ += count, available_ -= count; }
    // Loads the next bytes of the current strip or the first bytes of the next nonempty one.
    int Refill();

    // Takes count decoded bytes into target (null: drops them).
    int Read(uint8_t* target, size_t count) {
        return packBits_ ? ReadPacked(target, count) : ReadRaw(target, count);
    }

  private:
    int ReadRaw(uint8_t* target, size_t count);
    int ReadPacked(uint8_t* target, size_t count);
    void DecodeLoadedRuns(uint8_t*& target, size_t& count);

    TInputFile* file_ = nullptr;
    const std::vector<uint32_t>* offsets_ = nullptr;
    const std::vector<uint32_t>* byteCounts_ = nullptr;
    bool packBits_ = false;

    size_t nextStrip_ = 0;
    uint64_t stripLeft_ = 0; // bytes of the current strip not yet loaded
    size_t position_ = 0;
    size_t available_ = 0;
    uint8_t buffer_[kBufferSize];

    // PackBits: bytes left in the current run and whether it is a literal run.
    size_t runLeft_ = 0;
    bool literal_ = false;
    uint8_t repeated_ = 0;
};

} // namespace tifflib
