/*
 * Writes a 24-bit image row by row as an uncompressed RGB TIFF with an embedded colour profile,
 * into the temporary file of a SafeFileWriter. Libtiff must be loaded, the image checked and the
 * writer open before the libtiff handle is made, and the tags are set ahead of the first row. The
 * handle is closed before Commit, and a failed or cancelled row loop ends in Abandon instead.
 */
#include "image/TiffProfileWriter.h"

#include "base/FileMessages.h"
#include "base/Progress.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/LibtiffFunctions.h"

#include <tiffio.h>

#include <cstdarg>
#include <filesystem>
#include <mutex>

namespace {

void Quiet(const char*, const char*, va_list) {}

} // namespace

bool SaveTiffWithProfile(const std::string& fileName, const TDIBImage& image,
                         const std::vector<uint8_t>& icc) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    if (!Libtiff().Loaded) {
        ShowError("Cannot save " + fileName +
                  " with its colour profile: it needs libtiff (libtiff.so.6), which is not "
                  "installed.");
        return false;
    }
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) {
        ShowError("File " + name + " write error");
        return false;
    }
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        ShowError(WriteFailureMessage(fileName, out.Error()));
        return false;
    }
    // libtiff's handlers are process-wide, so they are set once (batch workers write at the same
    // time); its complaints end in the one message below.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        Libtiff().SetErrorHandler(Quiet);
        Libtiff().SetWarningHandler(Quiet);
    });
    TIFF* tif = Libtiff().Open(out.TempPath().c_str(), "w");
    if (!tif) {
        ShowError(WriteFailureMessage(fileName, out.Error()));
        return false;
    }
    const uint32_t width = uint32_t(image.Width()), height = uint32_t(image.Height());
    // ROWSPERSTRIP below aims at strips of 64 KB: a width of 1000 gives 65536 / 3000 = 21 rows. A
    // longer row, such as 30000 pixels at 90000 bytes, gives 0, which is raised to 1.
    auto& set = Libtiff().SetField;
    set(tif, TIFFTAG_IMAGEWIDTH, width);
    set(tif, TIFFTAG_IMAGELENGTH, height);
    set(tif, TIFFTAG_BITSPERSAMPLE, 8);
    set(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    set(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    set(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    set(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    set(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    set(tif, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, (64u << 10) / std::max(1u, width * 3)));
    // The header counts pixels per metre and the tags pixels per centimetre, so 11811 becomes
    // 118.11. Unless both values are positive, no resolution is written.
    const int32_t xppm = image.Header->biXPelsPerMeter, yppm = image.Header->biYPelsPerMeter;
    if (xppm > 0 && yppm > 0) {
        set(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        set(tif, TIFFTAG_XRESOLUTION, double(xppm) / 100.0);
        set(tif, TIFFTAG_YRESOLUTION, double(yppm) / 100.0);
    }
    set(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    std::vector<uint8_t> row(size_t(width) * 3);
    bool ok = true;
    BeginProgress("Writing " + name, true);
    for (uint32_t y = 0; ok && y < height; ++y) {
        // The image holds blue, green, red, so the first and third bytes change places; a separate
        // row buffer keeps the image itself untouched.
        const uint8_t* from = image.TopRow(int(y));
        for (uint32_t x = 0; x < width; ++x, from += 3)
            row[x * 3] = from[2], row[x * 3 + 1] = from[1], row[x * 3 + 2] = from[0];
        ok = Libtiff().WriteScanline(tif, row.data(), y, 0) == 1;
        // A cancel drops the temporary file and returns false without a message.
        if (ok && !ProgressCallback(float(y + 1) / float(height))) {
            Libtiff().Close(tif);
            EndProgress();
            out.Abandon();
            return false;
        }
    }
    EndProgress();
    Libtiff().Close(tif);
    if (ok && out.Commit()) return true;
    out.Abandon();
    ShowError("File " + name + " write error");
    return false;
}
