#pragma once
#include "TiffFile.h"

#include <cstddef>
#include <cstdint>

namespace tifflib {

// TIFF LZW compression: 9- to 12-bit codes packed most significant bit first, Clear (256) at the
// start of a stream and whenever the table fills, EOI (257) at its end. The strings of the
// table are found through a hash of (code of the string without its last byte, last byte) whose
// slots carry the table generation, so that a Clear empties the table without touching them.
class TLzwEncoder {
  public:
    TLzwEncoder();
    // Forgets any stream in progress and its unwritten bits.
    void Reset();
    bool InStream() const { return inStream_; }
    // Starts a stream: empty table, 9-bit codes, Clear.
    void BeginStream();
    // Compresses bytes of the current stream; full output buffers go to the file.
    void Encode(const uint8_t* data, size_t count, TOutputFile& file);
    // Emits the pending string and EOI and pads the last byte with zero bits.
    void EndStream(TOutputFile& file);
    // Writes the whole bytes still buffered. written receives the bytes that reached the file
    // since the last call; false when a write since then was short.
    bool Drain(TOutputFile& file, uint64_t& written);

  private:
    static constexpr int kClear = 256, kEndOfInformation = 257, kFirstCode = 258;
    static constexpr int kTableSize = 4096, kTableFull = 4094;
    static constexpr int kHashBits = 13, kHashSize = 1 << kHashBits;
    static constexpr int kKeyBits = 20; // 12-bit code, 8-bit byte

    void ClearTable();
    void Emit(int code);
    void AddedCode();
    void WriteBuffer();

    bool inStream_ = false;
    int width_ = 9;
    int nextCode_ = kFirstCode;
    int pending_ = -1;            // code of the string read but not yet emitted
    uint32_t generation_ = 0;     // in the bits above the key
    uint32_t slotKey_[kHashSize]; // generation << kKeyBits | code << 8 | byte
    uint16_t slotCode_[kHashSize];

    uint32_t bits_ = 0; // bits not yet forming a whole byte, in the low bitCount_ bits
    int bitCount_ = 0;
    // Output bytes waiting for the file; grows past 8192 only while one call emits.
    static constexpr size_t kOutputSize = 8192;
    uint8_t output_[kOutputSize + 16];
    size_t outputFill_ = 0;
    TOutputFile* file_ = nullptr;
    uint64_t written_ = 0;
    bool failed_ = false;
};

} // namespace tifflib
