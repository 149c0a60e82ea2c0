#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// The one message a reader shows for a file it cannot take: the file's name and the reason.
inline std::string CannotOpenMessage(const std::string& fileName, const std::string& reason) {
    return "The file " + std::filesystem::path(fileName).filename().string() +
           " cannot be opened: " + reason;
}

// The reason for a picture beyond what the program holds: "the picture is too large: 100000 ×
// 100000 pixels."
inline std::string TooLargeReason(int64_t width, int64_t height) {
    return "the picture is too large: " + std::to_string(width) + " × " + std::to_string(height) +
           " pixels.";
}
