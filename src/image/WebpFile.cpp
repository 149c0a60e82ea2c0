/*
 * Decodes a WebP held in memory into a 24-bit image. ReadWebp checks the signature, gathers the
 * bytes, asks libwebp for size and features, and applies the size limits before it allocates the
 * rows and decodes. Animations and pictures with alpha pass through a 4-byte picture that
 * BgraOverWhite blends; other pictures are written directly into the rows. Failures travel as a
 * reason text, which LoadWebp turns into the message shown.
 */
#include "image/WebpFile.h"

#include "base/UserDialogs.h"
#include "image/ImageFiles.h"
#include "image/ImageSignature.h"
#include "image/LoadNotes.h"
#include "image/ReadFailure.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>

namespace {

// A WebP's RIFF header names its length in 32 bits; the reader holds no more than that.
constexpr uint64_t kRiffHeaderBytes = 8;

// The file's bytes as far as its RIFF header says they reach.
bool ReadWebpBytes(ByteReader& in, std::vector<uint8_t>& bytes) {
    uint8_t head[12];
    if (!in.ReadAt(head, sizeof head, 0)) return false;
    // The length is little-endian and does not count the 8 bytes up to its own end: 24 00 00 00
    // means 36, so 44 bytes are read. In 64 bits the sum cannot wrap. A file shorter than it
    // claims is read to its real end.
    const uint64_t riff = uint64_t(head[4]) | uint64_t(head[5]) << 8 | uint64_t(head[6]) << 16 |
                          uint64_t(head[7]) << 24;
    const uint64_t size = std::min<uint64_t>(in.Size(), riff + kRiffHeaderBytes);
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return in.ReadAt(bytes.data(), bytes.size(), 0);
}

// The ICCP chunk's bytes; empty when there is none.
std::vector<uint8_t> IccProfileOf(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> profile;
    const WebPData data{bytes.data(), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) return profile;
    WebPChunkIterator chunk;
    if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) &&
        WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
        // The iterator only points at the chunk's data, so the profile is copied out before the
        // iterator and the demuxer are released.
        profile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    WebPDemuxDelete(demux);
    return profile;
}

// Blue, green, red, alpha (straight) laid over white into the image's rows, top row first; true
// when some pixel was not opaque.
bool BgraOverWhite(const uint8_t* from, std::ptrdiff_t fromStride, TDIBImage& image) {
    const int width = image.Width();
    unsigned opaque = 255;
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* p = from + y * fromStride;
        uint8_t* to = image.TopRow(y);
        for (int x = 0; x < width; ++x, p += 4, to += 3) {
            // colour * a + 255 * (255 - a), rounded.
            const unsigned a = p[3], white = 255 * (255 - a) + 127;
            // Stays 255 only while every alpha is 255, since any other value clears at least one
            // bit.
            opaque &= a;
            // Colour 100 with alpha 128 gives 12800 + 32512 = 45312, and 45312 / 255 = 177. Alpha
            // 255 returns the colour unchanged and alpha 0 gives 255, so the result fits a byte.
            to[0] = uint8_t((p[0] * a + white) / 255);
            to[1] = uint8_t((p[1] * a + white) / 255);
            to[2] = uint8_t((p[2] * a + white) / 255);
        }
    }
    return opaque != 255;
}

std::string VerdictOf(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return "there is not enough memory.";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "it is damaged (the file ends too early).";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "it uses a feature of WebP that cannot be read.";
    default:
        return "it is damaged.";
    }
}

// The first frame of an animation, as its canvas shows it; `transparent` tells whether some of it
// was.
std::string DecodeFirstFrame(const std::vector<uint8_t>& bytes, TDIBImage& image,
                             bool& transparent) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return "it is damaged.";
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return "it is damaged.";
    std::string reason;
    WebPAnimInfo info;
    uint8_t* frame = nullptr;
    int timestamp = 0;
    // The blend walks the image's width and height, which came from WebPGetFeatures, so a canvas
    // of another size is refused rather than read with the wrong bounds.
    if (!WebPAnimDecoderGetInfo(decoder, &info) || int(info.canvas_width) != image.Width() ||
        int(info.canvas_height) != image.Height() ||
        !WebPAnimDecoderGetNext(decoder, &frame, &timestamp) || !frame)
        reason = "it is damaged.";
    else
        transparent = BgraOverWhite(frame, std::ptrdiff_t(info.canvas_width) * 4, image);
    // The frame belongs to the decoder, so it has to be blended before this call.
    WebPAnimDecoderDelete(decoder);
    return reason;
}

} // namespace

