/*
 * Reads and writes AVIF pictures through libavif, whose functions are looked up at run time in one
 * table shared by both directions. Reading parses the file's description, reserves the image,
 * decodes, converts to 8 bits per channel and lays the rows out bottom-up. Writing copies the rows
 * top first, converts them to YUV, encodes into memory and only then touches the file. Small owner
 * structs release libavif's objects at each return, so the failure paths need no cleanup of their
 * own.
 */
#include "image/AvifFile.h"

#include "base/LateLibrary.h"
#include "base/Progress.h"
#include "base/SafeFileWriter.h"
#include "base/ThreadCount.h"
#include "base/UserDialogs.h"
#include "image/ImageSignature.h"
#include "image/LibraryRead.h"
#include "image/SyntheticProfile.h"

#include <avif/avif.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace {

// libavif and its AV1 codecs are loaded the first time an AVIF file is read or written.
struct TLibavif {
    decltype(&avifDecoderCreate) DecoderCreate = nullptr;
    decltype(&avifDecoderDestroy) DecoderDestroy = nullptr;
    decltype(&avifDecoderSetIOMemory) DecoderSetIOMemory = nullptr;
    decltype(&avifDecoderParse) DecoderParse = nullptr;
    decltype(&avifDecoderNextImage) DecoderNextImage = nullptr;
    decltype(&avifResultToString) ResultToString = nullptr;
    decltype(&avifRGBImageSetDefaults) RGBImageSetDefaults = nullptr;
    decltype(&avifImageYUVToRGB) ImageYUVToRGB = nullptr;
    decltype(&avifImageRGBToYUV) ImageRGBToYUV = nullptr;
    decltype(&avifColorPrimariesGetValues) ColorPrimariesGetValues = nullptr;
    decltype(&avifImageCreate) ImageCreate = nullptr;
    decltype(&avifImageDestroy) ImageDestroy = nullptr;
    decltype(&avifImageSetProfileICC) ImageSetProfileICC = nullptr;
    decltype(&avifImageSetMetadataExif) ImageSetMetadataExif = nullptr;
    decltype(&avifImageSetMetadataXMP) ImageSetMetadataXMP = nullptr;
    decltype(&avifEncoderCreate) EncoderCreate = nullptr;
    decltype(&avifEncoderDestroy) EncoderDestroy = nullptr;
    decltype(&avifEncoderWrite) EncoderWrite = nullptr;
    decltype(&avifRWDataFree) RWDataFree = nullptr;
    // True only when the library was opened and each function above was found. The pointers may be
    // null otherwise, so check this before calling through the table.
    bool Loaded = false;
};

// The table is filled once, on the first call, and C++ makes that initialisation thread-safe. A
// failure is kept too: a library installed later is not noticed until the program restarts. The
// library is never closed, because the pointers stay in use until the program ends.
const TLibavif& Libavif() {
    static const TLibavif table = [] {
        TLibavif t;
        // The number in the name matters: this code reads and writes fields of libavif's structs
        // directly, so the library must have the layout of the avif.h it is compiled with.
        // RTLD_NOW makes unresolved symbols fail here, where it can be reported, and not in the
        // middle of a decode.
        void* library = dlopen("libavif.so.15", RTLD_NOW | RTLD_LOCAL);
        if (!library) return t;
        t.Loaded =
            ResolveFunction(library, "avifDecoderCreate", t.DecoderCreate) &&
            ResolveFunction(library, "avifDecoderDestroy", t.DecoderDestroy) &&
            ResolveFunction(library, "avifDecoderSetIOMemory", t.DecoderSetIOMemory) &&
            ResolveFunction(library, "avifDecoderParse", t.DecoderParse) &&
            ResolveFunction(library, "avifDecoderNextImage", t.DecoderNextImage) &&
            ResolveFunction(library, "avifResultToString", t.ResultToString) &&
            ResolveFunction(library, "avifRGBImageSetDefaults", t.RGBImageSetDefaults) &&
            ResolveFunction(library, "avifImageYUVToRGB", t.ImageYUVToRGB) &&
            ResolveFunction(library, "avifImageRGBToYUV", t.ImageRGBToYUV) &&
            ResolveFunction(library, "avifColorPrimariesGetValues", t.ColorPrimariesGetValues) &&
            ResolveFunction(library, "avifImageCreate", t.ImageCreate) &&
            ResolveFunction(library, "avifImageDestroy", t.ImageDestroy) &&
            ResolveFunction(library, "avifImageSetProfileICC", t.ImageSetProfileICC) &&
            ResolveFunction(library, "avifImageSetMetadataExif", t.ImageSetMetadataExif) &&
            ResolveFunction(library, "avifImageSetMetadataXMP", t.ImageSetMetadataXMP) &&
            ResolveFunction(library, "avifEncoderCreate", t.EncoderCreate) &&
            ResolveFunction(library, "avifEncoderDestroy", t.EncoderDestroy) &&
            ResolveFunction(library, "avifEncoderWrite", t.EncoderWrite) &&
            ResolveFunction(library, "avifRWDataFree", t.RWDataFree);
        return t;
    }();
    return table;
}

