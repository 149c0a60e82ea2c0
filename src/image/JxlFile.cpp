/*
 * Reads and writes JPEG XL pictures through libjxl, which is loaded at run time so that the
 * program also starts without it. Reading checks the signature, then runs the decoder's event
 * loop: the basic info sizes the picture, the colour event may fetch a profile, and a callback
 * puts pixels into the image until the first full frame. Writing sets up size, colour, metadata
 * boxes and frame settings in that order, hands over the pixels and collects the output in memory
 * before a file is touched. Both directions share one table of library functions and own their
 * codec object and thread pool for a single call.
 */
#include "image/JxlFile.h"

#include "base/LateLibrary.h"
#include "base/Progress.h"
#include "base/SafeFileWriter.h"
#include "base/ThreadCount.h"
#include "base/UserDialogs.h"
#include "image/ImageSignature.h"
#include "image/LibraryRead.h"

#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace {

// libjxl and its thread pool are loaded the first time a JPEG XL file is read or written.
struct TLibjxl {
    // The types come from the libjxl headers, so a call through the table is checked by the
    // compiler like a direct one. The pointers may be used only when Loaded is true.
    decltype(&JxlSignatureCheck) SignatureCheck = nullptr;
    decltype(&JxlDecoderCreate) DecoderCreate = nullptr;
    decltype(&JxlDecoderDestroy) DecoderDestroy = nullptr;
    decltype(&JxlDecoderSubscribeEvents) SubscribeEvents = nullptr;
    decltype(&JxlDecoderSetParallelRunner) DecoderSetParallelRunner = nullptr;
    decltype(&JxlDecoderSetInput) SetInput = nullptr;
    decltype(&JxlDecoderCloseInput) CloseInput = nullptr;
    decltype(&JxlDecoderProcessInput) ProcessInput = nullptr;
    decltype(&JxlDecoderGetBasicInfo) GetBasicInfo = nullptr;
    decltype(&JxlDecoderGetColorAsEncodedProfile) GetColorAsEncodedProfile = nullptr;
    decltype(&JxlDecoderGetICCProfileSize) GetICCProfileSize = nullptr;
    decltype(&JxlDecoderGetColorAsICCProfile) GetColorAsICCProfile = nullptr;
    decltype(&JxlDecoderSetImageOutCallback) SetImageOutCallback = nullptr;
    decltype(&JxlEncoderCreate) EncoderCreate = nullptr;
    decltype(&JxlEncoderDestroy) EncoderDestroy = nullptr;
    decltype(&JxlEncoderSetParallelRunner) EncoderSetParallelRunner = nullptr;
    decltype(&JxlEncoderInitBasicInfo) InitBasicInfo = nullptr;
    decltype(&JxlEncoderSetBasicInfo) SetBasicInfo = nullptr;
    decltype(&JxlColorEncodingSetToSRGB) ColorEncodingSetToSRGB = nullptr;
    decltype(&JxlEncoderSetColorEncoding) SetColorEncoding = nullptr;
    decltype(&JxlEncoderSetICCProfile) SetICCProfile = nullptr;
    decltype(&JxlEncoderUseBoxes) UseBoxes = nullptr;
    decltype(&JxlEncoderAddBox) AddBox = nullptr;
    decltype(&JxlEncoderCloseBoxes) CloseBoxes = nullptr;
    decltype(&JxlEncoderFrameSettingsCreate) FrameSettingsCreate = nullptr;
    decltype(&JxlEncoderSetFrameLossless) SetFrameLossless = nullptr;
    decltype(&JxlEncoderSetFrameDistance) SetFrameDistance = nullptr;
    decltype(&JxlEncoderAddImageFrame) AddImageFrame = nullptr;
    decltype(&JxlEncoderCloseInput) EncoderCloseInput = nullptr;
    decltype(&JxlEncoderProcessOutput) ProcessOutput = nullptr;
    decltype(&JxlThreadParallelRunner) Runner = nullptr;
    decltype(&JxlThreadParallelRunnerCreate) RunnerCreate = nullptr;
    decltype(&JxlThreadParallelRunnerDestroy) RunnerDestroy = nullptr;
    bool Loaded = false;
};