TWebpRead ReadWebp(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                   std::vector<uint8_t>* iccProfile, int64_t maxImageBytes) {
    image.reset();
    if (iccProfile) iccProfile->clear();
    TWebpRead result;
    uint8_t signature[12] = {};
    const size_t got = size_t(std::min<uint64_t>(in.Size(), sizeof signature));
    if (!in.ReadAt(signature, got, 0) || ImageKindOfContent(signature, got) != "WebP") {
        result.Reason = WrongContentReason("WebP", signature, got);
        return result;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWebpBytes(in, bytes)) {
        result.Reason = "it cannot be read.";
        return result;
    }
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        result.Reason = VerdictOf(status);
        return result;
    }
    TBitmapInfoHeader header;
    header.biWidth = features.width;
    header.biHeight = features.height;
    const int64_t imageBytes = ImageSizeOf(header);
    // The animation decoder hands out 4 bytes per pixel even for opaque frames, so animations
    // count as alpha here. A 5000 x 4000 picture then needs 80,000,000 bytes beside its 60,000,000
    // of rows, and each amount is held against the limit on its own.
    const bool alpha = features.has_alpha || features.has_animation;
    const int64_t bgraBytes = alpha ? int64_t(features.width) * features.height * 4 : 0;
    if (imageBytes <= 0 || imageBytes > maxImageBytes || bgraBytes > maxImageBytes) {
        result.Reason = TooLargeReason(features.width, features.height);
        return result;
    }
    // Decoding goes into a local image; the caller's pointer stays null until the end, so a
    // failure never hands out a half-filled picture.
    auto decoded = std::make_unique<TDIBImage>();
    if (!decoded->Allocate(header)) {
        result.Reason = "there is not enough memory.";
        return result;
    }

    bool transparent = false;
    if (features.has_animation) {
        result.Reason = DecodeFirstFrame(bytes, *decoded, transparent);
    } else {
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) {
            result.Reason = "it is damaged.";
            return result;
        }
        // Opaque pictures go straight into the rows, bottom row first as the image holds them;
        // others through libwebp's own 4-byte picture.
        config.options.use_threads = 0;
        if (!alpha) {
            config.options.flip = 1;
            config.output.colorspace = MODE_BGR;
            config.output.is_external_memory = 1;
            config.output.u.RGBA.rgba = decoded->Bits;
            config.output.u.RGBA.stride = int(decoded->RowStride());
            config.output.u.RGBA.size = size_t(decoded->ImageSize());
        } else {
            config.output.colorspace = MODE_BGRA;
        }
        const VP8StatusCode decodedStatus = WebPDecode(bytes.data(), bytes.size(), &config);
        if (decodedStatus != VP8_STATUS_OK)
            result.Reason = VerdictOf(decodedStatus);
        else if (alpha)
            transparent =
                BgraOverWhite(config.output.u.RGBA.rgba, config.output.u.RGBA.stride, *decoded);
        // Releases the picture libwebp allocated for alpha, hence after the blend; rows marked as
        // external memory stay with the image.
        WebPFreeDecBuffer(&config.output);
    }
    if (!result.Reason.empty()) return result;

    // The bytes after each row's pixels, once the rows are there.
    const std::ptrdiff_t used = PixelOffset(decoded->Width());
    // A width of 5 uses 15 bytes of a 16-byte row, leaving one to clear. The blend writes pixels
    // only, so it does not set these bytes.
    const size_t padding = size_t(decoded->RowStride() - used);
    if (padding)
        for (int y = 0; y < decoded->Height(); ++y)
            std::memset(decoded->TopRow(y) + used, 0, padding);
    // Reached only after a successful decode, so a failed read leaves the profile empty as cleared
    // above. A file without a profile still succeeds.
    if (iccProfile) *iccProfile = IccProfileOf(bytes);
    result.Ok = true;
    result.Converted = transparent;
    image = std::move(decoded);
    return result;
}

bool LoadWebp(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
    image.reset();
    FileReader in;
    TWebpRead read;
    // A file that does not open leaves the result at its defaults, so Ok is false and the message
    // below appears. Converted is set only together with Ok, so a failure never adds the note.
    if (in.Open(fileName))
        read = ReadWebp(in, image, &notes.IccProfile);
    else
        read.Reason = "it cannot be read.";
    if (!read.Ok) ShowError(CannotOpenMessage(fileName, read.Reason));
    if (read.Converted) NoteImageConverted(fileName);
    return read.Ok;
}
