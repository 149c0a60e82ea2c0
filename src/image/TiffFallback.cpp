#include "image/TiffFallback.h"

#include "base/Progress.h"
#include "image/LibtiffFunctions.h"
#include "image/ReadFailure.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr const char* kClientName = "image";
// Must stay the length of kClientName, since failWith cuts that many characters and the ": " after
// them.
constexpr size_t kClientNameLength = 5;

// libtiff reads through these over our byte reader, so a file and a fuzz input take one path.
tmsize_t ReadProc(thandle_t handle, void* data, tmsize_t size) {
    // A negative size is stopped here, because as size_t it would become a huge count.
    return size <= 0 ? 0 : tmsize_t(static_cast<ByteReader*>(handle)->ReadSome(data, size_t(size)));
}
// Files are opened with "r" only, so nothing is ever accepted for writing.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return 0;
}
// The offset is unsigned, and a step back works by wrapping around: position 100 with an offset of
// -20 gives 80. The position returned is the one asked for, not the one reached, because libtiff
// compares it with its request. In a file of 1000 bytes, a seek to 1500 puts the reader at 1000
// and answers 1500.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* in = static_cast<ByteReader*>(handle);
    uint64_t base = whence == SEEK_CUR ? in->Position() : whence == SEEK_END ? in->Size() : 0;
    uint64_t target = base + offset;
    // libtiff seeks past the end only to write; a reader answers with the end.
    if (!in->Seek(std::min<uint64_t>(target, in->Size()))) return toff_t(-1);
    return toff_t(target);
}
// The reader belongs to the caller and outlives the TIFF handle, so there is nothing to close.
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return toff_t(static_cast<ByteReader*>(handle)->Size());
}
// Bytes in memory are handed to libtiff as a mapping: libtiff 4.5 reads uncompressed tiles whose
// size is not a multiple of 1 KiB only from a mapped file.
int MapProc(thandle_t handle, void** base, toff_t* size) {
    // The handle was passed as a ByteReader pointer, so it must be cast back to exactly that
    // before dynamic_cast can ask for the derived class.
    auto* memory = dynamic_cast<MemoryReader*>(static_cast<ByteReader*>(handle));
    // Zero tells libtiff that there is no mapping, and it goes on with ReadProc and SeekProc.
    if (!memory || memory->Bytes().empty()) return 0;
    *base = const_cast<uint8_t*>(memory->Bytes().data());
    *size = toff_t(memory->Bytes().size());
    return 1;
}
// The bytes stay with whoever gave them to the reader; ReadTiffFileThroughLibtiff undoes its own
// mapping.
void UnmapProc(thandle_t, void*, toff_t) {}

// The first complaint libtiff makes while this file is open; later ones follow from it.
int KeepFirstError(TIFF*, void* user, const char*, const char* format, va_list args) {
    // This is firstError of ReadTiffThroughLibtiff, which is declared before the TIFF handle there
    // and so is still alive when the handle closes.
    auto* reason = static_cast<std::string*>(user);
    if (reason->empty()) {
        char text[512];
        // Longer messages are cut to 511 characters and the terminating zero.
        std::vsnprintf(text, sizeof text, format, args);
        *reason = text;
    }
    // A result other than zero keeps libtiff from passing the message on to its global handler,
    // which would print it.
    return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Closes the TIFF on every way out of the reading function. It may hold null after a failed open,
// and it cannot be copied, since two owners would close the same file twice.
class TiffHandle {
  public:
    explicit TiffHandle(TIFF* tif) : tif_(tif) {}
    ~TiffHandle() {
        if (tif_) Libtiff().Close(tif_);
    }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;
    TIFF* Get() const { return tif_; }

  private:
    TIFF* tif_;
};

// Pairs RGBAImageBegin with RGBAImageEnd, which runs only if the start succeeded. It must be
// declared after the TiffHandle it works on, so that it is destroyed first.
class RgbaImage {
  public:
    ~RgbaImage() {
        if (begun_) Libtiff().RGBAImageEnd(&image_);
    }
    bool Begin(TIFF* tif, char* message) {
        // The 1 makes libtiff stop at the first read error instead of carrying on with the rest of
        // the picture. The message buffer must hold 1024 characters.
        begun_ = Libtiff().RGBAImageBegin(&image_, tif, 1, message) != 0;
        return begun_;
    }
    TIFFRGBAImage& Get() { return image_; }

  private:
    TIFFRGBAImage image_{};
    bool begun_ = false;
};

// Turns a TIFF resolution into pixels per metre: 300 per inch is 300 / 0.0254, rounded to 11811,
// and 118 per centimetre is 11800. Without an absolute unit the result is 0.
int32_t PelsPerMeter(float resolution, uint16_t unit) {
    // Written as a negation so that NaN, for which every comparison is false, ends here as well.
    if (!(resolution > 0) || !std::isfinite(resolution)) return 0;
    long double pels = unit == RESUNIT_INCH         ? resolution / 0.0254L
                       : unit == RESUNIT_CENTIMETER ? resolution * 100.0L
                                                    : 0.0L;
    // The limit comes before the cast, as converting a value outside the range of int32_t is
    // undefined.
    return int32_t(std::clamp(std::nearbyintl(pels), 0.0L, (long double)INT32_MAX));
}

// One RGBA pixel (alpha premultiplied, as libtiff delivers it) laid over white into a 24-bit
// pixel: value + (255 - alpha).
inline void RgbaOverWhite(uint32_t p, uint8_t* to) {
    // A half-covered pixel with alpha 128 and red 64 gets 127 of white and becomes 191. The cap at
    // 255 matters for colours larger than their alpha: 200 + 127 would otherwise wrap around in
    // the byte.
    const unsigned white = 255 - TIFFGetA(p);
    to[0] = uint8_t(std::min(255u, TIFFGetB(p) + white));
    to[1] = uint8_t(std::min(255u, TIFFGetG(p) + white));
    to[2] = uint8_t(std::min(255u, TIFFGetR(p) + white));
}

// Writes exactly width * 3 bytes; the padding at the end of the row is left to the caller.
void RgbaOverWhiteRow(const uint32_t* from, uint8_t* to, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, to += 3)
        RgbaOverWhite(from[x], to);
}

