#pragma once
#include "base/Configuration.h"
#include "image/DIBImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The image file formats, chosen by the lower-cased extension of the file name alone.
// HEIF, AVIF, JPEG XL and camera raw are the types read through their own libraries.
enum class TImageFormat { Unknown, Bmp, Jpeg, Tiff, Other, Heif, Avif, Jxl, Raw };

// What a read found beside the picture.
struct TLoadNotes {
    bool Damaged = false; // the file was damaged or cut short; the missing part is filled in
    // The colour profile the file carries (ICC bytes as stored); empty when it names none, which
    // the program takes as sRGB.
    std::vector<std::uint8_t> IccProfile;
};

// One kind of image file: its name in the dialogs, its extensions (lower case with the dot, the
// usual one first) and its reader and writer. Every list of types the program shows (the
// dialogs' filters, the messages about unknown extensions) is made from the table of these, so a
// new format is one more entry in ImageFiles.cpp.
struct TImageFileType {
    TImageFormat Format;
    std::string FilterName; // "Bitmaps"
    std::string ShortName;  // "BMP"
    std::vector<std::string> Extensions;
    // Reads the file (the codec shows its own message on failure); null when not readable.
    std::function<bool(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                       TLoadNotes& notes)>
        Load;
    // Writes the file (the codec shows its own message on failure); null when not writable.
    std::function<bool(const std::string& fileName, const TDIBImage& image,
                       TProgramConfiguration& config)>
        Save;
};

// The table, in the order of the dialogs' filters after "All formats": the program's own types,
// then those added with AddImageFileType.
const std::vector<TImageFileType>& ImageFileTypes();
// Adds a type at the end of the table (formats read through a library the program registers at
// start); a type with the same ShortName replaces the earlier one.
void AddImageFileType(TImageFileType type);

// A name's extension with its dot, in lower case (".jpg"); empty when it has none.
std::string LowerExtension(const std::string& fileName);
// ".bmp"/".dib", ".jpg"/".jpeg"/".jpe" and ".tif"/".tiff" in any letter case; else Unknown.
TImageFormat FormatOfFileName(const std::string& fileName);

// The filters of the open (forSaving false) or save dialog, each "Name (*.a *.b)" with the
// patterns separated by blanks: first "All formats (...)", then one per type.
std::vector<std::string> ImageFileFilters(bool forSaving);
// The message for a name whose extension the program cannot open (or save), listing the types
// it can.
std::string UnknownImageTypeMessage(const std::string& fileName, bool forSaving);

// Reads an image with the codec of its extension. An unknown extension, or a file the user may
// not read, gives one message naming the file and false; otherwise the codec shows its own.
bool LoadImageFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                   TLoadNotes* notes = nullptr);
// Writes an image with the codec of its extension (JPEG asks for the quality and keeps it in the
// configuration). An unknown extension writes nothing, shows a message and gives false.
bool SaveImageFileAs(const std::string& fileName, const TDIBImage& image,
                     TProgramConfiguration& config);
// The folder part of a file name, ending with '/'.
std::string FolderOf(const std::string& fileName);
