#include "image/PngFile.h"

#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/ColorProfile.h"
#include "image/ImageSignature.h"
#include "image/LoadNotes.h"
#include "image/ReadFailure.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Ancillary chunks (text, profiles) larger than this are dropped by libpng instead of read.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
// Deflate turns one byte into at most 1032 (a 258-byte copy in two one-bit codes); the margin
// covers a tiny stream's own overhead.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateMargin = 1 << 16;

// What the file's chunks hold, walked by their lengths without reading their contents.
struct TChunkWalk {
    uint64_t ImageDataBytes = 0;     // of the image data chunks, as far as the file holds them
    bool CutBeforeImageData = false; // a chunk before the first image data runs past the end
};

TChunkWalk WalkChunks(const ByteReader& in) {
    TChunkWalk walk;
    bool seenImageData = false;
    uint64_t at = 8;
    for (;;) {
        uint8_t head[8];
        if (!in.ReadAt(head, sizeof head, at)) {
            walk.CutBeforeImageData = !seenImageData;
            break;
        }
        const uint64_t length =
            uint64_t(head[0]) << 24 | uint64_t(head[1]) << 16 | uint64_t(head[2]) << 8 | head[3];
        at += 8;
        const uint64_t present = std::min(length, in.Size() > at ? in.Size() - at : 0);
        const bool imageData = std::memcmp(head + 4, "IDAT", 4) == 0;
        seenImageData = seenImageData || imageData;
        if (imageData) walk.ImageDataBytes += present;
        if (present < length) walk.CutBeforeImageData = !seenImageData;
        if (std::memcmp(head + 4, "IEND", 4) == 0 || present < length) break;
        at += length + 4;
    }
    return walk;
}

// The bytes the inflated image data must hold: each row of each pass, with its filter byte.
uint64_t FilteredBytes(png_uint_32 width, png_uint_32 height, int bitDepth, int channels,
                       bool adam7) {
    const uint64_t bitsPerPixel = uint64_t(bitDepth) * uint64_t(channels);
    auto rows = [&](uint64_t columns, uint64_t count) {
        return columns == 0 ? 0 : count * (1 + (columns * bitsPerPixel + 7) / 8);
    };
    if (!adam7) return rows(width, height);
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass)
        total += rows(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
    return total;
}

// Everything a decode touches lives here, outside the frame that calls setjmp.
struct TPngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ByteReader* in = nullptr;
    int64_t maxImageBytes = 0;
    TDIBImage* image = nullptr;
    png_bytep row = nullptr; // libpng's memory, freed by the caller on every path
    std::string reason;
    bool converted = false;
    std::vector<uint8_t> icc;
};

// The file's colour profile as TPngRead::IccProfile describes it.
std::vector<uint8_t> ProfileOf(png_structp png, png_infop info) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &data, &length) && data && length)
        return std::vector<uint8_t>(data, data + length);
    int intent = 0;
    if (png_get_sRGB(png, info, &intent)) return {};
    double gamma = 0;
    if (!png_get_gAMA(png, info, &gamma) || !(gamma > 0)) return {};
    // Without cHRM the primaries are sRGB's.
    std::array<double, 2> white{0.3127, 0.3290};
    std::array<double, 6> primaries{0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    png_get_cHRM(png, info, &white[0], &white[1], &primaries[0], &primaries[1], &primaries[2],
                 &primaries[3], &primaries[4], &primaries[5]);
    std::vector<uint8_t> made = MakeRgbProfile(white, primaries, 1.0 / gamma);
    // A gamma of about 1/2.2 on sRGB's primaries is how many programs say sRGB.
    const bool srgbPrimaries = std::abs(primaries[0] - 0.64) < 0.01 &&
                               std::abs(primaries[3] - 0.60) < 0.01 &&
                               std::abs(primaries[4] - 0.15) < 0.01;
    if (srgbPrimaries && std::abs(gamma * 2.2 - 1.0) < 0.01) return {};
    return made;
}

void ReadFromStream(png_structp png, png_bytep data, size_t length) {
    auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
    // png_error does not return: it goes through KeepError to the setjmp in RunDecode, so libpng
    // never carries on with a half-filled buffer.
    if (!job->in->Read(data, length)) png_error(png, "the file ends too early");
}