constexpr const char* kCancelled = "cancelled";
// The most a band of decoded rows beside the image may hold.
constexpr uint64_t kBandBytes = uint64_t(64) << 20;

// The codes without a bound of their own (LZMA, Zstandard, JBIG and the rest) describe even a
// blank picture in far more than a byte per this many.
constexpr uint64_t kOtherCodesMostBytesPerByte = uint64_t(1) << 16;

// The most one stored byte can decode to under the file's compression, so that a file whose
// strips are far too short for the picture it claims is refused before anything is reserved.
// Fax codes spend at least one bit on a row.
uint64_t MostBytesPerStoredByte(uint16_t compression, uint64_t scanlineBytes) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64; // a run of 128 bytes in two
    case COMPRESSION_LZW:
        return 4096; // a code of 9 or more bits names at most 4096 bytes
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
        return 1032; // a copy of 258 bytes in two one-bit codes
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return 2048; // a Huffman-coded block of 64 samples spends at least two bits
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return 8 * std::max<uint64_t>(scanlineBytes, 1);
    default:
        return kOtherCodesMostBytesPerByte;
    }
}

// True when the strips or tiles of the file, as far as the file holds them, could not decode to
// the picture's samples.
bool StripsCannotHoldPicture(TIFF* tif, const ByteReader& in, uint32_t height) {
    uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, samples = 1;
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint64_t scanline = Libtiff().ScanlineSize64(tif);
    const uint64_t ratio = MostBytesPerStoredByte(compression, scanline);
    if (scanline == 0) return false;
    const uint64_t needed =
        scanline * height * (planar == PLANARCONFIG_SEPARATE ? std::max<uint16_t>(samples, 1) : 1);
    const uint32_t pieces =
        Libtiff().IsTiled(tif) ? Libtiff().NumberOfTiles(tif) : Libtiff().NumberOfStrips(tif);
    // Each piece's count takes bytes of the file, so the walk is as long as the file allows.
    uint64_t stored = 0;
    for (uint32_t i = 0; i < pieces && stored < in.Size(); ++i)
        stored += std::min<uint64_t>(Libtiff().GetStrileByteCount(tif, i), in.Size());
    stored = std::min<uint64_t>(stored, in.Size());
    constexpr uint64_t kMargin = uint64_t(1) << 20;
    return needed / ratio > stored + kMargin / ratio;
}

