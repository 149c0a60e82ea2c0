// The three exports: thin shims that pick the job, check the call and translate its result.
#include "TiffLibrary.h"

#include "TiffReadJob.h"
#include "TiffWriteJob.h"

#include <new>

#include <cstddef>

// Callers pass this struct as raw memory: 2 single bytes, 8 two-byte values and 2 more bytes make
// 20, and a shifted field stops the build.
static_assert(sizeof(TTIFFImageInfo) == 20 && offsetof(TTIFFImageInfo, DotRange) == 2 &&
              offsetof(TTIFFImageInfo, Predictor) == 18);
// The palette is found at Header + 40, so this size must hold exactly.
static_assert(sizeof(TTIFFBitmapHeader) == 40 &&
              offsetof(TTIFFBitmapHeader, biXPelsPerMeter) == 24);

namespace {

// The library's state: one read job, one write job and the window of read mode 4.
struct TLibraryState {
    tifflib::TReadJob Read;
    tifflib::TWriteJob Write;
    uint16_t Window[4] = {0, 0, 0, 0}; // left, top, right, bottom
};

// Built on the first call and kept between calls, which is what lets a piecewise read or
// multi-part write resume.
TLibraryState& State() {
    static TLibraryState state;
    return state;
}

int32_t Read(const tifflib::TReadRequest& r) {
    tifflib::TReadJob& job = State().Read;
    // A null header abandons a pending read and does nothing else.
    if (!r.Header) {
        job.Abandon();
        return tiffOk;
    }
    int code = tiffOk;
    // The first failing check decides the code. The last one rejects both mismatches: mode 3 while
    // idle, and any other mode while a read is pending.
    if (r.Reduction < 1 || r.Reduction > 1000)
        code = tiffBadReduction;
    else if (r.Mode > tiffReadWindow)
        code = tiffBadReadMode;
    else if ((r.Mode == tiffReadContinue) != job.Pending())
        code = tiffOutOfSequence;
    // A rejected call also ends a pending read, so its remaining pieces can no longer be fetched.
    if (code != tiffOk) {
        job.Abandon();
        return code;
    }
    return r.Mode == tiffReadContinue ? job.Continue(r) : job.Start(r);
}

} // namespace

extern "C" {

int32_t ReadTIFF(const char* FileName, uint8_t Mode, int32_t Reduction, int32_t* BufferSize,
                 TTIFFImageInfo* Info, void* Header, void* Bits, TTIFFProgress Progress) {
    tifflib::TReadRequest r;
    r.FileName = FileName;
    r.Mode = Mode;
    r.Reduction = Reduction;
    r.BufferSize = BufferSize;
    r.Info = Info;
    r.Header = static_cast<uint8_t*>(Header);
    r.Bits = static_cast<uint8_t*>(Bits);
    r.Progress = Progress;
    for (int i = 0; i < 4; ++i)
        r.Window[i] = State().Window[i];
    // No bad_alloc may leave through the C interface; abandoning the job returns it to idle for
    // the next call.
    try {
        return Read(r);
    } catch (const std::bad_alloc&) {
        State().Read.Abandon();
        return tiffOutOfMemory;
    }
}

int32_t StoreTIFF(const char* FileName, uint8_t Mode, TTIFFImageInfo Info, void* Header, void* Bits,
                  TTIFFProgress Progress) {
    tifflib::TStoreRequest r;
    r.FileName = FileName;
    r.Mode = Mode;
    r.Info = Info;
    r.Header = static_cast<const uint8_t*>(Header);
    r.Bits = static_cast<const uint8_t*>(Bits);
    r.Progress = Progress;
    try {
        return State().Write.Store(r);
    } catch (const std::bad_alloc&) {
        // Drops the temporary file along with any parts already written to it.
        State().Write.Abandon();
        return tiffOutOfMemory;
    }
}

void SetTIFFWindow(uint16_t Left, uint16_t Top, uint16_t Right, uint16_t Bottom) {
    uint16_t* w = State().Window;
    // Left 50 with Right 20 gives columns 20..20, a single column.
    w[0] = Right < Left ? Right : Left;
    w[1] = Bottom < Top ? Bottom : Top;
    w[2] = Right;
    w[3] = Bottom;
}

} // extern "C"
