/*
 * Turns bytes into a stream of LZW codes and buffers the packed result for an output file. A
 * stream runs from BeginStream through any number of Encode calls to EndStream, and Drain then
 * writes what is left in the buffer. The longest known string is carried in pending_ from one
 * Encode call to the next, so the input may be split anywhere. A failed write is only remembered,
 * and Drain reports it.
 */
#include "LzwEncoder.h"

#include <cstring>

namespace tifflib {

TLzwEncoder::TLzwEncoder() {
    // Zeroed slots bear generation 0, which ClearTable never gives out, so they count as free.
    std::memset(slotKey_, 0, sizeof slotKey_);
}

void TLzwEncoder::Reset() {
    inStream_ = false;
    pending_ = -1;
    bits_ = 0;
    bitCount_ = 0;
    outputFill_ = 0;
    written_ = 0;
    failed_ = false;
}

void TLzwEncoder::ClearTable() {
    width_ = 9;
    nextCode_ = kFirstCode;
    // A new generation makes every slot free; when the generations run out the slots are wiped.
    if (++generation_ == 1u << (32 - kKeyBits)) {
        std::memset(slotKey_, 0, sizeof slotKey_);
        generation_ = 1;
    }
}

void TLzwEncoder::BeginStream() {
    inStream_ = true;
    pending_ = -1;
    ClearTable();
    Emit(kClear);
}

void TLzwEncoder::WriteBuffer() {
    if (outputFill_ == 0) return;
    if (!failed_ && file_->Write(output_, outputFill_))
        written_ += outputFill_;
    else
        failed_ = true;
    outputFill_ = 0;
}

void TLzwEncoder::Emit(int code) {
    bits_ = bits_ << width_ | uint32_t(code);
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        output_[outputFill_++] = uint8_t(bits_ >> bitCount_);
    }
    bits_ &= (1u << bitCount_) - 1;
    if (outputFill_ >= kOutputSize) WriteBuffer();
}

// After a code was added: wider codes once the next code needs another bit.
void TLzwEncoder::AddedCode() {
    ++nextCode_;
    if (nextCode_ == 1 << width_ && width_ < 12) ++width_;
}

void TLzwEncoder::Encode(const uint8_t* data, size_t count, TOutputFile& file) {
    file_ = &file;
    const uint8_t* end = data + count;
    if (data != end && pending_ < 0) pending_ = *data++;
    uint32_t stamp = generation_ << kKeyBits;
    for (; data != end; ++data) {
        const uint8_t c = *data;
        const uint32_t key = uint32_t(pending_) << 8 | c;
        uint32_t slot = (key * 0x9E3779B1u) >> (32 - kHashBits);
        bool found = false;
        // Probing ends at the first slot of another generation, which is free. One exists, as at
        // most 3836 strings share 8192 slots.
        for (uint32_t k; ((k = slotKey_[slot]) & ~((1u << kKeyBits) - 1)) == stamp;
             slot = (slot + 1) & (kHashSize - 1)) {
            if (k == (stamp | key)) {
                found = true;
                break;
            }
        }
        if (found) {
            pending_ = slotCode_[slot];
            continue;
        }
        Emit(pending_);
        slotKey_[slot] = stamp | key;
        slotCode_[slot] = uint16_t(nextCode_);
        AddedCode();
        if (nextCode_ >= kTableFull) {
            // Clear still goes out in the old width, so it must precede ClearTable, which returns
            // to 9 bits.
            Emit(kClear);
            ClearTable();
            stamp = generation_ << kKeyBits;
        }
        pending_ = c;
    }
}

void TLzwEncoder::EndStream(TOutputFile& file) {
    file_ = &file;
    if (pending_ >= 0) {
        Emit(pending_);
        // The decoder counts an entry for this code too, so the end code may need the wider width:
        // when nextCode_ reaches 512 it takes 10 bits.
        AddedCode();
    }
    Emit(kEndOfInformation);
    if (bitCount_ > 0) output_[outputFill_++] = uint8_t(bits_ << (8 - bitCount_));
    bits_ = 0;
    bitCount_ = 0;
    pending_ = -1;
    inStream_ = false;
}

bool TLzwEncoder::Drain(TOutputFile& file, uint64_t& written) {
    file_ = &file;
    WriteBuffer();
    written = written_;
    written_ = 0;
    bool ok = !failed_;
    failed_ = false;
    return ok;
}

} // namespace tifflib
