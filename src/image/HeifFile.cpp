/*
 * Decodes the primary image of a HEIF file held in memory into the program's own picture. The
 * signature is tested first, then the library is loaded, the size is checked against the budget,
 * and only then are pixels decoded and copied row by row. A job object owns the libheif objects
 * throughout, so a return at any step releases what exists by then. Failures travel back as a
 * reason in words, and the caller's image stays null until the last step has succeeded.
 */
#include "image/HeifFile.h"

#include "base/LateLibrary.h"
#include "base/ThreadCount.h"
#include "image/ImageSignature.h"
#include "image/SyntheticProfile.h"

#include <libheif/heif.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// libheif and the codecs it brings (HEVC, AV1) are loaded the first time a HEIF file is opened.
struct TLibheif {
    // decltype takes each pointer's type from libheif's header without referring to the function
    // itself, so the program needs no link to the library and a call with wrong arguments still
    // fails to compile.
    decltype(&heif_context_alloc) ContextAlloc = nullptr;
    decltype(&heif_context_free) ContextFree = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) ReadFromMemory = nullptr;
    decltype(&heif_context_set_maximum_image_size_limit) SetMaximumImageSizeLimit = nullptr;
    decltype(&heif_context_set_max_decoding_threads) SetMaxDecodingThreads = nullptr;
    decltype(&heif_context_get_primary_image_handle) GetPrimaryImageHandle = nullptr;
    decltype(&heif_image_handle_release) HandleRelease = nullptr;
    decltype(&heif_image_handle_get_width) HandleWidth = nullptr;
    decltype(&heif_image_handle_get_height) HandleHeight = nullptr;
    decltype(&heif_image_handle_has_alpha_channel) HandleHasAlpha = nullptr;
    decltype(&heif_image_handle_get_luma_bits_per_pixel) HandleLumaBits = nullptr;
    decltype(&heif_image_handle_get_raw_color_profile_size) RawProfileSize = nullptr;
    decltype(&heif_image_handle_get_raw_color_profile) RawProfile = nullptr;
    decltype(&heif_image_handle_get_nclx_color_profile) NclxProfile = nullptr;
    decltype(&heif_nclx_color_profile_free) NclxFree = nullptr;
    decltype(&heif_decoding_options_alloc) OptionsAlloc = nullptr;
    decltype(&heif_decoding_options_free) OptionsFree = nullptr;
    decltype(&heif_decode_image) DecodeImage = nullptr;
    decltype(&heif_image_get_plane_readonly) PlaneReadonly = nullptr;
    decltype(&heif_image_get_width) ImageWidth = nullptr;
    decltype(&heif_image_get_height) ImageHeight = nullptr;
    decltype(&heif_image_release) ImageRelease = nullptr;
    bool Loaded = false;
};

// The local static is filled once, even when several threads arrive together. A failed load is
// kept as well: a library installed later is not seen until the program restarts. The library is
// not closed again, so the pointers stay valid.
const TLibheif& Libheif() {
    static const TLibheif table = [] {
        TLibheif t;
        void* library = dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return t;
        // The chain stops at the first function that cannot be resolved, leaving `Loaded` false
        // and the later pointers null. Callers must test `Loaded` before using any entry.
        t.Loaded =
            ResolveFunction(library, "heif_context_alloc", t.ContextAlloc) &&
            ResolveFunction(library, "heif_context_free", t.ContextFree) &&
            ResolveFunction(library, "heif_context_read_from_memory_without_copy",
                            t.ReadFromMemory) &&
            ResolveFunction(library, "heif_context_set_maximum_image_size_limit",
                            t.SetMaximumImageSizeLimit) &&
            ResolveFunction(library, "heif_context_set_max_decoding_threads",
                            t.SetMaxDecodingThreads) &&
            ResolveFunction(library, "heif_context_get_primary_image_handle",
                            t.GetPrimaryImageHandle) &&
            ResolveFunction(library, "heif_image_handle_release", t.HandleRelease) &&
            ResolveFunction(library, "heif_image_handle_get_width", t.HandleWidth) &&
            ResolveFunction(library, "heif_image_handle_get_height", t.HandleHeight) &&
            ResolveFunction(library, "heif_image_handle_has_alpha_channel", t.HandleHasAlpha) &&
            ResolveFunction(library, "heif_image_handle_get_luma_bits_per_pixel",
                            t.HandleLumaBits) &&
            ResolveFunction(library, "heif_image_handle_get_raw_color_profile_size",
                            t.RawProfileSize) &&
            ResolveFunction(library, "heif_image_handle_get_raw_color_profile", t.RawProfile) &&
            ResolveFunction(library, "heif_image_handle_get_nclx_color_profile", t.NclxProfile) &&
            ResolveFunction(library, "heif_nclx_color_profile_free", t.NclxFree) &&
            ResolveFunction(library, "heif_decoding_options_alloc", t.OptionsAlloc) &&
            ResolveFunction(library, "heif_decoding_options_free", t.OptionsFree) &&
            ResolveFunction(library, "heif_decode_image", t.DecodeImage) &&
            ResolveFunction(library, "heif_image_get_plane_readonly", t.PlaneReadonly) &&
            ResolveFunction(library, "heif_image_get_width", t.ImageWidth) &&
            ResolveFunction(library, "heif_image_get_height", t.ImageHeight) &&
            ResolveFunction(library, "heif_image_release", t.ImageRelease);
        return t;
    }();
    return table;
}

