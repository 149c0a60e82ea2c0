#include "image/TiffBinding.h"

#include "base/FileMessages.h"
#include "base/ProgramFolder.h"
#include "base/Progress.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/LoadNotes.h"
#include "image/ReadFailure.h"
#include "image/TiffFallback.h"
#include "tiff/TiffLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

std::string libraryPath;

// The library keeps its job in static storage: one read or write at a time in the process (a
// batch's workers and the windows' commands alike). Recursive, so that a command started from
// the progress window's event loop waits no longer than it did before.
std::recursive_mutex libraryJob;

// The library, loaded for one call and released on every path.
class TiffLibrary {
  public:
    TiffLibrary() : handle_(dlopen(TiffLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~TiffLibrary() {
        if (handle_) dlclose(handle_);
    }
    TiffLibrary(const TiffLibrary&) = delete;
    TiffLibrary& operator=(const TiffLibrary&) = delete;

    template <typename F> F Function(const char* name) const {
        return handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    }

  private:
    void* handle_;
};

void LoadingError() {
    ShowError(std::string("Error of loading ") + kTiffLibraryName + ".");
}

std::string BaseName(const std::string& fileName) {
    return std::filesystem::path(fileName).filename().string();
}

// A file our library refuses is read again through libtiff; only when that fails too does the
// user hear of it, with the file's name and libtiff's reason.
bool LoadTiffThroughLibtiff(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    BeginProgress("Reading " + BaseName(fileName), true);
    TTiffFallbackResult result = ReadTiffFileThroughLibtiff(fileName, image);
    EndProgress();
    if (result.Ok && result.Converted) NoteImageConverted(fileName);
    if (!result.Ok && !result.Cancelled) {
        // What libtiff cannot parse either is damaged or no TIFF at all; other reasons (a picture
        // too large to hold) are said as they are.
        if (result.Reason.rfind("libtiff could not read it", 0) == 0)
            ShowError("The file " + fileName +
                      " is damaged or is not a TIFF file: " + result.Reason);
        else
            ShowError(CannotOpenMessage(fileName, result.Reason));
    }
    return result.Ok;
}

// Result codes after which the file is worth a second reading: refusals of kinds, tags and data
// our library does not take. A file that cannot be opened or a cancel ends the reading.
bool LibtiffMayRead(int code) {
    return code != tiffCannotOpen && code != tiffCancelled;
}

// A read that ran short or could not start: either the user may not read the file (said in the
// words every format uses) or the file is not what its name claims.
void ReadError(const std::string& fileName, int code) {
    if (code != tiffShortTransfer && code != tiffCannotOpen) {
        TiffError(code);
        return;
    }
    int error = 0;
    if (!CanReadFile(fileName, error))
        ShowError(ReadFailureMessage(fileName, error));
    else
        ShowError("The file " + fileName + " is damaged or is not a TIFF file.");
}

} // namespace

std::string TiffLibraryPath() {
    return libraryPath.empty() ? ProgramFolder() + kTiffLibraryName : libraryPath;
}

void SetTiffLibraryPath(const std::string& path) {
    libraryPath = path;
}

void TiffError(int code) {
    const char* message = nullptr;
    switch (code) {
    case 1:
        message = "Error in TIFF tags.";
        break;
    case 2:
    case 10:
        message = "File access denied.";
        break;
    case 3:
        message = "Out of memory.";
        break;
    case 4:
    case 5:
        message = "Unsupported TIFF format.";
        break;
    case 6:
        message = "Error of partitioning data strips in TIFF file.";
        break;
    case 7:
        message = "LZW code error in TIFF file.";
        break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        message = "Program error. Code 10. Please, inform us about this error by our e-mail.";
        break;
    case 17:
        message = "CCITT T.4 (Group III) compression is not supported.";
        break;
    case 18:
        message = "CCITT T.6 (Group IV) compression is not supported.";
        break;
    case 19:
        message = "Unsupported type of LZW-compression.";
        break;
    case 20:
        message = "LZW-compression is not supported.";
        break;
    default:
        break;
    }
    if (message) ShowError(message);
}

bool LoadTiff(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    std::lock_guard job(libraryJob);
    TiffLibrary library;
    auto readTiff = library.Function<TReadTIFF>("ReadTIFF");
    if (!readTiff) {
        LoadingError();
        return false;
    }
    // The query: tags only, into a header of our own.
    TBitmapInfoHeader header;
    TTIFFImageInfo info{};
    int32_t bufferSize = 0;
    int code =
        readTiff(fileName.c_str(), tiffReadQuery, 1, &bufferSize, &info, &header, nullptr, nullptr);
    if (code != tiffOk) {
        if (LibtiffMayRead(code)) return LoadTiffThroughLibtiff(fileName, image);
        ReadError(fileName, code);
        return false;
    }
    // CMYK and depths other than 24 bits come as 24-bit images through libtiff.
    if (info.Separated || header.biBitCount != 24) return LoadTiffThroughLibtiff(fileName, image);
    auto result = std::make_unique<TDIBImage>();
    // The library fills exactly the block it was asked for, so it must match ours.
    if (!result->Allocate(header) || bufferSize < 0 || result->ImageSize() < bufferSize) {
        ShowError("Out of memory.");
        return false;
    }
    // The file may have been replaced since the query. The library writes the header of what it
    // finds now, with a palette of up to 256 entries, so it gets a block that holds any of them;
    // the pixel buffer's size is checked by the library itself.
    std::vector<uint8_t> found(sizeof(TBitmapInfoHeader) + 4 * 256);
    BeginProgress("Reading " + BaseName(fileName), true);
    code = readTiff(fileName.c_str(), tiffReadImage, 1, &bufferSize, &info, found.data(),
                    result->Bits, &ProgressCallback);
    EndProgress();
    if (code != tiffOk) {
        if (LibtiffMayRead(code)) return LoadTiffThroughLibtiff(fileName, image);
        if (code != tiffCancelled) ReadError(fileName, code);
        return false;
    }
    TBitmapInfoHeader now;
    std::memcpy(&now, found.data(), sizeof now);
    if (info.Separated || now.biBitCount != 24 || now.biWidth != header.biWidth ||
        now.biHeight != header.biHeight || now.biClrUsed != header.biClrUsed) {
        TiffError(tiffUnsupportedImage);
        return false;
    }
    std::memcpy(result->Header, &now, sizeof now);
    if (info.Predictor == 2) result->UndoHorizontalPredictor();
    image = std::move(result);
    return true;
}

bool SaveTiff(const std::string& fileName, const TDIBImage& image) {
    std::lock_guard job(libraryJob);
    TiffLibrary library;
    auto storeTiff = library.Function<TStoreTIFF>("StoreTIFF");
    if (!storeTiff) {
        LoadingError();
        return false;
    }
    // The library writes a header of ours with biSizeImage 0; the image itself stays untouched.
    std::vector<uint8_t> header(size_t(image.HeaderSize()));
    std::memcpy(header.data(), image.Header, header.size());
    reinterpret_cast<TBitmapInfoHeader*>(header.data())->biSizeImage = 0;
    TTIFFImageInfo info{};
    info.DotRange[0] = 0;
    info.DotRange[1] = 255;

    // The library writes a temporary file beside the target, which replaces the target only
    // when the whole image was written.
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        ShowError(WriteFailureMessage(fileName, out.Error()));
        return false;
    }
    BeginProgress("Writing " + BaseName(fileName), true);
    int code = storeTiff(out.TempPath().c_str(), tiffStorePlain, info, header.data(), image.Bits,
                         &ProgressCallback);
    EndProgress();
    if (code == tiffOk && out.Commit()) return true;
    if (code == tiffOk || code == tiffShortTransfer || code == tiffCannotOpen)
        ShowError(WriteFailureMessage(fileName, out.Error()));
    else if (code != tiffCancelled)
        TiffError(code);
    return false;
}