// 8-bit RGB without alpha, pixels interleaved, in strips, top row first.
bool IsPlainRgbStrips(TIFF* tif) {
    uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, extra = 0, orientation = 0;
    uint16_t* extraTypes = nullptr;
    // Photometric has no default in libtiff, so a file without the tag is left to the RGBA
    // conversion. The other tags fall back to their TIFF defaults, such as 1 bit and 1 sample,
    // which fail the test below.
    if (Libtiff().IsTiled(tif) || !Libtiff().GetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    return photometric == PHOTOMETRIC_RGB && bits == 8 && samples == 3 && extra == 0 &&
           planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT;
}

// Red, green, blue into the image's blue, green, red, and the row's padding cleared.
void RgbRowToBgr(const uint8_t* from, uint8_t* to, uint32_t width, size_t padding) {
    for (uint32_t x = 0; x < width; ++x, from += 3, to += 3)
        to[0] = from[2], to[1] = from[1], to[2] = from[0];
    if (padding) std::memset(to, 0, padding);
}

// Strips larger than a band are decoded row by row through one row of memory, so that the
// picture is not held twice.
std::string ReadRgbScanlines(TIFF* tif, TDIBImage& image) {
    const uint32_t width = uint32_t(image.Width()), height = uint32_t(image.Height());
    const size_t rowBytes = size_t(width) * 3;
    if (Libtiff().ScanlineSize64(tif) < rowBytes) return "the strips do not fit the picture.";
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    if (!row) return "there is not enough memory.";
    const size_t padding = size_t(image.RowStride()) - rowBytes;
    constexpr uint32_t kRowsPerReport = 64;
    for (uint32_t y = 0; y < height; ++y) {
        if (Libtiff().ReadScanline(tif, row.get(), y, 0) < 0) return "the image data is damaged.";
        RgbRowToBgr(row.get(), image.TopRow(int(y)), width, padding);
        if ((y + 1) % kRowsPerReport == 0 || y + 1 == height)
            if (!ProgressCallback(float(y + 1) / float(height))) return kCancelled;
    }
    return "";
}

// Decodes strip after strip and turns red, green, blue into the image's blue, green, red. ""
// when done, kCancelled, or why it failed.
std::string ReadRgbStrips(TIFF* tif, TDIBImage& image) {
    const uint32_t width = uint32_t(image.Width()), height = uint32_t(image.Height());
    uint32_t rowsPerStrip = height;
    Libtiff().GetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
    const size_t rowBytes = size_t(width) * 3;
    const tmsize_t stripSize = Libtiff().StripSize(tif);
    if (stripSize <= 0 || uint64_t(stripSize) < uint64_t(rowBytes) * rowsPerStrip)
        return "the strips do not fit the picture.";
    if (uint64_t(stripSize) > kBandBytes) return ReadRgbScanlines(tif, image);
    // Not cleared: libtiff writes what it decodes, and only decoded rows are used.
    std::unique_ptr<uint8_t[]> strip(new (std::nothrow) uint8_t[size_t(stripSize)]);
    if (!strip) return "there is not enough memory.";
    const size_t padding = size_t(image.RowStride()) - rowBytes;
    for (uint32_t top = 0, s = 0; top < height; top += rowsPerStrip, ++s) {
        const uint32_t rows = std::min(rowsPerStrip, height - top);
        const tmsize_t got =
            Libtiff().ReadEncodedStrip(tif, s, strip.get(), tmsize_t(rowBytes * rows));
        if (got < tmsize_t(rowBytes * rows)) return "the image data is damaged.";
        for (uint32_t y = 0; y < rows; ++y)
            RgbRowToBgr(strip.get() + y * rowBytes, image.TopRow(int(top + y)), width, padding);
        if (!ProgressCallback(float(top + rows) / float(height))) return kCancelled;
    }
    return "";
}

// Ok and Cancelled both stay false, which is how a caller tells a failure from a cancel.
TTiffFallbackResult Fail(std::string reason) {
    TTiffFallbackResult result;
    result.Reason = std::move(reason);
    return result;
}

} // namespace

