/*
 * Develops camera raw files into 24-bit pictures with LibRaw, which is looked up at run time and
 * called through one shared table. ReadRaw opens the bytes, reserves the target from the sizes
 * LibRaw states, then unpacks, develops and copies the rows. A TRawJob holds LibRaw's memory for
 * one file, so every early return frees it. The output space and tone curve set there have to
 * agree with RawDevelopedProfile, which goes out with the picture.
 */
#include "image/RawFile.h"

#include "base/LateLibrary.h"
#include "base/Progress.h"
#include "image/ImageSignature.h"
#include "image/SyntheticProfile.h"

#include <libraw/libraw.h>
#include <tbb/parallel_for.h>

namespace {

// The thread-safe build of LibRaw (a batch develops several files at once), loaded the first
// time a raw file is opened.
struct TLibraw {
    decltype(&libraw_init) Init = nullptr;
    decltype(&libraw_open_buffer) OpenBuffer = nullptr;
    decltype(&libraw_unpack) Unpack = nullptr;
    decltype(&libraw_dcraw_process) Process = nullptr;
    decltype(&libraw_dcraw_make_mem_image) MakeMemImage = nullptr;
    decltype(&libraw_dcraw_clear_mem) ClearMem = nullptr;
    decltype(&libraw_close) Close = nullptr;
    decltype(&libraw_strerror) StrError = nullptr;
    decltype(&libraw_set_progress_handler) SetProgressHandler = nullptr;
    bool Loaded = false;
};

// Filled once, on the first call, while other threads wait. A failed load is remembered too, so a
// library installed later is seen only after a restart. The first name not found ends the chain
// and leaves later pointers null, so Loaded has to be tested before any call.
const TLibraw& Libraw() {
    static const TLibraw table = [] {
        TLibraw t;
        void* library = dlopen("libraw_r.so.20", RTLD_NOW | RTLD_LOCAL);
        if (!library) return t;
        t.Loaded = ResolveFunction(library, "libraw_init", t.Init) &&
                   ResolveFunction(library, "libraw_open_buffer", t.OpenBuffer) &&
                   ResolveFunction(library, "libraw_unpack", t.Unpack) &&
                   ResolveFunction(library, "libraw_dcraw_process", t.Process) &&
                   ResolveFunction(library, "libraw_dcraw_make_mem_image", t.MakeMemImage) &&
                   ResolveFunction(library, "libraw_dcraw_clear_mem", t.ClearMem) &&
                   ResolveFunction(library, "libraw_close", t.Close) &&
                   ResolveFunction(library, "libraw_strerror", t.StrError) &&
                   ResolveFunction(library, "libraw_set_progress_handler", t.SetProgressHandler);
        return t;
    }();
    return table;
}

// Adobe RGB (1998)'s tone curve: a pure power of 563/256.
constexpr double kAdobeGamma = 563.0 / 256.0;
// LibRaw's output space number for Adobe RGB.
constexpr int kLibrawAdobeRgb = 2;

// LibRaw's stages (one bit each, in the order it runs them, the last at bit 19) as the fraction
// done; it tells them on the calling thread.
int ReportStage(void*, enum LibRaw_progress stage, int, int) {
    const unsigned bits = unsigned(stage) & 0xFFFFF;
    // The highest set bit counts, from 1: bit 0 gives 1 and so 0.05, bit 19 gives 32 - 12 = 20 and
    // so 1.0. Zero is caught first because __builtin_clz is undefined for it.
    const int index = bits ? 32 - __builtin_clz(bits) : 0;
    ProgressCallback(float(index) / 20.0f);
    return 0; // a file once begun is developed to the end
}

// Owns one LibRaw handle and the picture made from it. Init may give null, which ReadRaw checks
// before it uses the handle; the destructor skips whatever was not obtained.
struct TRawJob {
    const TLibraw& lib;
    libraw_data_t* raw;
    libraw_processed_image_t* developed = nullptr;
    explicit TRawJob(const TLibraw& l) : lib(l), raw(l.Init(0)) {}
    ~TRawJob() {
        if (developed) lib.ClearMem(developed);
        if (raw) lib.Close(raw);
    }
};

} // namespace

const std::vector<std::string>& RawExtensions() {
    static const std::vector<std::string> extensions = {
        ".dng", ".cr2", ".cr3", ".crw", ".nef", ".nrw", ".arw", ".srf", ".sr2",
        ".raf", ".orf", ".rw2", ".pef", ".srw", ".x3f", ".3fr", ".fff", ".iiq",
        ".mrw", ".dcr", ".kdc", ".erf", ".mef", ".mos", ".rwl", ".raw"};
    return extensions;
}

const std::vector<uint8_t>& RawDevelopedProfile() {
    static const std::vector<uint8_t> profile = MakeRgbProfile(
        kAdobeRgbPrimaries, kAdobeGamma, "Adobe RGB (1998) compatible, developed camera raw");
    return profile;
}

