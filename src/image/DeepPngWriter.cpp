/*
 * Writes a deep picture as a 16-bit RGB PNG through libpng. WriteDeepPngFile opens the output and
 * creates the libpng structures, Encode drives the library, and the callbacks pass the bytes to
 * the file writer. A libpng error jumps back into Encode, which returns false; the file is
 * committed only after a complete encode, otherwise abandoned with a reason.
 */
#include "base/SafeFileWriter.h"
#include "image/DeepWriters.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// The write's state, outside the frame that calls setjmp.
struct TDeepPngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SafeFileWriter* out = nullptr;
    std::string reason;
};

void WriteData(png_structp png, png_bytep data, png_size_t size) {
    auto* job = static_cast<TDeepPngJob*>(png_get_io_ptr(png));
    if (!job->out->Write(data, size)) png_error(png, "write failed");
}

// Without a flush callback libpng would install its own, which takes the io pointer for a FILE*.
void FlushData(png_structp) {}

// libpng requires that an error handler never returns. The message is copied before the jump, and
// the first one is kept.
void WriteError(png_structp png, png_const_charp message) {
    auto* job = static_cast<TDeepPngJob*>(png_get_error_ptr(png));
    if (job->reason.empty()) job->reason = message;
    png_longjmp(png, 1);
}

void WriteWarning(png_structp, png_const_charp) {}

bool Encode(TDeepPngJob& job, const TDeepImage& image, const TDeepWriteInfo& info) {
    // Errors raised by the calls below come back here as a second, nonzero return from setjmp.
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_write_fn(job.png, &job, WriteData, FlushData);
    png_set_IHDR(job.png, job.info, png_uint_32(image.Width()), png_uint_32(image.Height()), 16,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (info.XPelsPerMeter > 0 && info.YPelsPerMeter > 0)
        png_set_pHYs(job.png, job.info, png_uint_32(info.XPelsPerMeter),
                     png_uint_32(info.YPelsPerMeter), PNG_RESOLUTION_METER);
    if (!info.IccProfile.empty())
        png_set_iCCP(job.png, job.info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     info.IccProfile.data(), png_uint_32(info.IccProfile.size()));
    // This has to precede the sample transforms: png_set_swap takes effect only once libpng knows
    // the depth is 16.
    png_write_info(job.png, job.info);
    // Our samples are blue, green, red in the machine's byte order; a PNG's are red, green, blue,
    // most significant byte first.
    png_set_bgr(job.png);
    if (std::endian::native == std::endian::little) png_set_swap(job.png);
    // libpng transforms its own copy of the row, so the image stays unchanged despite the cast.
    for (int y = 0; y < image.Height(); ++y)
        png_write_row(job.png, reinterpret_cast<png_bytep>(const_cast<uint16_t*>(image.TopRow(y))));
    png_write_end(job.png, job.info);
    return true;
}

} // namespace

bool WriteDeepPngFile(const std::string& fileName, const TDeepImage& image,
                      const TDeepWriteInfo& info, std::string& reason) {
    if (image.Empty()) {
        reason = "there is no picture to write";
        return false;
    }
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        reason = std::strerror(out.Error() ? out.Error() : EACCES);
        return false;
    }
    TDeepPngJob job;
    job.out = &out;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, WriteError, WriteWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    bool ok = job.png && job.info && Encode(job, image, info);
    png_destroy_write_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr);
    if (ok && !out.Commit()) ok = false;
    if (!ok) {
        // The writer's system error says more than the "write failed" that WriteData raises, so it
        // comes first.
        if (out.Error())
            reason = std::strerror(out.Error());
        else
            reason = job.reason.empty() ? "the PNG could not be written" : job.reason;
        out.Abandon();
    }
    return ok;
}