constexpr const char* kMissingLibrary = "the AVIF library (libavif.so.15) is not installed.";

// Owns the decoder for the length of a read. The pointer is null when libavif could not create
// one. The decoder also owns its image, so references to decoder->image and its planes end with
// this object.
struct TDecoder {
    const TLibavif& lib;
    avifDecoder* decoder;
    explicit TDecoder(const TLibavif& l) : lib(l), decoder(l.DecoderCreate()) {}
    ~TDecoder() {
        if (decoder) lib.DecoderDestroy(decoder);
    }
};

std::string Damaged(const TLibavif& lib, avifResult result) {
    return std::string("it is damaged (") + lib.ResultToString(result) + ").";
}

// An ICC profile in the file wins over the numeric colour description. Its bytes are copied, since
// they belong to the decoder's image. Otherwise p receives the x and y of red, green, blue and
// white, in that order, and the profile is made from them and the transfer number.
std::vector<uint8_t> ProfileOf(const TLibavif& lib, const avifImage& picture) {
    if (picture.icc.size > 0) return {picture.icc.data, picture.icc.data + picture.icc.size};
    float p[8] = {};
    lib.ColorPrimariesGetValues(picture.colorPrimaries, p);
    return ProfileOfPrimariesAndTransfer({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]},
                                         int(picture.transferCharacteristics));
}

// Reverses the order of the rows of a block, on every core.
void ReverseRows(uint8_t* rows, std::ptrdiff_t stride, int height) {
    // Only the upper half is walked, each row being swapped with its mirror row: with 5 rows, 0
    // and 4 then 1 and 3 are swapped and row 2 stays. No two steps share a row, so the ranges can
    // run in parallel.
    tbb::parallel_for(tbb::blocked_range<int>(0, height / 2, 32),
                      [&](const tbb::blocked_range<int>& range) {
                          for (int y = range.begin(); y < range.end(); ++y)
                              std::swap_ranges(rows + std::ptrdiff_t(y) * stride,
                                               rows + std::ptrdiff_t(y + 1) * stride,
                                               rows + std::ptrdiff_t(height - 1 - y) * stride);
                      });
}

} // namespace

