#include "image/ImageFiles.h"

#include "image/BmpFile.h"
#include "image/ImageFormats.h"
#include "image/JpegFile.h"
#include "image/TiffBinding.h"

#include <algorithm>
#include <filesystem>

TImageFormat FormatOfFileName(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".bmp") return TImageFormat::Bmp;
    if (ext == ".jpg") return TImageFormat::Jpeg;
    if (ext == ".tif") return TImageFormat::Tiff;
    return TImageFormat::Unknown;
}

bool LoadImageFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    switch (FormatOfFileName(fileName)) {
    case TImageFormat::Bmp:
        return LoadBitmap(fileName, image);
    case TImageFormat::Jpeg:
        return LoadJpeg(fileName, image);
    case TImageFormat::Tiff:
        return LoadTiff(fileName, image);

    default:
        // Formats the program registered (PNG, WebP).
        if (const TExtraImageFormat* extra = ExtraFormatOfFileName(fileName); extra && extra->Load)
            return extra->Load(fileName, image);
        return false;
    }
}

bool SaveImageFileAs(const std::string& fileName, const TDIBImage& image,
                     TProgramConfiguration& config) {
    switch (FormatOfFileName(fileName)) {
    case TImageFormat::Bmp:
        return SaveBitmap(fileName, image);
    case TImageFormat::Jpeg:
        return SaveJpeg(fileName, image, config.JpegQuality);
    case TImageFormat::Tiff:
        return SaveTiff(fileName, image);

    default:
        if (const TExtraImageFormat* extra = ExtraFormatOfFileName(fileName); extra && extra->Save)
            return extra->Save(fileName, image);
        return false;
    }
}

std::string FolderOf(const std::string& fileName) {
    std::string folder = std::filesystem::path(fileName).parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