const TLibjxl& Libjxl() {
    // Filled once, on first use, and safe if several threads arrive together. A failed load is
    // remembered too, so a library installed later is noticed only after a restart.
    static const TLibjxl table = [] {
        TLibjxl t;
        void* library = dlopen("libjxl.so.0.7", RTLD_NOW | RTLD_LOCAL);
        void* threads = dlopen("libjxl_threads.so.0.7", RTLD_NOW | RTLD_LOCAL);
        // The libraries are not closed after a successful load, since the table's pointers lead
        // into them for the rest of the run.
        if (!library || !threads) return t;
        auto f = [&](const char* name, auto& function) {
            return ResolveFunction(library, name, function);
        };
        // The chain stops at the first name that does not resolve, which leaves Loaded false and
        // the later pointers null. A new library function needs both a field above and a line
        // here.
        t.Loaded =
            f("JxlSignatureCheck", t.SignatureCheck) && f("JxlDecoderCreate", t.DecoderCreate) &&
            f("JxlDecoderDestroy", t.DecoderDestroy) &&
            f("JxlDecoderSubscribeEvents", t.SubscribeEvents) &&
            f("JxlDecoderSetParallelRunner", t.DecoderSetParallelRunner) &&
            f("JxlDecoderSetInput", t.SetInput) && f("JxlDecoderCloseInput", t.CloseInput) &&
            f("JxlDecoderProcessInput", t.ProcessInput) &&
            f("JxlDecoderGetBasicInfo", t.GetBasicInfo) &&
            f("JxlDecoderGetColorAsEncodedProfile", t.GetColorAsEncodedProfile) &&
            f("JxlDecoderGetICCProfileSize", t.GetICCProfileSize) &&
            f("JxlDecoderGetColorAsICCProfile", t.GetColorAsICCProfile) &&
            f("JxlDecoderSetImageOutCallback", t.SetImageOutCallback) &&
            f("JxlEncoderCreate", t.EncoderCreate) && f("JxlEncoderDestroy", t.EncoderDestroy) &&
            f("JxlEncoderSetParallelRunner", t.EncoderSetParallelRunner) &&
            f("JxlEncoderInitBasicInfo", t.InitBasicInfo) &&
            f("JxlEncoderSetBasicInfo", t.SetBasicInfo) &&
            f("JxlColorEncodingSetToSRGB", t.ColorEncodingSetToSRGB) &&
            f("JxlEncoderSetColorEncoding", t.SetColorEncoding) &&
            f("JxlEncoderSetICCProfile", t.SetICCProfile) && f("JxlEncoderUseBoxes", t.UseBoxes) &&
            f("JxlEncoderAddBox", t.AddBox) && f("JxlEncoderCloseBoxes", t.CloseBoxes) &&
            f("JxlEncoderFrameSettingsCreate", t.FrameSettingsCreate) &&
            f("JxlEncoderSetFrameLossless", t.SetFrameLossless) &&
            f("JxlEncoderSetFrameDistance", t.SetFrameDistance) &&
            f("JxlEncoderAddImageFrame", t.AddImageFrame) &&
            f("JxlEncoderCloseInput", t.EncoderCloseInput) &&
            f("JxlEncoderProcessOutput", t.ProcessOutput) &&
            ResolveFunction(threads, "JxlThreadParallelRunner", t.Runner) &&
            ResolveFunction(threads, "JxlThreadParallelRunnerCreate", t.RunnerCreate) &&
            ResolveFunction(threads, "JxlThreadParallelRunnerDestroy", t.RunnerDestroy);
        return t;
    }();
    return table;
}

constexpr const char* kMissingLibrary = "the JPEG XL library (libjxl.so.0.7) is not installed.";

