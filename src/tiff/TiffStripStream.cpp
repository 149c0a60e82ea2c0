/*
 * Presents the strips of an image as one continuous run of bytes, so that a request may cross
 * strip borders freely. Refill loads the strips piece by piece into a buffer, ReadRaw copies from
 * it, and ReadPacked expands PackBits records on top of both. The place in the strip and any
 * half-used run survive between calls, which lets rows be read one after another. Attach has to
 * come first; StartAtStrip then moves to the start of any strip.
 */
#include "TiffStripStream.h"

#include "TiffLibrary.h"

#include <algorithm>
#include <cstring>

namespace tifflib {

// Only the pointers are kept, so the file and both tables must outlive the reading.
void TStripStream::Attach(TInputFile* file, const std::vector<uint32_t>* offsets,
                          const std::vector<uint32_t>* byteCounts, bool packBits) {
    file_ = file;
    offsets_ = offsets;
    byteCounts_ = byteCounts;
    packBits_ = packBits;
    StartAtStrip(0);
}

// Drops loaded bytes and any unfinished run; the file itself is not touched until Refill seeks. A
// strip number past the end shows up there as tiffStripsEnd.
void TStripStream::StartAtStrip(size_t strip) {
    nextStrip_ = strip;
    stripLeft_ = 0;
    position_ = available_ = 0;
    runLeft_ = 0;
    literal_ = false;
}

// Overwrites the buffer from its start, so it may be called only when the loaded bytes are used
// up.
int TStripStream::Refill() {
    // Strips of 0 bytes are passed over.
    while (stripLeft_ == 0) {
        // The shorter table sets the limit, so a strip needs both an offset and a byte count.
        size_t strips = std::min(offsets_->size(), byteCounts_->size());
        if (nextStrip_ >= strips) return tiffStripsEnd;
        file_->Seek((*offsets_)[nextStrip_]);
        stripLeft_ = (*byteCounts_)[nextStrip_];
        ++nextStrip_;
    }
    // A strip larger than the buffer takes several loads; only the first one seeks, and the later
    // ones go on from the file's own position.
    size_t want = size_t(std::min<uint64_t>(kBufferSize, stripLeft_));
    size_t got = file_->Read(buffer_, want);
    position_ = 0;
    available_ = got;
    stripLeft_ -= got;
    return got == want ? tiffOk : tiffShortTransfer;
}

// A null target skips the bytes: they are still loaded and consumed, but not copied.
int TStripStream::ReadRaw(uint8_t* target, size_t count) {
    while (count > 0) {
        if (available_ == 0)
            if (int code = Refill()) return code;
        size_t n = std::min(available_, count);
        if (target) {
            std::memcpy(target, buffer_ + position_, n);
            target += n;
        }
        Consume(n);
        count -= n;
    }
    return tiffOk;
}

int TStripStream::ReadPacked(uint8_t* target, size_t count) {
    while (count > 0) {
        if (runLeft_ == 0) {
            DecodeLoadedRuns(target, count);
            // Without this stop a finished request would go on to read the next record's head, and
            // fail with tiffStripsEnd after the last strip.
            if (count == 0) break;
            uint8_t head;
            if (int code = ReadRaw(&head, 1)) return code;
            // The head is a signed byte: 2 means 3 literal bytes follow, -2 (0xFE) means the next
            // byte is repeated 3 times, and -128 is skipped.
            int n = int8_t(head);
            if (n >= 0) {
                runLeft_ = size_t(n) + 1;
                literal_ = true;
            } else if (n != -128) {
                if (int code = ReadRaw(&repeated_, 1)) return code;
                runLeft_ = size_t(1 - n);
                literal_ = false;
            }
            continue;
        }
        // A run longer than the request is used in part; the rest stays in runLeft_ for the next
        // call.
        size_t n = std::min(runLeft_, count);
        if (literal_) {
            if (int code = ReadRaw(target, n)) return code;
        } else if (target) {
            std::memset(target, repeated_, n);
        }
        if (target) target += n;
        runLeft_ -= n;
        count -= n;
    }
    return tiffOk;
}

// The common case in a tight loop on local copies: whole runs whose records lie in the loaded
// bytes (a record is at most 129 bytes) and whose bytes all go to the target. Anything else (a
// run split between loads, strips or calls) is left to the general loop.
void TStripStream::DecodeLoadedRuns(uint8_t*& target, size_t& count) {
    const uint8_t* p = buffer_ + position_;
    const uint8_t* const end = p + available_;
    uint8_t* out = target;
    size_t left = count;
    // With 129 bytes loaded, a head and up to 128 literals are sure to fit, so the records need no
    // further bounds checks.
    while (left > 0 && end - p >= 129) {
        const int n = int8_t(p[0]);
        if (n >= 0) {
            const size_t length = size_t(n) + 1;
            // Leaves before the head is consumed, so the general loop reads this record again and
            // can split it.
            if (length > left) break;
            if (out) {
                std::memcpy(out, p + 1, length);
                out += length;
            }
            p += 1 + length;
            left -= length;
        } else if (n != -128) {
            const size_t length = size_t(1 - n);
            if (length > left) break;
            if (out) {
                std::memset(out, p[1], length);
                out += length;
            }
            p += 2;
            left -= length;
        } else {
            p += 1;
        }
    }
    Consume(size_t(p - (buffer_ + position_)));
    target = out;
    count = left;
}

} // namespace tifflib