void KeepError(png_structp png, png_const_charp message) {
    auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
    // The first reason stands. The temporary strings are destroyed at the end of this statement,
    // before the jump, which would skip their destructors.
    if (job->reason.empty()) job->reason = std::string("it is damaged (") + message + ").";
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Decodes into job.image. Errors come back here by longjmp, so this frame holds no object with a
// destructor; the caller destroys libpng's structures on every path.
bool RunDecode(TPngJob& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) return false;

    // libpng reserves a chunk's claimed length before reading it: a file cut inside the chunks
    // before its image data is refused first.
    const TChunkWalk chunks = WalkChunks(*job.in);
    if (chunks.CutBeforeImageData) {
        job.reason = "it is damaged (the file ends too early).";
        return false;
    }
    png_set_read_fn(png, &job, ReadFromStream);
    // The program's own limits hold, not libpng's built-in ones.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    job.icc = ProfileOf(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    TBitmapInfoHeader header;
    header.biWidth = int32_t(std::min<png_uint_32>(width, INT32_MAX));
    header.biHeight = int32_t(std::min<png_uint_32>(height, INT32_MAX));
    const int64_t imageBytes = ImageSizeOf(header);
    if (imageBytes <= 0 || imageBytes > job.maxImageBytes) {
        job.reason = TooLargeReason(width, height);
        return false;
    }
    // A short file claiming a large picture has too little data to describe it: refused before
    // the picture's block is reserved.
    const uint64_t needed = FilteredBytes(width, height, bitDepth, png_get_channels(png, info),
                                          interlace == PNG_INTERLACE_ADAM7);
    if (needed > chunks.ImageDataBytes * kMaxInflateRatio + kInflateMargin) {
        job.reason = "its image data is far too short for a picture of " + std::to_string(width) +
                     " × " + std::to_string(height) + " pixels.";
        return false;
    }
    png_uint_32 xPels = 0, yPels = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xPels, &yPels, &unit) && unit == PNG_RESOLUTION_METER) {
        header.biXPelsPerMeter = int32_t(std::min<png_uint_32>(xPels, INT32_MAX));
        header.biYPelsPerMeter = int32_t(std::min<png_uint_32>(yPels, INT32_MAX));
    }
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    job.converted = bitDepth == 16 || (colorType & PNG_COLOR_MASK_ALPHA) || transparency;

    // Every row arrives as blue, green, red, alpha of 8 bits.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
    job.row = static_cast<png_bytep>(png_malloc(png, size_t(width) * 4));

    TDIBImage& image = *job.image;
    if (!image.Allocate(header)) {
        job.reason = "there is not enough memory.";
        return false;
    }
    // Each row's padding is cleared as the row arrives, so that no page is touched before the
    // data for it is there (every row gets pixels from a pass that starts at its first column).
    const std::ptrdiff_t used = PixelOffset(width);
    const size_t padding = size_t(image.RowStride() - used);

    // Interlaced files come as seven smaller pictures whose pixels go straight to their places,
    // so no second copy of the image is needed.
    const bool adam7 = interlace == PNG_INTERLACE_ADAM7;
    for (int pass = 0; pass < (adam7 ? 7 : 1); ++pass) {
        const png_uint_32 columns = adam7 ? PNG_PASS_COLS(width, pass) : width;
        const png_uint_32 rows = adam7 ? PNG_PASS_ROWS(height, pass) : height;
        if (columns == 0 || rows == 0) continue;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, job.row, nullptr);
            const png_uint_32 y = adam7 ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            uint8_t* target = image.TopRow(int(y));
            if (padding) std::memset(target + used, 0, padding);
            const png_bytep from = job.row;
            for (png_uint_32 c = 0; c < columns; ++c) {
                const png_uint_32 x = adam7 ? PNG_COL_FROM_PASS_COL(c, pass) : c;
                const uint8_t* p = from + size_t(c) * 4;
                uint8_t* to = target + PixelOffset(x);
                // Straight alpha over white: colour * a + 255 * (255 - a), rounded.
                const unsigned a = p[3], white = 255 * (255 - a) + 127;
                to[0] = uint8_t((p[0] * a + white) / 255);
                to[1] = uint8_t((p[1] * a + white) / 255);
                to[2] = uint8_t((p[2] * a + white) / 255);
            }
        }
    }
    return true;
}

} // namespace