// A thread pool of the program's thread count; none for one thread.
struct TRunner {
    const TLibjxl& lib;
    void* runner = nullptr;
    explicit TRunner(const TLibjxl& l) : lib(l) {
        // With no pool the pointer stays null, and the callers then set no parallel runner, so
        // libjxl works on the calling thread. A pool that could not be created ends the same way.
        if (ThreadCount() > 1) runner = lib.RunnerCreate(nullptr, size_t(ThreadCount()));
    }
    ~TRunner() {
        if (runner) lib.RunnerDestroy(runner);
    }
};

struct TDecodeJob {
    // Owns the decoder and is also the context that TakePixels receives, so it must stay in place
    // for as long as the decoder runs.
    const TLibjxl& lib;
    JxlDecoder* decoder;
    // Borrowed from ReadJxl's picture and set just before the callback is registered. Still null
    // after the loop means that no pixels were ever asked for.
    TDIBImage* image = nullptr;
    // Samples per pixel as delivered: 1 gray, 2 gray with alpha, 3 RGB, 4 RGB with alpha. It must
    // equal the num_channels of the format given to the decoder, or TakePixels would step wrongly
    // through the run.
    int channels = 3;
    explicit TDecodeJob(const TLibjxl& l) : lib(l), decoder(l.DecoderCreate(nullptr)) {}
    ~TDecodeJob() {
        if (decoder) lib.DecoderDestroy(decoder);
    }
};

// Receives decoded pixels, from several threads at once for different pixels: each run goes
// straight into its place in the image.
void TakePixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
    // Runs on the pool's threads, so it only reads the job and writes nothing but its own run of
    // pixels; anything shared that is added here would need a lock.
    auto* job = static_cast<TDecodeJob*>(opaque);
    uint8_t* to = job->image->TopRow(int(y)) + PixelOffset(int64_t(x));
    const auto* from = static_cast<const uint8_t*>(pixels);
    if (job->channels >= 3) {
        PutRgbRow8(from, job->channels, to, int64_t(count));
        return;
    }
    // Gray (and alpha) become three equal channels.
    for (size_t i = 0; i < count; ++i, to += 3, from += job->channels) {
        unsigned v = from[0];
        // Blends over white, with 127 added to round to nearest: gray 100 at alpha 128 gives
        // (12800 + 32385 + 127) / 255 = 177, and alpha 0 gives 255.
        if (job->channels == 2) v = (v * from[1] + 255 * (255 - from[1]) + 127) / 255;
        to[0] = to[1] = to[2] = uint8_t(v);
    }
}

bool IsSrgb(const JxlColorEncoding& c) {
    // True when the pixels need no profile to be shown as sRGB. Gray has no primaries, so they are
    // compared only for RGB.
    return (c.color_space == JXL_COLOR_SPACE_RGB || c.color_space == JXL_COLOR_SPACE_GRAY) &&
           c.white_point == JXL_WHITE_POINT_D65 &&
           (c.color_space == JXL_COLOR_SPACE_GRAY || c.primaries == JXL_PRIMARIES_SRGB) &&
           c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

} // namespace