// The image is emptied first and filled only in the last step, so a failed read leaves it null.
// The order of the steps keeps refusals cheap: the content check needs no library, and parsing
// gives the size before memory is reserved or pixels are decoded.
TLibraryRead ReadAvif(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image,
                      int64_t maxImageBytes) {
    image.reset();
    TLibraryRead result;
    // The file begins with a box: 4 bytes of length, "ftyp", then a 4-byte brand, 12 bytes in all.
    // The brand is not looked at here, so other formats of this container family get as far as
    // DecoderParse.
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) {
        result.Reason = WrongContentReason("AVIF", bytes.data(), bytes.size());
        return result;
    }
    const TLibavif& lib = Libavif();
    if (!lib.Loaded) {
        result.Reason = kMissingLibrary;
        return result;
    }
    TDecoder job(lib);
    avifDecoder* decoder = job.decoder;
    if (!decoder) {
        result.Reason = "there is not enough memory.";
        return result;
    }
    decoder->maxThreads = ThreadCount();
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // libavif's own limit on the pixel count (16384 x 16384) stays: libavif 0.11 crashes in the
    // AV1 decoder when it is raised. The program's limit is checked below.
    avifResult status = lib.DecoderSetIOMemory(decoder, bytes.data(), bytes.size());
    // The decoder reads from `bytes` without copying them, so they must stay valid as long as
    // `job`. Parsing fills in the description used below, but decodes no pixels yet.
    if (status == AVIF_RESULT_OK) status = lib.DecoderParse(decoder);
    if (status != AVIF_RESULT_OK) {
        result.Reason = Damaged(lib, status);
        return result;
    }
    const avifImage& described = *decoder->image;
    const int64_t width = described.width, height = described.height;
    const bool alpha = decoder->alphaPresent;
    const bool deep = described.depth > 8;
    // The angle counts quarter turns anticlockwise and means something only when its flag is set;
    // the mask keeps it in 0..3.
    const int quarterTurns =
        described.transformFlags & AVIF_TRANSFORM_IROT ? described.irot.angle & 3 : 0;
    // 0 is kept for "no mirroring", so the file's modes 0 and 1 become 1 and 2.
    const int mirror =
        described.transformFlags & AVIF_TRANSFORM_IMIR ? (described.imir.mode ? 2 : 1) : 0;
    const bool turned = quarterTurns || mirror;
    // Beside the image: the decoded YUV planes (and alpha), and a separate RGB block when the
    // picture must be turned or laid over white.
    const int64_t planeBytes = (deep ? 2 : 1) * (alpha ? 4 : 3);
    // Bytes per pixel: a plain 8-bit picture needs 3 + 0, a turned one 3 + 3, a 10-bit one with
    // alpha 8 + 4 = 12. The planes are counted at full size, which is more than pictures with
    // reduced chroma need.
    const int64_t besides = planeBytes + (alpha ? 4 : turned ? 3 : 0);
    // An odd number of quarter turns swaps the sides: a stored 4000 x 3000 picture gets a block
    // 3000 wide and 4000 high.
    std::unique_ptr<TDIBImage> picture =
        AllocatePicture(quarterTurns % 2 ? height : width, quarterTurns % 2 ? width : height,
                        maxImageBytes, besides, result.Reason);
    if (!picture) return result;
    status = lib.DecoderNextImage(decoder);
    if (status != AVIF_RESULT_OK) {
        result.Reason = Damaged(lib, status);
        return result;
    }
    const avifImage& decoded = *decoder->image;
    // The block was reserved from the parsed size, while the conversion writes as many pixels as
    // were decoded; a larger picture would run past its end.
    if (int64_t(decoded.width) != width || int64_t(decoded.height) != height) {
        result.Reason = "it is damaged (the decoded picture does not match its description).";
        return result;
    }

    avifRGBImage rgb;
    // Takes width and height from the decoded picture and sets defaults for the rest, so it must
    // come before the fields set below. Depth 8 makes the conversion itself reduce 10 and 12 bits.
    lib.RGBImageSetDefaults(&rgb, &decoded);
    rgb.depth = 8;
    std::vector<uint8_t> separate;
    if (!alpha && !turned) {
        // Straight into the image's block, top row first; then the rows are put bottom-up.
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.pixels = picture->Bits;
        rgb.rowBytes = uint32_t(picture->RowStride());
    } else {
        rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_BGR;
        rgb.rowBytes = uint32_t(width * (alpha ? 4 : 3));
        try {
            separate.resize(size_t(rgb.rowBytes) * size_t(height));
        } catch (const std::bad_alloc&) {
            result.Reason = "there is not enough memory.";
            return result;
        }
        rgb.pixels = separate.data();
    }
    status = lib.ImageYUVToRGB(&decoded, &rgb);
    if (status != AVIF_RESULT_OK) {
        result.Reason = Damaged(lib, status);
        return result;
    }
    // An empty `separate` marks the direct path, where the rows already lie in the image's block.
    if (separate.empty()) {
        ReverseRows(picture->Bits, picture->RowStride(), picture->Height());
    } else {
        if (alpha) {
            // Laid over white in place: each row of 4-byte pixels becomes a row of 3-byte ones.
            for (int64_t y = 0; y < height; ++y) {
                uint8_t* row = separate.data() + std::ptrdiff_t(y) * rgb.rowBytes;
                // The narrowed pixels go through this buffer because source and target overlap:
                // the group at x = 256 is read from bytes 1024..2047 and written to 768..1535. The
                // target never reaches the next group, which starts at byte 2048.
                uint8_t converted[3 * 256];
                for (int64_t x = 0; x < width; x += 256) {
                    const int64_t n = std::min<int64_t>(256, width - x);
                    PutRgbRow8(row + 4 * x, 4, converted, n);
                    std::memcpy(row + 3 * x, converted, size_t(3 * n));
                }
            }
        }
        // The stride is still that of the separate block, 4 * width with alpha, although the
        // pixels now take 3 bytes. A picture with alpha but no turn comes through here as well,
        // with 0 for both.
        PlaceTurned(separate.data(), rgb.rowBytes, width, height, quarterTurns, mirror, *picture);
    }
    result.IccProfile = ProfileOf(lib, decoded);
    // Set when the pixels hold less than the file did: alpha was merged into the colours or the
    // depth was reduced.
    result.Converted = alpha || deep;
    result.Ok = true;
    image = std::move(picture);
    return result;
}

bool LoadAvif(const std::string& fileName, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
    return LoadThroughLibrary(fileName, image, notes,
                              [](std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& out) {
                                  return ReadAvif(bytes, out);
                              });
}

