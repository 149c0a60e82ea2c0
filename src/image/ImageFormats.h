#pragma once
#include "image/DIBImage.h"

#include <memory>
#include <string>
#include <vector>

// Formats the program adds beyond the core's own codecs (PNG and WebP through Qt's image reader,
// registered at start by the program). The core picks them by extension like its own ones and
// lists them in the file dialogs' filters.
struct TExtraImageFormat {
    std::string Name;                    // as the filter shows it: "PNG"
    std::vector<std::string> Extensions; // lower case with the dot: ".png"
    // Reads a 24-bit image; shows its own message naming the file on failure.
    bool (*Load)(const std::string& fileName, std::unique_ptr<TDIBImage>& image) = nullptr;
    // Writes through the safe writer; shows its own message on failure. Null: not for saving.
    bool (*Save)(const std::string& fileName, const TDIBImage& image) = nullptr;
};

// Adds a format; a later format with the same name replaces the earlier one.
void RegisterImageFormat(const TExtraImageFormat& format);
// The registered format for the file's extension (any case), or null.
const TExtraImageFormat* ExtraFormatOfFileName(const std::string& fileName);

// The dialogs' filters ("Name (*.a)|*.a|..."): the program's own filter with the registered
// formats added to its first line ("All formats") and as lines of their own at the end, so the
// indices of the existing lines stay. The save filter adds only the formats that can be saved.
std::string OpenImageFilter();
std::string SaveImageFilter();
