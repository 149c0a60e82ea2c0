/*
 * Writes a deep picture as a 16-bit RGB TIFF, optionally deflate-compressed, through libtiff
 * functions reached by a table. WriteDeepTiffFile opens a file writer and hands it to libtiff as
 * the client handle, so the callbacks work on the writer's stream. Encode sets the tags and then
 * sends the pixels strip by strip. The TIFF is closed before the outcome is judged, and only then
 * is the file committed or abandoned.
 */
#include "image/DeepWriters.h"

#include "base/SafeFileWriter.h"
#include "image/LibtiffFunctions.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// libtiff writes (and reads back and seeks in) the writer's temporary file through its stream.
std::FILE* Stream(thandle_t handle) {
    return static_cast<SafeFileWriter*>(handle)->File();
}
tmsize_t ReadProc(thandle_t handle, void* data, tmsize_t size) {
    return size <= 0 ? 0 : tmsize_t(std::fread(data, 1, size_t(size), Stream(handle)));
}
tmsize_t WriteProc(thandle_t handle, void* data, tmsize_t size) {
    if (size <= 0) return 0;
    return tmsize_t(std::fwrite(data, 1, size_t(size), Stream(handle)));
}
// libtiff expects the new position as the result, or -1 when the seek failed.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    if (fseeko(Stream(handle), off_t(offset), whence) != 0) return toff_t(-1);
    return toff_t(ftello(Stream(handle)));
}
// The stream must outlive the TIFF handle, because ferror and Commit still need it after Close.
int CloseProc(thandle_t) {
    return 0; // the writer closes its file on Commit
}
// fstat sees only what has reached the descriptor, so buffered bytes are flushed first to be
// counted.
toff_t SizeProc(thandle_t handle) {
    std::fflush(Stream(handle));
    struct stat st {};
    return fstat(fileno(Stream(handle)), &st) == 0 ? toff_t(st.st_size) : 0;
}
// Zero tells libtiff that the file cannot be mapped, so it reads through ReadProc instead.
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// Later errors often just follow from the first, so only that one is kept, cut to 511 characters.
// Returning 1 marks it as handled and stops libtiff from calling its global handler.
int KeepFirstError(TIFF*, void* user, const char*, const char* format, va_list args) {
    auto* reason = static_cast<std::string*>(user);
    if (reason->empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        *reason = text;
    }
    return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

bool Encode(TIFF* tif, const TDeepImage& image, const TDeepWriteInfo& info, bool compress) {
    const TLibtiff& lib = Libtiff();
    const int w = image.Width(), h = image.Height();
    // At 1000 pixels a row takes 6000 bytes and a strip holds 262144 / 6000 = 43 rows. Beyond
    // 43690 pixels the quotient is 0 and is raised to one row; a low picture gets a single strip
    // of its full height.
    const size_t rowBytes = size_t(w) * 6;
    // Strips of about 256 KiB.
    const int rowsPerStrip = int(std::clamp<size_t>((size_t(256) << 10) / rowBytes, 1, size_t(h)));
    // libtiff's setter is variadic, so the casts must give exactly the types it reads for each
    // tag. The tags have to be in place before the first strip is written.
    bool ok = lib.SetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w)) &&
              lib.SetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h)) &&
              lib.SetField(tif, TIFFTAG_BITSPERSAMPLE, 16) &&
              lib.SetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              lib.SetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              lib.SetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              lib.SetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              lib.SetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip)) &&
              lib.SetField(tif, TIFFTAG_COMPRESSION,
                           compress ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    // The predictor tag belongs to the codec, so libtiff knows it only after the compression has
    // been set. Differences between neighbouring pixels usually deflate better than the samples
    // themselves.
    if (ok && compress) ok = lib.SetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // Pixels per metre become pixels per centimetre: 11811 gives 118.11, which is 300 dpi.
    if (ok && info.XPelsPerMeter > 0 && info.YPelsPerMeter > 0)
        ok = lib.SetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER) &&
             lib.SetField(tif, TIFFTAG_XRESOLUTION, double(info.XPelsPerMeter) / 100.0) &&
             lib.SetField(tif, TIFFTAG_YRESOLUTION, double(info.YPelsPerMeter) / 100.0);
    if (ok && !info.IccProfile.empty())
        ok = lib.SetField(tif, TIFFTAG_ICCPROFILE, uint32_t(info.IccProfile.size()),
                          info.IccProfile.data());
    if (!ok) return false;
    // Rows top first, samples red, green, blue (ours are blue, green, red).
    std::vector<uint16_t> strip(size_t(rowsPerStrip) * size_t(w) * 3);
    // The last strip may be shorter: 100 rows at 43 a strip go out as 43, 43 and 14.
    for (int y0 = 0, s = 0; y0 < h; y0 += rowsPerStrip, ++s) {
        const int rows = std::min(rowsPerStrip, h - y0);
        for (int r = 0; r < rows; ++r) {
            const uint16_t* in = image.TopRow(y0 + r);
            uint16_t* out = strip.data() + size_t(r) * size_t(w) * 3;
            // Only the channels are swapped; the byte order stays, as libtiff writes the file in
            // the machine's own order.
            for (int x = 0; x < w; ++x, in += 3, out += 3)
                out[0] = in[2], out[1] = in[1], out[2] = in[0];
        }
        // The size counts the rows filled this time, so a short last strip leaves out what the
        // previous one left in the buffer.
        if (lib.WriteEncodedStrip(tif, uint32_t(s), strip.data(),
                                  tmsize_t(rows) * tmsize_t(rowBytes)) < 0)
            return false;
    }
    return true;
}

} // namespace