// The owned libheif objects of one read, released on every path.
struct THeifJob {
    // Refers to the static table of Libheif(), which outlives every job.
    const TLibheif& lib;
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image* picture = nullptr;
    heif_decoding_options* options = nullptr;
    explicit THeifJob(const TLibheif& l) : lib(l) {}
    // The context goes last, after the objects that were made from it. The tests let a job that
    // stopped halfway be destroyed too.
    ~THeifJob() {
        if (picture) lib.ImageRelease(picture);
        if (options) lib.OptionsFree(options);
        if (handle) lib.HandleRelease(handle);
        if (context) lib.ContextFree(context);
    }
};

// Ceiling for the side limit set in ReadHeif, which is otherwise the side of a square that fills
// the budget at 3 bytes per pixel. A budget of 300,000,000 bytes gives 10000; from 3,221,225,472
// bytes on, this constant decides.
constexpr int kLibheifSideLimit = 32768;

// Makes the reason from libheif's error. Trailing white space is cut so that the bracket closes
// right after the text: "Bad data" with a line feed becomes "it is damaged (Bad data)."
std::string Damaged(const heif_error& error) {
    std::string message = error.message ? error.message : "unknown error";
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
        message.pop_back();
    // Exceeding a limit, such as the side limit set in ReadHeif, says nothing about damage, so it
    // gets words of its own.
    if (error.subcode == heif_suberror_Security_limit_exceeded)
        return "the picture is too large (" + message + ").";
    return "it is damaged (" + message + ").";
}

// The file's ICC profile, or one made from its colour description.
std::vector<uint8_t> ProfileOf(const TLibheif& lib, const heif_image_handle* handle) {
    std::vector<uint8_t> icc(lib.RawProfileSize(handle));
    if (!icc.empty() && lib.RawProfile(handle, icc.data()).code == heif_error_Ok) return icc;
    // The vector already has the profile's full size when reading it fails. Without this, its
    // filler bytes would be returned as a profile if the colour description gives none either.
    icc.clear();
    heif_color_profile_nclx* nclx = nullptr;
    if (lib.NclxProfile(handle, &nclx).code == heif_error_Ok && nclx) {
        const TChromaticities primaries{nclx->color_primary_red_x,   nclx->color_primary_red_y,
                                        nclx->color_primary_green_x, nclx->color_primary_green_y,
                                        nclx->color_primary_blue_x,  nclx->color_primary_blue_y,
                                        nclx->color_primary_white_x, nclx->color_primary_white_y};
        // Unspecified primaries are BT.709's, as libheif fills them in.
        if (primaries.Rx > 0 && primaries.Wy > 0)
            icc = ProfileOfPrimariesAndTransfer(primaries, int(nclx->transfer_characteristics));
    }
    // Freed outside the block above, so it is released whether or not its primaries were usable.
    if (nclx) lib.NclxFree(nclx);
    return icc;
}

} // namespace

