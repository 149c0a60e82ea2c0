/*
 * Maps a file name's extension to a reader and a writer through one table and builds the dialogs'
 * filters and messages from that same table. The table starts with three built-in types, and
 * others are added or replaced at run time. Loading looks up the type, tests that the file can be
 * read, runs the codec and then drops a colour profile that does not suit the picture. Saving only
 * looks up the type and hands over to its writer.
 */
#include "image/ImageFiles.h"

#include "base/FileMessages.h"
#include "base/UserDialogs.h"
#include "image/BmpFile.h"
#include "image/ColorProfile.h"
#include "image/EmbeddedProfile.h"
#include "image/JpegFile.h"
#include "image/LoadNotes.h"
#include "image/TiffBinding.h"

#include <algorithm>
#include <filesystem>

// Only the last extension counts: "a.tar.JPG" gives ".jpg". A name that is nothing but ".bmp" has
// none by the rules of std::filesystem. The lambda takes unsigned char because std::tolower is
// undefined for negative values, which bytes above 127 can be as plain char.
std::string LowerExtension(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

namespace {

// The pointer leads into the table itself, so it must not be kept across AddImageFileType, which
// may move the entries. Null when no type lists the extension.
const TImageFileType* TypeOfFileName(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    for (const TImageFileType& type : ImageFileTypes())
        if (std::find(type.Extensions.begin(), type.Extensions.end(), ext) != type.Extensions.end())
            return &type;
    return nullptr;
}

// A type may have only a reader or only a writer; the empty function marks the missing side and
// keeps the type out of that dialog and message.
bool Handles(const TImageFileType& type, bool forSaving) {
    return forSaving ? type.Save != nullptr : type.Load != nullptr;
}

// For the JPEG entry this gives "*.jpg *.jpeg *.jpe".
std::string Patterns(const TImageFileType& type) {
    std::string text;
    for (const std::string& ext : type.Extensions)
        text += (text.empty() ? "*" : " *") + ext;
    return text;
}

} // namespace

// Built at first use, so a type can be added at any point of the program's start, whatever the
// order of initialisation.
static std::vector<TImageFileType>& Types() {
    static std::vector<TImageFileType> types = {
        {TImageFormat::Bmp,
         "Bitmaps",
         "BMP",
         {".bmp", ".dib"},
         [](const std::string& name, std::unique_ptr<TDIBImage>& image, TLoadNotes&) {
             return LoadBitmap(name, image);
         },
         [](const std::string& name, const TDIBImage& image, TProgramConfiguration&) {
             return SaveBitmap(name, image);
         }},
        {TImageFormat::Jpeg,
         "JPEG",
         "JPEG",
         {".jpg", ".jpeg", ".jpe"},
         [](const std::string& name, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
             // The order matters: FinishJpegRead turns the picture that LoadJpeg has produced, and
             // it is skipped when loading failed.
             return LoadJpeg(name, image, &notes.Damaged) && FinishJpegRead(name, image, notes);
         },
         [](const std::string& name, const TDIBImage& image, TProgramConfiguration& config) {
             return SaveJpeg(name, image, config.JpegQuality);
         }},
        {TImageFormat::Tiff,
         "TIFF",
         "TIFF",
         {".tif", ".tiff"},
         [](const std::string& name, std::unique_ptr<TDIBImage>& image, TLoadNotes& notes) {
             if (!LoadTiff(name, image)) return false;
             // The profile is read in a second pass over the file. Finding none leaves the vector
             // empty and does not fail the load.
             notes.IccProfile = ReadTiffIccProfileFromFile(name);
             return true;
         },
         [](const std::string& name, const TDIBImage& image, TProgramConfiguration&) {
             return SaveTiff(name, image);
         }},
    };
    return types;
}

const std::vector<TImageFileType>& ImageFileTypes() {
    return Types();
}

void AddImageFileType(TImageFileType type) {
    std::vector<TImageFileType>& types = Types();
    for (TImageFileType& known : types)
        if (known.ShortName == type.ShortName) {
            // Replaced in place, so the type keeps its position in the dialogs' filters.
            known = std::move(type);
            return;
        }
    types.push_back(std::move(type));
}

TImageFormat FormatOfFileName(const std::string& fileName) {
    const TImageFileType* type = TypeOfFileName(fileName);
    return type ? type->Format : TImageFormat::Unknown;
}

std::vector<std::string> ImageFileFilters(bool forSaving) {
    std::vector<std::string> filters;
    std::string all;
    for (const TImageFileType& type : ImageFileTypes()) {
        if (!Handles(type, forSaving)) continue;
        const std::string patterns = Patterns(type);
        all += (all.empty() ? "" : " ") + patterns;
        filters.push_back(type.FilterName + " (" + patterns + ")");
    }
    // Put in front only after the loop, because it needs the patterns of all the types listed.
    filters.insert(filters.begin(), "All formats (" + all + ")");
    return filters;
}

std::string UnknownImageTypeMessage(const std::string& fileName, bool forSaving) {
    std::vector<std::string> kinds;
    for (const TImageFileType& type : ImageFileTypes()) {
        if (!Handles(type, forSaving)) continue;
        std::string extensions;
        for (const std::string& ext : type.Extensions)
            extensions += (extensions.empty() ? "" : ", ") + ext;
        kinds.push_back(type.ShortName + " (" + extensions + ")");
    }
    std::string list;
    // Three kinds are joined as "A, B and C", two as "A and B".
    for (size_t i = 0; i < kinds.size(); ++i)
        list += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
    const std::string ext = LowerExtension(fileName);
    const std::string what = ext.empty() ? "a name without an extension" : "the extension " + ext;
    return forSaving ? "Cannot save " + fileName + ": " + what +
                           " is not an image type the program writes. It saves " + list +
                           " files; please add one of these extensions to the name."
                     : "Cannot open " + fileName + ": " + what +
                           " is not an image type the program reads. It opens " + list + " files.";
}

bool LoadImageFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                   TLoadNotes* notes) {
    image.reset();
    const TImageFileType* type = TypeOfFileName(fileName);
    if (!type || !type->Load) {
        ShowError(UnknownImageTypeMessage(fileName, false));
        return false;
    }
    // The same words for every format when the file cannot be opened at all.
    int error = 0;
    if (!CanReadFile(fileName, error)) {
        ShowError(ReadFailureMessage(fileName, error));
        return false;
    }
    TLoadNotes ignored;
    TLoadNotes& kept = notes ? *notes : ignored;
    // The caller may pass notes from an earlier read; without this, a codec that sets no profile
    // would leave the previous picture's profile in them.
    kept.IccProfile.clear();
    if (!type->Load(fileName, image, kept)) return false;
    // A profile that cannot describe the picture's colours is left out: the picture opens as
    // sRGB, with a note.
    if (!kept.IccProfile.empty()) {
        // Only these two results discard the profile; any other leaves it in the notes as the
        // codec stored it.
        const TProfileCheck check = CheckProfile(kept.IccProfile);
        if (check == TProfileCheck::Unparsable || check == TProfileCheck::NotRgb) {
            NoteProfileIgnored(fileName, check == TProfileCheck::NotRgb);
            kept.IccProfile.clear();
        }
    }
    return true;
}

bool SaveImageFileAs(const std::string& fileName, const TDIBImage& image,
                     TProgramConfiguration& config) {
    const TImageFileType* type = TypeOfFileName(fileName);
    // Catches an unknown extension as well as a type that can only be read.
    if (!type || !type->Save) {
        ShowError(UnknownImageTypeMessage(fileName, true));
        return false;
    }
    return type->Save(fileName, image, config);
}

// "/tmp/a.bmp" gives "/tmp/". For "/a.bmp" the parent is "/" already, so no second slash is added.
std::string FolderOf(const std::string& fileName) {
    std::string folder = std::filesystem::path(fileName).parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