TLibraryRead ReadJxl(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                     int64_t maxImageBytes) {
    // Emptied at once and filled only at the very end, so each failure below leaves the caller
    // with no image, even when part of the picture was decoded.
    image.reset();
    TLibraryRead result;
    const TLibjxl& lib = Libjxl();
    if (!lib.Loaded) {
        result.Reason = kMissingLibrary;
        return result;
    }
    // The check can also answer that the bytes are too few or invalid; both are refused here with
    // a reason drawn from the content. A bare codestream and the box container are equally
    // accepted.
    const JxlSignature signature = lib.SignatureCheck(bytes.data(), bytes.size());
    if (signature != JXL_SIG_CODESTREAM && signature != JXL_SIG_CONTAINER) {
        result.Reason = WrongContentReason("JPEG XL", bytes.data(), bytes.size());
        return result;
    }
    TDecodeJob job(lib);
    TRunner runner(lib);
    if (!job.decoder) {
        result.Reason = "there is not enough memory.";
        return result;
    }
    JxlDecoder* decoder = job.decoder;
    // For failures inside the decoder, where libjxl gives no more than an error status. It
    // captures result by reference and returns a copy of it.
    const auto damaged = [&] {
        result.Reason = "it is damaged (the JPEG XL decoder stopped).";
        return result;
    };
    // The subscription decides which statuses the loop below will see; without the colour event,
    // for example, no profile would be fetched. Events and runner are set before the first
    // ProcessInput, as libjxl requires.
    if (lib.SubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                         JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        (runner.runner &&
         lib.DecoderSetParallelRunner(decoder, lib.Runner, runner.runner) != JXL_DEC_SUCCESS) ||
        lib.SetInput(decoder, bytes.data(), bytes.size()) != JXL_DEC_SUCCESS)
        return damaged();
    // The whole file was handed over in one piece. Closing the input tells the decoder that
    // nothing follows, so a request for more means a file cut short.
    lib.CloseInput(decoder);

    std::unique_ptr<TDIBImage> picture;
    JxlBasicInfo info{};
    // Eight bits per sample whatever the file holds, so libjxl does the reduction from deeper
    // samples. The channel count is corrected once the basic info is known, and alignment 0 means
    // rows without padding.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    // Each pass runs the decoder to its next event. The basic info arrives before the colour and
    // pixel events, so their branches can rely on info and format being filled.
    for (;;) {
        const JxlDecoderStatus status = lib.ProcessInput(decoder);
        if (status == JXL_DEC_ERROR) return damaged();
        if (status == JXL_DEC_NEED_MORE_INPUT) {
            result.Reason = "it is damaged (the file ends too early).";
            return result;
        }
        if (status == JXL_DEC_BASIC_INFO) {
            if (lib.GetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS) return damaged();
            // Orientations from JXL_ORIENT_TRANSPOSE upwards exchange rows and columns: a reported
            // 4000 x 3000 with such a value is allocated as 3000 x 4000.
            const bool transposed = info.orientation >= JXL_ORIENT_TRANSPOSE;
            const int64_t width = transposed ? info.ysize : info.xsize;
            const int64_t height = transposed ? info.xsize : info.ysize;
            const int colours = info.num_color_channels == 1 ? 1 : 3;
            // Alpha is requested along with the colours so that it can be blended away; other
            // extra channels are not delivered to the callback.
            job.channels = colours + (info.alpha_bits > 0 ? 1 : 0);
            format.num_channels = uint32_t(job.channels);
            // libjxl holds the frame in 4-byte samples while it decodes.
            picture =
                AllocatePicture(width, height, maxImageBytes,
                                4 * (colours + int64_t(info.num_extra_channels)), result.Reason);
            if (!picture) return result;
            // Marks a picture that lost something on the way to 24 bits: its transparency, or
            // sample depth beyond 8 bits.
            result.Converted = info.alpha_bits > 0 || info.bits_per_sample > 8;
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            JxlColorEncoding encoding{};
            // Fails when the colours can be described only by an ICC profile, which is then
            // fetched below. The target is the data, meaning the pixels as they are delivered
            // rather than as they were stored.
            const bool encoded =
                lib.GetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                             &encoding) == JXL_DEC_SUCCESS;
            size_t size = 0;
            // A gray picture's own profile does not describe the RGB pixels it becomes.
            if (!(encoded && IsSrgb(encoding)) && info.num_color_channels == 3 &&
                lib.GetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                    JXL_DEC_SUCCESS &&
                size > 0 && size <= bytes.size() + (1u << 16)) {
                // The size comes from the decoder, so it was first held to the file's size plus 64
                // KB; a larger profile is left out and the picture still loads.
                result.IccProfile.resize(size);
                if (lib.GetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                             result.IccProfile.data(), size) != JXL_DEC_SUCCESS)
                    result.IccProfile.clear();
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            // Pixels cannot be placed without a picture, so a request that comes before the basic
            // info ends the read.
            if (!picture) return damaged();
            job.image = picture.get();
            if (lib.SetImageOutCallback(decoder, &format, TakePixels, &job) != JXL_DEC_SUCCESS)
                return damaged();
        } else if (status == JXL_DEC_FULL_IMAGE) {
            // The first frame is the picture; animations are not followed further.
            break;
        } else if (status == JXL_DEC_SUCCESS) {
            // The loop leaves at the first full frame, so reaching the end of the stream here
            // means that it held none.
            return damaged();
        }
    }
    if (!job.image) return damaged();
    result.Ok = true;
    image = std::move(picture);
    return result;
}

