/*
 * Saves a picture in up to two stages: a codec picked by the file name writes the pixels, then
 * Exiv2 adds what the codec did not take. AVIF and JPEG XL have one stage, as their encoders get
 * everything at once. Flags record whether the profile is in the file or was refused, and both the
 * Exiv2 stage and the closing note are worked out from them. Only pixels that were not written,
 * through an error or Cancel, give false; a lost profile or lost metadata ends up in the note.
 */
#include "image/ImageSave.h"

#include "base/FileMessages.h"
#include "base/Progress.h"
#include "base/UserDialogs.h"
#include "image/AvifFile.h"
#include "image/ImageFiles.h"
#include "image/JpegFile.h"
#include "image/JpegMarkers.h"
#include "image/JxlFile.h"
#include "image/PngFile.h"
#include "image/TiffProfileWriter.h"

#include <cerrno>
#include <filesystem>

namespace {

// Three items give "EXIF, XMP and IPTC", two give "EXIF and XMP", and an empty list gives an empty
// text.
std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

void AddNote(std::string& note, const std::string& text) {
    note += (note.empty() ? "" : " ") + text;
}

std::string TypeName(const std::string& fileName) {
    std::string ext = LowerExtension(fileName);
    if (ext.empty()) return "this";
    // The type's own short name where the table has it ("JPEG XL"), else the extension's.
    for (const TImageFileType& type : ImageFileTypes())
        if (std::find(type.Extensions.begin(), type.Extensions.end(), ext) != type.Extensions.end())
            return type.ShortName;
    // Drops the dot; after the capitals, ".jpe" ends as "JPG" and ".tif" as "TIFF".
    ext.erase(0, 1);
    // toupper must not be given a negative value, which a plain char beyond ASCII can be, hence
    // the cast.
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == "JPEG" || ext == "JPE" ? "JPG" : ext == "TIF" ? "TIFF" : ext;
}

// As SaveJpeg, with the markers; a write the system refused (a full disk, a file too large)
// names the system's reason.
bool SaveJpegWithMarkers(const std::string& fileName, const TDIBImage& image, uint8_t& jpegQuality,
                         const std::vector<TJpegMarker>& markers) {
    // The question works on a copy, so declining it leaves the caller's setting alone. Once
    // answered, the new quality stays set even if the write then fails.
    uint8_t quality = jpegQuality;
    if (!AskJpegQuality(quality)) return false;
    jpegQuality = quality;
    const std::string name = std::filesystem::path(fileName).filename().string();
    BeginProgress("Writing " + name, true);
    // Cleared so that an error left by an earlier call cannot pass for the reason of this write.
    errno = 0;
    const TJpegStatus status = WriteJpegFile(fileName, image, quality, markers);
    // Read before EndProgress, whose own calls could change errno.
    const int error = errno;
    EndProgress();
    if (status == TJpegStatus::jsOk) return true;
    if (status == TJpegStatus::jsCancelled) return false;
    // The system's reasons are tested before the status, so a read-only disk is named as such even
    // when the file could not be created.
    if (error == ENOSPC || error == EFBIG || error == EDQUOT || error == EROFS || error == EIO)
        ShowError(WriteFailureMessage(fileName, error));
    else if (status == TJpegStatus::jsCannotCreate)
        ShowError("Can't create file " + fileName);
    else
        ShowError("File " + name + " write error");
    return false;
}

// The first type listing the extension decides. A type without a Save function counts as not
// writable, like an unknown extension.
bool TableWrites(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    for (const TImageFileType& type : ImageFileTypes())
        for (const std::string& known : type.Extensions)
            if (known == ext) return type.Save != nullptr;
    return false;
}

} // namespace

