#pragma once
#include "base/Configuration.h"
#include "image/DIBImage.h"

#include <memory>
#include <string>

// The image file formats, chosen by the lower-cased extension of the file name alone.
enum class TImageFormat { Unknown, Bmp, Jpeg, Tiff };

// ".bmp", ".jpg" and ".tif" in any case; everything else (".jpeg", ".tiff" included) is Unknown.
TImageFormat FormatOfFileName(const std::string& fileName);

// Reads an image with the codec of its extension; the codec shows its own message on failure.
// An unknown extension reads nothing, says nothing and gives false.
bool LoadImageFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image);
// Writes an image with the codec of its extension (JPEG asks for the quality and keeps it in the
// configuration). An unknown extension writes nothing, says nothing and gives false.
bool SaveImageFileAs(const std::string& fileName, const TDIBImage& image,
                     TProgramConfiguration& config);
// The folder part of a file name, ending with '/'.
std::string FolderOf(const std::string& fileName);