bool WriteDeepTiffFile(const std::string& fileName, const TDeepImage& image,
                       const TDeepWriteInfo& info, std::string& reason, bool compress) {
    if (image.Empty()) {
        reason = "there is no picture to write";
        return false;
    }
    // Checked before the writer is opened, so a missing library touches no file.
    const TLibtiff& lib = Libtiff();
    if (!lib.Loaded) {
        reason = "it needs libtiff (libtiff.so.6), which is not installed";
        return false;
    }
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        reason = std::strerror(out.Error() ? out.Error() : EACCES);
        return false;
    }
    std::string firstError;
    TIFFOpenOptions* options = lib.OpenOptionsAlloc();
    if (!options) {
        reason = "there is not enough memory";
        return false;
    }
    // The handlers belong to this one handle, and firstError must live until Close, which can
    // still report errors.
    lib.OpenOptionsSetErrorHandlerExtR(options, KeepFirstError, &firstError);
    lib.OpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    // A picture beyond 4 GiB needs BigTIFF.
    const bool big = image.BlockBytes() > (int64_t(4000) << 20);
    // The "8" selects BigTIFF. The threshold of 4000 MiB is compared with the uncompressed size
    // and stays 96 MiB below 4 GiB, which leaves room for tags and profile.
    TIFF* tif = lib.ClientOpenExt("image", big ? "w8" : "w", &out, ReadProc, WriteProc, SeekProc,
                                  CloseProc, SizeProc, MapProc, UnmapProc, options);
    lib.OpenOptionsFree(options);
    bool ok = tif && Encode(tif, image, info, compress);
    // Close also runs after a failed Encode, to free the handle. It returns nothing, so a failure
    // in it shows only in firstError or the stream's error flag, both checked next.
    if (tif) lib.Close(tif); // writes the directory
    const bool streamError = std::ferror(out.File()) != 0;
    ok = ok && firstError.empty() && !streamError;
    if (ok && !out.Commit()) ok = false;
    if (!ok) {
        // The most specific cause wins: the writer's own error, then a failed stream, then
        // libtiff's first message.
        if (out.Error())
            reason = std::strerror(out.Error());
        else if (streamError)
            reason = std::strerror(EIO);
        else
            reason = firstError.empty() ? "the TIFF could not be written" : firstError;
        out.Abandon();
    }
    return ok;
}