TLibraryRead ReadRaw(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                     int64_t maxImageBytes) {
    image.reset();
    TLibraryRead result;
    const TLibraw& lib = Libraw();
    if (!lib.Loaded) {
        result.Reason = "the camera raw library (libraw_r.so.20) is not installed.";
        return result;
    }
    TRawJob job(lib);
    if (!job.raw) {
        result.Reason = "there is not enough memory.";
        return result;
    }
    libraw_data_t& raw = *job.raw;
    int status = lib.OpenBuffer(job.raw, const_cast<uint8_t*>(bytes.data()), bytes.size());
    if (status == LIBRAW_FILE_UNSUPPORTED) {
        const std::string kind = ImageKindOfContent(bytes.data(), bytes.size());
        result.Reason = kind.empty()
                            ? "it is not a camera raw file LibRaw knows."
                            : "its name says camera raw, but it holds a " + kind + " picture.";
        return result;
    }
    const auto failed = [&](int code) {
        result.Reason = std::string("it is damaged (") + lib.StrError(code) + ").";
        return result;
    };
    if (status != LIBRAW_SUCCESS) return failed(status);
    // The size of the developed picture, turned as the camera held it; LibRaw holds the raw
    // samples (2 bytes), its working image (4 samples of 2 bytes) and the 8-bit copy beside it.
    const bool transposed = raw.sizes.flip & 4;
    // The flip bit of value 4 marks a quarter turn: 6000 × 4000 with flip 6 comes out as 4000 ×
    // 6000.
    const int64_t width = transposed ? raw.sizes.height : raw.sizes.width;
    const int64_t height = transposed ? raw.sizes.width : raw.sizes.height;
    const int64_t rawPixels = int64_t(raw.sizes.raw_width) * raw.sizes.raw_height;
    const int64_t pixels = std::max<int64_t>(width * height, 1);
    // The fourth argument is bytes per pixel: 24,337,152 raw samples for 24,000,000 pixels give 8
    // + 3 + 2 = 13, the division dropping the rest. The minimum of 1 for pixels prevents a
    // division by zero. Asking here lets an oversized picture fail before the slow steps.
    std::unique_ptr<TDIBImage> picture = AllocatePicture(
        width, height, maxImageBytes, 8 + 3 + (2 * rawPixels) / pixels, result.Reason);
    if (!picture) return result;

    lib.SetProgressHandler(job.raw, ReportStage, nullptr);
    raw.params.use_camera_wb = 1;
    raw.params.use_camera_matrix = 1;
    raw.params.output_color = kLibrawAdobeRgb;
    raw.params.output_bps = 8;
    // The inverse power, 256/563 or about 0.455; the 0 in gamm[1] leaves out a linear part near
    // black. Together they give the pure power curve that RawDevelopedProfile describes, so a
    // change here needs the same change there.
    raw.params.gamm[0] = 1.0 / kAdobeGamma;
    raw.params.gamm[1] = 0.0;
    status = lib.Unpack(job.raw);
    if (status == LIBRAW_SUCCESS) status = lib.Process(job.raw);
    if (status != LIBRAW_SUCCESS) return failed(status);
    int error = LIBRAW_SUCCESS;
    job.developed = lib.MakeMemImage(job.raw, &error);
    if (!job.developed) return failed(error);
    const libraw_processed_image_t& developed = *job.developed;
    // The copy below relies on these numbers: it reads width × colours bytes per row and fills a
    // target sized before developing, so a mismatch could run past either buffer.
    if (developed.type != LIBRAW_IMAGE_BITMAP || developed.width != width ||
        developed.height != height || (developed.colors != 3 && developed.colors != 1) ||
        developed.bits != 8 || int64_t(developed.data_size) < width * height * developed.colors) {
        result.Reason = "it is damaged (the developed picture does not match its description).";
        return result;
    }
    TDIBImage& target = *picture;
    const int colours = developed.colors;
    // Each row has its own source and target range, so the blocks of rows run in parallel without
    // a lock.
    tbb::parallel_for(
        tbb::blocked_range<int>(0, int(height), 64), [&](const tbb::blocked_range<int>& rows) {
            for (int y = rows.begin(); y < rows.end(); ++y) {
                const uint8_t* from = developed.data + std::ptrdiff_t(y) * width * colours;
                uint8_t* to = target.TopRow(y);
                if (colours == 3) {
                    PutRgbRow8(from, 3, to, width);
                    continue;
                }
                // With one colour the single sample goes into all three channels, which gives
                // gray.
                for (int64_t x = 0; x < width; ++x, to += 3)
                    to[0] = to[1] = to[2] = from[x];
            }
        });
    result.IccProfile = RawDevelopedProfile();
    result.Converted = true; // a raw file holds 10 to 16 bits per sample
    result.Ok = true;
    image = std::move(picture);
    return result;
}

bool LoadRaw(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
    // Developing takes seconds: the progress window follows LibRaw's stages.
    return LoadThroughLibrary(
        fileName, image, notes,
        [](std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& out) {
            return ReadRaw(bytes, out);
        },
        true);
}