bool LoadJxl(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
    return LoadThroughLibrary(fileName, image, notes,
                              [](std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& out) {
                                  return ReadJxl(bytes, out);
                              });
}

// Turns a quality into libjxl's distance, where 0 is lossless and larger is coarser. From 30 up it
// is a straight line: 90 gives 0.1 + 10 * 0.09 = 1.0, and 30 gives 6.4. Below that a parabola
// climbs faster: 29 gives about 6.5 and 1 about 23.9. Quality 100 is clamped to 99 here, because
// Encode treats it as lossless and does not ask for a distance.
double JxlDistanceOfQuality(int quality) {
    const double q = std::clamp(quality, 1, 99);
    if (q >= 30) return 0.1 + (100 - q) * 0.09;
    return 53.0 / 3000.0 * q * q - 23.0 / 20.0 * q + 25.0;
}

namespace {

struct TEncodeJob {
    const TLibjxl& lib;
    JxlEncoder* encoder;
    explicit TEncodeJob(const TLibjxl& l) : lib(l), encoder(l.EncoderCreate(nullptr)) {}
    ~TEncodeJob() {
        // The encoder also owns the frame settings created from it, so they are not freed
        // separately.
        if (encoder) lib.EncoderDestroy(encoder);
    }
};

// The encoding into `output`; false with the step that failed.
bool Encode(const TLibjxl& lib, JxlEncoder* encoder, const TDIBImage& image, int quality,
            const TEncodeExtras& extras, std::vector<uint8_t>& output, std::string& reason) {
    // Quality 100 is a different mode, not just the smallest distance.
    const bool lossless = quality >= 100;
    JxlBasicInfo info;
    // Gives the fields not set below their defaults, among them no alpha and no extra channels.
    lib.InitBasicInfo(&info);
    info.xsize = uint32_t(image.Width());
    info.ysize = uint32_t(image.Height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    // Lossless must keep the samples in their own colour space; lossy coding may convert them to
    // libjxl's internal one, which compresses better.
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    if (lib.SetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS) {
        reason = "the picture's size is refused by the JPEG XL encoder";
        return false;
    }
    JxlColorEncoding srgb;
    lib.ColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    // A profile that the encoder refuses is not an error: the picture is then labelled sRGB. The
    // colour has to be set after the basic info and before the frame.
    const bool profiled = !extras.IccProfile.empty() &&
                          lib.SetICCProfile(encoder, extras.IccProfile.data(),
                                            extras.IccProfile.size()) == JXL_ENC_SUCCESS;
    if (!profiled && lib.SetColorEncoding(encoder, &srgb) != JXL_ENC_SUCCESS) {
        reason = "the colour profile is refused by the JPEG XL encoder";
        return false;
    }
    if (!extras.Exif.empty() || !extras.Xmp.empty()) {
        // Boxes must be switched on before the first one is added, and this makes the output a
        // container instead of a bare codestream.
        lib.UseBoxes(encoder);
        // An Exif box starts with the offset of the TIFF header inside it.
        if (!extras.Exif.empty()) {
            // Four zero bytes say that the TIFF header follows immediately, so extras.Exif has to
            // begin with that header and not with the "Exif" identifier of a JPEG segment.
            std::vector<uint8_t> box(4, 0);
            box.insert(box.end(), extras.Exif.begin(), extras.Exif.end());
            lib.AddBox(encoder, "Exif", box.data(), box.size(), JXL_FALSE);
        }
        if (!extras.Xmp.empty())
            lib.AddBox(encoder, "xml ", extras.Xmp.data(), extras.Xmp.size(), JXL_FALSE);
        // Tells the encoder that no more boxes will come, so it can finish the file.
        lib.CloseBoxes(encoder);
    }
    JxlEncoderFrameSettings* settings = lib.FrameSettingsCreate(encoder, nullptr);
    if (!settings) {
        reason = "there is not enough memory";
        return false;
    }
    if (lossless)
        lib.SetFrameLossless(settings, JXL_TRUE);
    else
        lib.SetFrameDistance(settings, float(JxlDistanceOfQuality(quality)));
    // The encoder takes red, green, blue rows top first.
    const size_t rowBytes = size_t(image.Width()) * 3;
    // A second full copy of the picture, without the DIB's row padding: 101 pixels take 303 bytes
    // here. If it cannot be allocated, the exception is caught in WriteJxlFile.
    std::vector<uint8_t> rgb(rowBytes * size_t(image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* from = image.TopRow(y);
        uint8_t* to = rgb.data() + size_t(y) * rowBytes;
        for (int x = 0; x < image.Width(); ++x, from += 3, to += 3)
            to[0] = from[2], to[1] = from[1], to[2] = from[0];
    }
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (lib.AddImageFrame(settings, &format, rgb.data(), rgb.size()) != JXL_ENC_SUCCESS) {
        reason = "the JPEG XL encoder refused the picture";
        return false;
    }
    // Without this the encoder would expect more frames and would not write the end of the stream.
    lib.EncoderCloseInput(encoder);
    output.resize(1 << 16);
    size_t used = 0;
    for (;;) {
        // Taken afresh on each pass, because the resize below may move the buffer. The encoder
        // advances the pointer, and the distance from the start is the number of bytes written so
        // far.
        uint8_t* next = output.data() + used;
        size_t available = output.size() - used;
        const JxlEncoderStatus status = lib.ProcessOutput(encoder, &next, &available);
        used = size_t(next - output.data());
        if (status == JXL_ENC_SUCCESS) break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT) {
            reason = "the JPEG XL encoder failed";
            return false;
        }
        // Doubling from 64 KB keeps the number of copies small; bytes already written are
        // preserved by resize.
        output.resize(output.size() * 2);
    }
    output.resize(used);
    return true;
}

} // namespace

bool WriteJxlFile(const std::string& fileName, const TDIBImage& image, int quality,
                  const TEncodeExtras& extras, std::string& reason) {
    // The row loop in Encode reads three bytes for each pixel, so other depths have to be stopped
    // here.
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) {
        reason = "only 24-bit pictures are written as JPEG XL here";
        return false;
    }
    const TLibjxl& lib = Libjxl();
    if (!lib.Loaded) {
        reason = kMissingLibrary;
        return false;
    }
    TEncodeJob job(lib);
    TRunner runner(lib);
    std::vector<uint8_t> output;
    // Covers the pixel copy and the growing output, both of which depend on the picture's size.
    try {
        if (!job.encoder ||
            (runner.runner && lib.EncoderSetParallelRunner(job.encoder, lib.Runner,
                                                           runner.runner) != JXL_ENC_SUCCESS)) {
            reason = "there is not enough memory";
            return false;
        }
        // A quality of 0 is raised to 1, and 100 passes through to select lossless.
        if (!Encode(lib, job.encoder, image, std::clamp(quality, 1, 100), extras, output, reason))
            return false;
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory";
        return false;
    }
    // Reached only with a complete encoding in memory, so a failure in the encoder does not touch
    // the target file.
    return WriteEncodedFile(fileName, output.data(), output.size(), reason);
}

bool SaveJxl(const std::string& fileName, const TDIBImage& image, uint8_t& quality,
             const TEncodeExtras& extras) {
    // The lambda receives the quality that was chosen, which can differ from the one passed in,
    // and refers to locals of this call, so it must not be kept beyond it.
    return SaveWithQuality(fileName, quality, [&](uint8_t chosen, std::string& reason) {
        return WriteJxlFile(fileName, image, chosen, extras, reason);
    });
}