bool SaveImageFileWithExtras(const std::string& fileName, const TDIBImage& image,
                             TProgramConfiguration& config, const TSaveExtras& extras,
                             std::string& note) {
    note.clear();
    const std::string name = std::filesystem::path(fileName).filename().string();
    const std::vector<uint8_t>& icc = extras.IccProfile;
    const TImageFormat format = FormatOfFileName(fileName);
    const std::string ext = LowerExtension(fileName);
    const bool metadataFits = MetadataWritableFor(fileName);
    bool profileInFile = false;  // written by the codec itself
    bool profileRefused = false; // the codec would not take it, and the note says so
    bool written = false;
    if (format == TImageFormat::Avif || format == TImageFormat::Jxl) {
        // Their encoders take the profile and the EXIF and XMP blocks with the pixels.
        TEncodeExtras blocks{icc, {}, {}};
        // Failing to encode the metadata does not stop the save; the reason is kept for the note,
        // which is written only once the picture is in its file.
        std::string reason;
        const bool metadataInFile =
            EncodeMetadataBlocks(extras.Metadata, image, blocks.Exif, blocks.Xmp, reason);
        written = format == TImageFormat::Avif
                      ? SaveAvif(fileName, image, config.JpegQuality, blocks)
                      : SaveJxl(fileName, image, config.JpegQuality, blocks);
        if (!written) return false;
        if (!metadataInFile && !extras.Metadata.Empty())
            AddNote(note, "The metadata could not be written into " + name + " (" + reason +
                              "); the picture was saved without it.");
        const std::vector<std::string> kinds = extras.Metadata.Kinds();
        // Asked only when the blocks were encoded, since otherwise the note above already reports
        // all the metadata as lost.
        if (metadataInFile && std::find(kinds.begin(), kinds.end(), "IPTC") != kinds.end())
            AddNote(note, "IPTC of the source not kept: the " + TypeName(fileName) +
                              " file has no place for it.");
        // Returns before the Exiv2 stage, as the encoder was already handed the blocks.
        return true;
    } else if (format == TImageFormat::Jpeg) {
        written = SaveJpegWithMarkers(fileName, image, config.JpegQuality, IccProfileMarkers(icc));
        // Set without looking at `written`: a failed write returns before the flag is read.
        profileInFile = !icc.empty();
    } else if (format == TImageFormat::Tiff && !icc.empty()) {
        written = SaveTiffWithProfile(fileName, image, icc);
        profileInFile = true;
        if (written)
            AddNote(note, name + " was written through libtiff, uncompressed, to hold its colour "
                                 "profile.");
    } else if (ext == ".png" && (TableWrites(fileName) || extras.CorePng) && image.Header &&
               image.Header->biBitCount == 24) {
        // libpng names the profile as a PNG must. A file it cannot write (a profile it finds
        // inconsistent, a folder that refuses it) goes the ordinary way, whose message names it.
        std::string reason;
        // Up to three attempts follow: libpng with the profile, libpng without it, then the
        // table's own codec.
        written = WritePngFile(fileName, image, icc, reason);
        profileInFile = written && !icc.empty();
        if (!written && !icc.empty()) {
            // Both flags take the result of the second attempt, so the profile counts as refused
            // only if the file could be written without it.
            written = profileRefused = WritePngFile(fileName, image, {}, reason);
            if (written)
                AddNote(note, "libpng refused the colour profile (" + reason + "); " + name +
                                  " was written without it.");
        }
        // Without a PNG type in the table there is no other codec to try or to report the failure,
        // so the message is shown here.
        if (!written && TableWrites(fileName))
            written = SaveImageFileAs(fileName, image, config);
        else if (!written)
            ShowError("The file " + fileName + " could not be written: " + reason + ".");
    } else {
        // Also takes a TIFF without a profile and a PNG whose image is not 24-bit.
        written = SaveImageFileAs(fileName, image, config);
    }
    if (!written) return false;

    // EXIF, XMP and IPTC (and a WebP's profile) go in through Exiv2 after the pixels.
    const bool profileByExiv2 = !icc.empty() && !profileInFile && !profileRefused && metadataFits;
    // A profile alone is enough to start this stage, but one the codec has already written is not:
    // null is passed for it, and without metadata the file stays as the codec left it.
    if (metadataFits && (!extras.Metadata.Empty() || profileByExiv2)) {
        std::string reason;
        if (!WriteImageMetadata(fileName, extras.Metadata, profileByExiv2 ? &icc : nullptr, image,
                                reason)) {
            AddNote(note, "The metadata could not be written into " + name + " (" + reason +
                              "); the picture was saved without it.");
            // The pixels are already saved, so this still counts as success.
            return true;
        }
    }
    // Stays empty where Exiv2 can write the type: there a profile is in the file, refused with its
    // own note, or was handed over above. With EXIF and a profile in the list, the note starts
    // "EXIF and the colour profile of the source not kept".
    std::vector<std::string> dropped;
    if (!metadataFits) dropped = extras.Metadata.Kinds();
    if (!icc.empty() && !profileInFile && !profileByExiv2 && !profileRefused)
        dropped.push_back("the colour profile");
    if (!dropped.empty())
        AddNote(note, Joined(dropped) + " of the source not kept: the " + TypeName(fileName) +
                          " file is written without them.");
    return true;
}
