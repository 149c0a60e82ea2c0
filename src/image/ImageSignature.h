#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The kind of picture the first bytes of a file announce ("PNG", "JPEG", "GIF", "BMP", "TIFF",
// "MNG", "WebP"), or "" when they announce none of these.
inline std::string ImageKindOfContent(const uint8_t* data, size_t size) {
    auto starts = [&](const char* magic, size_t length, size_t at = 0) {
        return size >= at + length && std::memcmp(data + at, magic, length) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return "PNG";
    if (starts("\x8aMNG\r\n\x1a\n", 8)) return "MNG";
    if (starts("\xff\xd8\xff", 3)) return "JPEG";
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "GIF";
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return "TIFF";
    if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return "WebP";
    if (starts("BM", 2)) return "BMP";
    return "";
}

// The reason for a file whose content is not the kind its extension names: "its name says PNG,
// but it holds a JPEG picture.", or "it is not a PNG file." when the content is no known kind.
inline std::string WrongContentReason(const std::string& named, const uint8_t* data, size_t size) {
    const std::string found = ImageKindOfContent(data, size);
    if (found.empty()) return "it is not a " + named + " file.";
    return "its name says " + named + ", but it holds a" + (found == "MNG" ? "n " : " ") + found +
           " picture.";
}