TPngRead ReadPng(ByteReader& in, std::unique_ptr<TDIBImage>& image, int64_t maxImageBytes) {
    image.reset();
    TPngRead result;
    uint8_t signature[12] = {};
    in.Seek(0);
    const size_t got = in.ReadSome(signature, sizeof signature);
    if (got < 8 || png_sig_cmp(signature, 0, 8) != 0) {
        result.Reason = WrongContentReason("PNG", signature, got);
        return result;
    }
    in.Seek(8);

    auto decoded = std::make_unique<TDIBImage>();
    TPngJob job;
    job.in = &in;
    job.maxImageBytes = maxImageBytes;
    job.image = decoded.get();
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, KeepError, IgnoreWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        result.Reason = "there is not enough memory.";
        return result;
    }
    png_set_sig_bytes(job.png, 8);
    const bool ok = RunDecode(job);
    png_free(job.png, job.row);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok) {
        result.Reason = job.reason.empty() ? "it is damaged." : job.reason;
        return result;
    }
    result.Ok = true;
    result.Converted = job.converted;
    result.IccProfile = std::move(job.icc);
    image = std::move(decoded);
    return result;
}

bool LoadPng(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
             std::vector<uint8_t>* iccProfile) {
    image.reset();
    FileReader in;
    TPngRead read;
    if (in.Open(fileName))
        read = ReadPng(in, image);
    else
        read.Reason = "it cannot be read.";
    if (!read.Ok) ShowError(CannotOpenMessage(fileName, read.Reason));
    if (read.Converted) NoteImageConverted(fileName);
    if (iccProfile) *iccProfile = std::move(read.IccProfile);
    return read.Ok;
}

namespace {

// The write's state, outside the frame that calls setjmp.
struct TPngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SafeFileWriter* out = nullptr;
    std::vector<uint8_t> row;
    std::string reason;
};

void WritePngData(png_structp png, png_bytep data, png_size_t size) {
    auto* job = static_cast<TPngWriteJob*>(png_get_io_ptr(png));
    // A failed write leaves through PngWriteError to the setjmp in EncodePng.
    if (!job->out->Write(data, size)) png_error(png, "write failed");
}

// Given to libpng because a null flush function would make it use its default, which treats the io
// pointer as a FILE.
void FlushPngData(png_structp) {}

void PngWriteError(png_structp png, png_const_charp message) {
    auto* job = static_cast<TPngWriteJob*>(png_get_error_ptr(png));
    if (job->reason.empty()) job->reason = message;
    png_longjmp(png, 1);
}

void PngWriteWarning(png_structp, png_const_charp) {}

// Runs libpng's write; false with job.reason when it gave up.
bool EncodePng(TPngWriteJob& job, const TDIBImage& image, const std::vector<uint8_t>& icc) {
    // PngWriteError jumps here, so this frame too must hold no object with a destructor.
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_write_fn(job.png, &job, WritePngData, FlushPngData);
    const int width = image.Width(), height = image.Height();
    png_set_IHDR(job.png, job.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int32_t xppm = image.Header->biXPelsPerMeter, yppm = image.Header->biYPelsPerMeter;
    // A resolution that is not positive on both axes is left out of the file.
    if (xppm > 0 && yppm > 0)
        png_set_pHYs(job.png, job.info, png_uint_32(xppm), png_uint_32(yppm), PNG_RESOLUTION_METER);
    if (!icc.empty())
        png_set_iCCP(job.png, job.info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, icc.data(),
                     png_uint_32(icc.size()));
    png_write_info(job.png, job.info);
    // Our rows are blue, green, red; a PNG's are red, green, blue.
    png_set_bgr(job.png);
    // PNG stores rows from the top down, and TopRow counts that way too. libpng takes three bytes
    // per pixel, so row padding is not written.
    for (int y = 0; y < height; ++y)
        png_write_row(job.png, const_cast<png_bytep>(image.TopRow(y)));
    png_write_end(job.png, job.info);
    return true;
}

} // namespace

bool WritePngFile(const std::string& fileName, const TDIBImage& image,
                  const std::vector<uint8_t>& iccProfile, std::string& reason) {
    // EncodePng declares 8-bit RGB, so rows of another depth would be misread.
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) {
        reason = "only 24-bit pictures are written as PNG here";
        return false;
    }
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        reason = std::strerror(out.Error() ? out.Error() : EACCES);
        return false;
    }
    TPngWriteJob job;
    job.out = &out;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, PngWriteError, PngWriteWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    bool ok = job.png && job.info && EncodePng(job, image, iccProfile);
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);
    // Commit comes only after a complete encode, and its own failure also counts as a failed
    // write.
    if (ok && !out.Commit()) ok = false;
    if (!ok) {
        // The system's error is preferred, since libpng's text for a failed write would only be
        // "write failed".
        if (out.Error())
            reason = std::strerror(out.Error());
        else if (job.reason.empty())
            reason = "the PNG could not be written";
        else
            reason = job.reason;
        out.Abandon();
    }
    return ok;
}
