/*
 * Tests folder names against a fixed set of roots, and walks a list of candidates in order until
 * one passes.
 */
#include "app/DialogFolder.h"

#include <filesystem>

namespace {
// The closing slash makes a prefix test cover whole names: "/proc" becomes "/proc/" and matches,
// "/process" becomes "/process/" and does not.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
} // namespace

bool IsSystemFolder(const std::string& folder) {
    std::error_code error;
    // Compare the real place, so that a link into /proc does not slip through.
    std::filesystem::path path = std::filesystem::weakly_canonical(folder, error);
    // Works on the text alone: "/tmp/../proc" still becomes "/proc".
    if (error) path = std::filesystem::path(folder).lexically_normal();
    const std::string text = WithSlash(path.string());
    for (const char* root : {"/proc/", "/sys/", "/dev/"})
        if (text.rfind(root, 0) == 0) return true;
    return false;
}

std::string DialogStartFolder(const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error) && !IsSystemFolder(candidate))
            return WithSlash(candidate);
    }
    return "/";
}