TTiffFallbackResult ReadTiffThroughLibtiff(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                                           int64_t maxImageBytes) {
    image.reset();
    if (!Libtiff().Loaded) return Fail("it needs libtiff (libtiff.so.6), which is not installed.");
    std::string firstError;
    TIFFOpenOptions* options = Libtiff().OpenOptionsAlloc();
    if (!options) return Fail("there is not enough memory.");
    Libtiff().OpenOptionsSetErrorHandlerExtR(options, KeepFirstError, &firstError);
    Libtiff().OpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    // No single buffer of libtiff's (a strip, a tile, a table) may be larger than the image.
    Libtiff().OpenOptionsSetMaxSingleMemAlloc(
        options, tmsize_t(std::clamp<int64_t>(maxImageBytes, int64_t(1) << 20, int64_t(1) << 30)));
    in.Seek(0);
    TiffHandle tif(Libtiff().ClientOpenExt(kClientName, "r", &in, ReadProc, WriteProc, SeekProc,
                                           CloseProc, SizeProc, MapProc, UnmapProc, options));
    Libtiff().OpenOptionsFree(options);
    // libtiff's complaint, without the name it gives the file ("image: ...").
    auto failWith = [&](const char* otherwise) {
        if (firstError.empty()) return Fail(otherwise);
        std::string said = firstError;
        if (said.rfind(kClientName, 0) == 0 && said.compare(kClientNameLength, 2, ": ") == 0)
            said.erase(0, kClientNameLength + 2);
        return Fail("libtiff could not read it (" + said + ").");
    };
    if (!tif.Get()) return failWith("it is not a TIFF file.");

    uint32_t width = 0, height = 0;
    Libtiff().GetField(tif.Get(), TIFFTAG_IMAGEWIDTH, &width);
    Libtiff().GetField(tif.Get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0) return failWith("the picture has no size.");
    if (width > INT32_MAX || height > INT32_MAX) return Fail(TooLargeReason(width, height));
    uint16_t sampleFormat = SAMPLEFORMAT_UINT, photometric = PHOTOMETRIC_RGB;
    Libtiff().GetFieldDefaulted(tif.Get(), TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    Libtiff().GetField(tif.Get(), TIFFTAG_PHOTOMETRIC, &photometric);
    // LogLuv and LogL pictures store logarithms of light, which libtiff's conversion turns into
    // colours whatever their sample format says.
    const bool logLight = photometric == PHOTOMETRIC_LOGLUV || photometric == PHOTOMETRIC_LOGL;
    if (sampleFormat == SAMPLEFORMAT_INT && !logLight)
        return Fail("its samples are signed numbers, which the program cannot show.");

    // Orientations 5 to 8 store the picture's columns as rows: the image is turned while it is
    // filled. libtiff's conversion only flips them, as it does 1 to 4.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    Libtiff().GetFieldDefaulted(tif.Get(), TIFFTAG_ORIENTATION, &orientation);
    const bool turned = orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
    TBitmapInfoHeader header;
    header.biWidth = int32_t(turned ? height : width);
    header.biHeight = int32_t(turned ? width : height);
    float xResolution = 0, yResolution = 0;
    uint16_t unit = RESUNIT_INCH;
    Libtiff().GetFieldDefaulted(tif.Get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (Libtiff().GetField(tif.Get(), TIFFTAG_XRESOLUTION, &xResolution) &&
        Libtiff().GetField(tif.Get(), TIFFTAG_YRESOLUTION, &yResolution)) {
        header.biXPelsPerMeter = PelsPerMeter(turned ? yResolution : xResolution, unit);
        header.biYPelsPerMeter = PelsPerMeter(turned ? xResolution : yResolution, unit);
    }
    const int64_t imageBytes = ImageSizeOf(header);
    if (imageBytes <= 0 || imageBytes > maxImageBytes)
        return Fail(TooLargeReason(header.biWidth, header.biHeight));
    if (StripsCannotHoldPicture(tif.Get(), in, height))
        return Fail("its image data is far too short for a picture of " + std::to_string(width) +
                    " × " + std::to_string(height) + " pixels.");

    // The commonest kind (8-bit RGB in strips, LZW or Deflate) goes straight from libtiff's
    // decoded strips into the rows; everything else through libtiff's RGBA conversion.
    if (IsPlainRgbStrips(tif.Get())) {
        auto result = std::make_unique<TDIBImage>();
        if (!result->Allocate(header)) return Fail("there is not enough memory.");
        if (std::string why = ReadRgbStrips(tif.Get(), *result); !why.empty()) {
            if (why == kCancelled) {
                TTiffFallbackResult cancelled;
                cancelled.Cancelled = true;
                return cancelled;
            }
            return failWith(why.c_str());
        }
        TTiffFallbackResult done;
        done.Ok = true;
        image = std::move(result);
        return done;
    }

    char message[1024] = "";
    if (!Libtiff().RGBAImageOK(tif.Get(), message))
        return Fail(message[0]
                        ? "libtiff cannot convert this kind of TIFF (" + std::string(message) + ")."
                        : std::string("this kind of TIFF is not supported."));
    RgbaImage rgba;
    if (!rgba.Begin(tif.Get(), message))
        return Fail(message[0]
                        ? "libtiff cannot convert this kind of TIFF (" + std::string(message) + ")."
                        : std::string("this kind of TIFF is not supported."));
    TIFFRGBAImage& img = rgba.Get();
    img.req_orientation = ORIENTATION_TOPLEFT;

    // Bands of whole strips or tiles, so that each is decoded once.
    uint32_t band = 0;
    if (Libtiff().IsTiled(tif.Get()))
        Libtiff().GetField(tif.Get(), TIFFTAG_TILELENGTH, &band);
    else
        Libtiff().GetFieldDefaulted(tif.Get(), TIFFTAG_ROWSPERSTRIP, &band);
    band = std::clamp<uint32_t>(band, 1, height);
    // Small strips are read several at a time; a strip larger than a band is read in parts (libtiff
    // decodes it again from its start for each), so that the band stays small.
    while (band < 64 && band * 2 <= height)
        band *= 2;
    if (uint64_t(width) * band * 4 > kBandBytes)
        band = uint32_t(std::max<uint64_t>(1, kBandBytes / (uint64_t(width) * 4)));
    const uint64_t bandBytes = uint64_t(width) * band * 4;
    if (bandBytes > uint64_t(maxImageBytes) + (uint64_t(1) << 20))
        return Fail("the picture is too large.");
    // Pages of the band are touched as libtiff fills them, not cleared before.
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[size_t(bandBytes / 4)]);
    if (!raster) return Fail("there is not enough memory.");

    uint16_t bitsPerSample = 8, extraSamples = 0;
    uint16_t* extraTypes = nullptr;
    Libtiff().GetFieldDefaulted(tif.Get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    Libtiff().GetFieldDefaulted(tif.Get(), TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes);

    auto result = std::make_unique<TDIBImage>();
    if (!result->Allocate(header)) return Fail("there is not enough memory.");
    const std::ptrdiff_t used = PixelOffset(result->Width());
    const size_t padding = size_t(result->RowStride() - used);
    if (turned && padding)
        for (int y = 0; y < result->Height(); ++y)
            std::memset(result->TopRow(y) + used, 0, padding);
    // After libtiff's flips, 5 and 7 are the raster transposed; 6 and 8 the raster transposed
    // about the other diagonal.
    const bool transverse =
        orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_LEFTBOT;

    for (uint32_t top = 0; top < height; top += band) {
        const uint32_t rows = std::min(band, height - top);
        img.row_offset = int(top);
        img.col_offset = 0;
        if (!Libtiff().RGBAImageGet(&img, raster.get(), width, rows))
            return failWith("the image data is damaged.");
        for (uint32_t y = 0; y < rows; ++y) {
            const uint32_t* from = raster.get() + size_t(y) * width;
            if (!turned) {
                uint8_t* row = result->TopRow(int(top + y));
                RgbaOverWhiteRow(from, row, width);
                if (padding) std::memset(row + used, 0, padding);
                continue;
            }
            // Raster row r, column c is the picture's column r, row c (or, about the other
            // diagonal, column height-1-r, row width-1-c).
            const uint32_t r = top + y;
            const std::ptrdiff_t column = PixelOffset(transverse ? height - 1 - r : r);
            for (uint32_t c = 0; c < width; ++c)
                RgbaOverWhite(from[c],
                              result->TopRow(int(transverse ? width - 1 - c : c)) + column);
        }
        if (!ProgressCallback(float(top + rows) / float(height))) {
            TTiffFallbackResult cancelled;
            cancelled.Cancelled = true;
            return cancelled;
        }
    }
    TTiffFallbackResult done;
    done.Ok = true;
    done.Converted = bitsPerSample > 8 || extraSamples > 0;
    image = std::move(result);
    return done;
}

TTiffFallbackResult ReadTiffFileThroughLibtiff(const std::string& fileName,
                                               std::unique_ptr<TDIBImage>& image) {
    image.reset();
    // The file is read through a mapping, as libtiff itself opens files.
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // Only a regular file with content is mapped, as mmap refuses a length of zero.
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const size_t size = size_t(status.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        // The mapping stays valid without the descriptor.
        close(fd);
        if (mapped != MAP_FAILED) {
            MemoryReader in(std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size));
            TTiffFallbackResult result = ReadTiffThroughLibtiff(in, image);
            // By now the TIFF handle is closed and the pixels are copied into the image, so
            // nothing points into the mapping any more.
            munmap(mapped, size);
            return result;
        }
    } else if (fd >= 0) {
        // Reached when the file was opened but is not mapped; the branch above has closed its
        // descriptor itself.
        close(fd);
    }
    // Takes whatever could not be opened, examined or mapped above, and gives the reason if
    // opening fails here too.
    FileReader in;
    if (!in.Open(fileName)) return Fail("it cannot be read.");
    return ReadTiffThroughLibtiff(in, image);
}
