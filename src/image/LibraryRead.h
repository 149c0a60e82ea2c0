#pragma once
#include "base/Progress.h"
#include "image/DIBImage.h"
#include "image/ImageFiles.h"
#include "image/LoadNotes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// What the readers built on a format's own library (HEIF, AVIF, JPEG XL, camera raw) share: the
// outcome of a read, the whole file in memory, the one message on failure, and the row kernels
// that put decoded RGB rows into the 24-bit image.

struct TLibraryRead {
    bool Ok = false;
    bool Converted = false;          // more than 8 bits per sample or transparency were given up
    std::string Reason;              // why it failed, in words ("it is damaged (...).")
    std::vector<uint8_t> IccProfile; // the picture's colour profile; empty for sRGB
};

// Reads the whole file; false with the reason in words.
bool ReadFileBytes(const std::string& fileName, std::vector<uint8_t>& bytes, std::string& reason);

// The program's entry around a reader of bytes: reads the file, runs `read` (with the progress
// window "Reading <name>" open when `withProgress`, for readers that report their steps through
// ProgressCallback), shows the one message naming the file on failure, notes a conversion and
// hands the profile to `notes`.
template <typename Read>
bool LoadThroughLibrary(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                        TLoadNotes& notes, Read read, bool withProgress = false);

// A 24-bit image of width x height pixels with padding bytes cleared, or a reason: the picture
// is beyond `maxImageBytes`, counting `extraBytesPerPixel` more bytes the decode holds beside it.
std::unique_ptr<TDIBImage> AllocatePicture(int64_t width, int64_t height, int64_t maxImageBytes,
                                           int64_t extraBytesPerPixel, std::string& reason);

// Puts `width` pixels of 8-bit red, green, blue (and alpha, with `channels` 4, laid over white)
// into a row of the image's blue, green, red pixels.
void PutRgbRow8(const uint8_t* from, int channels, uint8_t* to, int64_t width);
// The same from samples of `bits` (9..16) bits, scaled to 8 bits with rounding.
void PutRgbRow16(const uint16_t* from, int channels, int bits, uint8_t* to, int64_t width);

// Writes encoded bytes as the file, which is replaced only when every byte was written; false
// with the system's reason.
bool WriteEncodedFile(const std::string& fileName, const uint8_t* data, size_t size,
                      std::string& reason);
// The window's save of a format written with a quality: asks the quality (kept in `quality`),
// shows progress while `write` runs, and names the file in the message of a failure.
bool SaveWithQuality(const std::string& fileName, uint8_t& quality,
                     const std::function<bool(uint8_t quality, std::string& reason)>& write);

// Shows the failure's message; defined with the readers' shared code.
void ShowLibraryReadFailure(const std::string& fileName, const std::string& reason);

template <typename Read>
bool LoadThroughLibrary(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                        TLoadNotes& notes, Read read, bool withProgress) {
    image.reset();
    std::vector<uint8_t> bytes;
    TLibraryRead result;
    if (withProgress)
        BeginProgress("Reading " + std::filesystem::path(fileName).filename().string(), false);
    if (ReadFileBytes(fileName, bytes, result.Reason))
        result = read(std::span<const uint8_t>(bytes), image);
    if (withProgress) EndProgress();
    if (!result.Ok) {
        image.reset();
        ShowLibraryReadFailure(fileName, result.Reason);
        return false;
    }
    if (result.Converted) NoteImageConverted(fileName);
    notes.IccProfile = std::move(result.IccProfile);
    return true;
}

// Turns a decoded picture as a HEIF-family file says: `from` holds `width` x `height` pixels of
// blue, green, red, top row first, rows `stride` bytes apart; they go into `target` (of the
// turned size) turned anti-clockwise by `quarterTurns` x 90 degrees and then mirrored (`mirror`
// 0: not; 1: top and bottom exchanged; 2: left and right exchanged).
void PlaceTurned(const uint8_t* from, std::ptrdiff_t stride, int64_t width, int64_t height,
                 int quarterTurns, int mirror, TDIBImage& target);