namespace {

// Owns what one encoding allocates. The pointers may still be null on an early return, and the
// output starts empty, which RWDataFree accepts. The encoded bytes are libavif's memory and must
// be released by its own function.
struct TEncodeJob {
    const TLibavif& lib;
    avifImage* picture = nullptr;
    avifEncoder* encoder = nullptr;
    avifRWData output = AVIF_DATA_EMPTY;
    explicit TEncodeJob(const TLibavif& l) : lib(l) {}
    ~TEncodeJob() {
        lib.RWDataFree(&output);
        if (encoder) lib.EncoderDestroy(encoder);
        if (picture) lib.ImageDestroy(picture);
    }
};

} // namespace

// The whole file is encoded in memory before WriteEncodedFile is called, so a failed conversion or
// encoding leaves an existing file as it was.
bool WriteAvifFile(const std::string& fileName, const TDIBImage& image, int quality,
                   const TEncodeExtras& extras, std::string& reason) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) {
        reason = "only 24-bit pictures are written as AVIF here";
        return false;
    }
    const TLibavif& lib = Libavif();
    if (!lib.Loaded) {
        reason = kMissingLibrary;
        return false;
    }
    quality = std::clamp(quality, 1, 100);
    const bool lossless = quality == 100;
    TEncodeJob job(lib);
    job.picture = lib.ImageCreate(uint32_t(image.Width()), uint32_t(image.Height()), 8,
                                  AVIF_PIXEL_FORMAT_YUV444);
    job.encoder = lib.EncoderCreate();
    // Checked together: whichever of the two was created is released by `job`.
    if (!job.picture || !job.encoder) {
        reason = "there is not enough memory";
        return false;
    }
    avifImage& picture = *job.picture;
    picture.yuvRange = AVIF_RANGE_FULL;
    // The identity matrix stores the colour channels themselves, avoiding the rounding of a YUV
    // conversion; it needs the 4:4:4 format chosen above. Range and matrix must be set before
    // ImageRGBToYUV, which reads them from the picture.
    if (lossless) picture.matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
    if (!extras.IccProfile.empty())
        lib.ImageSetProfileICC(&picture, extras.IccProfile.data(), extras.IccProfile.size());
    if (!extras.Exif.empty())
        lib.ImageSetMetadataExif(&picture, extras.Exif.data(), extras.Exif.size());
    if (!extras.Xmp.empty())
        lib.ImageSetMetadataXMP(&picture, extras.Xmp.data(), extras.Xmp.size());

    // The converter takes the rows top first; the image keeps them bottom-up, so they are copied
    // in the picture's order.
    std::vector<uint8_t> topDown;
    try {
        topDown.resize(size_t(image.Width()) * 3 * size_t(image.Height()));
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory";
        return false;
    }
    // Rows are packed here without the padding of the bitmap: 5 pixels take 15 bytes, not 16.
    const size_t rowBytes = size_t(image.Width()) * 3;
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(topDown.data() + size_t(y) * rowBytes, image.TopRow(y), rowBytes);
    avifRGBImage rgb;
    lib.RGBImageSetDefaults(&rgb, &picture);
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.pixels = topDown.data();
    rgb.rowBytes = uint32_t(rowBytes);
    avifResult status = lib.ImageRGBToYUV(&picture, &rgb);
    if (status == AVIF_RESULT_OK) {
        avifEncoder& encoder = *job.encoder;
        encoder.maxThreads = ThreadCount();
        encoder.speed = AVIF_SPEED_DEFAULT;
        // Quality 1..100 onto the AV1 quantizer 63..0.
        const int quantizer =
            lossless ? AVIF_QUANTIZER_LOSSLESS : ((100 - quality) * 63 + 50) / 100;
        // Equal limits pin the quantizer to one value. The + 50 above rounds to the nearest:
        // quality 75 gives (1575 + 50) / 100 = 16 and 99 gives 1, so only 100 reaches 0.
        encoder.minQuantizer = encoder.maxQuantizer = quantizer;
        encoder.minQuantizerAlpha = encoder.maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
        status = lib.EncoderWrite(job.encoder, &picture, &job.output);
    }
    // Covers both steps, since the encoder is skipped when the conversion has failed.
    if (status != AVIF_RESULT_OK) {
        reason = lib.ResultToString(status);
        return false;
    }
    // The output still belongs to `job` and is released after this call returns.
    return WriteEncodedFile(fileName, job.output.data, job.output.size, reason);
}

// The lambda receives the chosen quality, not the `quality` parameter, which is only the starting
// value passed to SaveWithQuality.
bool SaveAvif(const std::string& fileName, const TDIBImage& image, uint8_t& quality,
              const TEncodeExtras& extras) {
    return SaveWithQuality(fileName, quality, [&](uint8_t chosen, std::string& reason) {
        return WriteAvifFile(fileName, image, chosen, extras, reason);
    });
}
