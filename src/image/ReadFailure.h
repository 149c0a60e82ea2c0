#pragma once
#include <filesystem>
#include <string>

// The one message a reader shows for a file it cannot take: the file's name and the reason.
inline std::string CannotOpenMessage(const std::string& fileName, const std::string& reason) {
    return "The file " + std::filesystem::path(fileName).filename().string() +
           " cannot be opened: " + reason;
}