TLibraryRead ReadHeif(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                      int64_t maxImageBytes) {
    image.reset();
    TLibraryRead result;
    // Every HEIF file begins with its file-type box.
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) {
        // The 12 bytes tested cover the box's size, its type "ftyp" at offset 4 and the brand.
        // Doing this first means that a file of another kind is refused without loading libheif.
        result.Reason = WrongContentReason("HEIF", bytes.data(), bytes.size());
        return result;
    }
    const TLibheif& lib = Libheif();
    if (!lib.Loaded) {
        result.Reason = "the HEIF library (libheif.so.1) is not installed.";
        return result;
    }
    // Declared before any libheif object is made, so that each return below releases them through
    // its destructor.
    THeifJob job(lib);
    job.context = lib.ContextAlloc();
    if (!job.context) {
        result.Reason = "there is not enough memory.";
        return result;
    }
    // libheif holds its own pictures (a grid's tiles, an alpha picture) apart from the primary
    // image's size checked below: its limit on either side keeps them within the budget too, and
    // is never raised above libheif's own (32768).
    lib.SetMaximumImageSizeLimit(
        job.context,
        int(std::min<double>(kLibheifSideLimit, std::floor(std::sqrt(double(maxImageBytes) / 3)))));
    lib.SetMaxDecodingThreads(job.context, ThreadCount());
    // libheif keeps pointing into `bytes` instead of copying them. The caller's buffer must
    // therefore stay unchanged until the job is destroyed on return.
    heif_error error = lib.ReadFromMemory(job.context, bytes.data(), bytes.size(), nullptr);
    if (error.code == heif_error_Ok) error = lib.GetPrimaryImageHandle(job.context, &job.handle);
    if (error.code != heif_error_Ok || !job.handle) {
        result.Reason = Damaged(error);
        return result;
    }
    // The size after turning, checked with the decode's RGB buffer before anything is decoded.
    const int64_t width = lib.HandleWidth(job.handle), height = lib.HandleHeight(job.handle);
    const bool alpha = lib.HandleHasAlpha(job.handle) != 0;
    const int lumaBits = lib.HandleLumaBits(job.handle);
    const bool deep = lumaBits > 8;
    const int channels = alpha ? 4 : 3;
    // The fourth argument is the bytes per pixel of libheif's decoded buffer: 3 or 4 for 8-bit
    // samples, 6 or 8 for deeper ones. A 10-bit picture with alpha thus counts 8 bytes per pixel.
    std::unique_ptr<TDIBImage> picture =
        AllocatePicture(width, height, maxImageBytes, channels * (deep ? 2 : 1), result.Reason);
    if (!picture) return result;

    job.options = lib.OptionsAlloc();
    // The layout must agree with `channels` and `deep`, since the row loop steps through the
    // samples by them. The deep layouts are little-endian because that loop reads them directly as
    // uint16_t.
    const heif_chroma chroma =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    // The options stay at libheif's defaults, under which the file's turning and mirroring are
    // applied while decoding.
    error = lib.DecodeImage(job.handle, &job.picture, heif_colorspace_RGB, chroma, job.options);
    if (error.code != heif_error_Ok || !job.picture) {
        result.Reason = Damaged(error);
        return result;
    }
    int stride = 0;
    const uint8_t* plane = lib.PlaneReadonly(job.picture, heif_channel_interleaved, &stride);
    // The interleaved deep samples hold the coded depth in the low bits.
    const int bits = lumaBits;
    // The target was allocated from the handle's size, so a decoded picture of another size would
    // send the row loop beyond one of the two buffers. The depth is tested because deep samples
    // are scaled down from that many bits.
    if (!plane || stride <= 0 || lib.ImageWidth(job.picture, heif_channel_interleaved) != width ||
        lib.ImageHeight(job.picture, heif_channel_interleaved) != height ||
        (deep && (bits < 9 || bits > 16))) {
        result.Reason = "it is damaged (the decoded picture does not match its description).";
        return result;
    }
    TDIBImage& target = *picture;
    // Each row reads only its own source row and writes only its own target row, so the threads
    // need no lock. Ranges of 64 rows or fewer are not split further.
    tbb::parallel_for(tbb::blocked_range<int>(0, int(height), 64),
                      [&](const tbb::blocked_range<int>& rows) {
                          for (int y = rows.begin(); y < rows.end(); ++y) {
                              // Widened before multiplying: row 20000 at a stride of 130000 bytes
                              // lies 2,600,000,000 bytes in, more than a 32-bit int holds.
                              const uint8_t* from = plane + std::ptrdiff_t(y) * stride;
                              if (deep)
                                  PutRgbRow16(reinterpret_cast<const uint16_t*>(from), channels,
                                              bits, target.TopRow(y), width);
                              else
                                  PutRgbRow8(from, channels, target.TopRow(y), width);
                          }
                      });
    result.IccProfile = ProfileOf(lib, job.handle);
    // Set when the 24-bit result holds less than the file did: alpha was laid over white or
    // samples were reduced to 8 bits.
    result.Converted = alpha || deep;
    result.Ok = true;
    // Handed over only now, so every earlier return leaves the caller's image null.
    image = std::move(picture);
    return result;
}

bool LoadHeif(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
    // The lambda leaves out the third argument of ReadHeif, so the default budget kMaxImageBytes
    // applies.
    return LoadThroughLibrary(fileName, image, notes,
                              [](std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& out) {
                                  return ReadHeif(bytes, out);
                              });
}
