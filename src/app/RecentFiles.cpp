/*
 * Keeps a newest-first list of paths with no state between calls: the list functions take a list
 * and return the result. Loading passes the file's text to the parser, which applies the same path
 * test as adding. Menu labels are worked out from the full paths and never stored.
 */
#include "app/RecentFiles.h"

#include "base/SafeFileWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
bool Usable(const std::string& name) {
    return !name.empty() && name.front() == '/' && name.find_first_of("\r\n") == std::string::npos;
}

// The path's last `count` parts ("b/cast.jpg" for 2), or the whole path when it has no more.
std::string LastParts(const std::string& path, size_t count) {
    // Steps back one slash per part. For "/a/b/cast.jpg", 3 stops at the leading slash and gives
    // "a/b/cast.jpg"; 4 asks for more than there is, so the whole path comes back.
    size_t at = path.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t slash = at == 0 ? std::string::npos : path.rfind('/', at - 1);
        if (slash == std::string::npos || (slash == 0 && i + 1 < count)) return path;
        at = slash;
    }
    return path.substr(at + 1);
}
} // namespace

std::vector<std::string> RecentFileLabels(const std::vector<std::string>& list) {
    std::vector<std::string> labels;
    for (const std::string& path : list) {
        const std::string name = LastParts(path, 1);
        // One more folder at a time until no other file of that name ends the same way.
        size_t count = 1;
        std::string label = name;
        auto clash = [&](const std::string& shown) {
            for (const std::string& other : list)
                if (other != path && LastParts(other, 1) == name &&
                    LastParts(other, count) == shown)
                    return true;
            return false;
        };
        // Ends at the latest when the count exceeds the parts, because LastParts then returns the
        // path itself. The lambda holds the count by reference, so the others are cut to the same
        // length.
        while (clash(label) && label != path)
            label = LastParts(path, ++count);
        // Once all parts are used only the leading slash is missing: "a/x.jpg" from "/a/x.jpg"
        // shows as the full path, without an ellipsis.
        const bool whole = label == path || "/" + label == path;
        labels.push_back(count == 1 ? label : whole ? path : "…/" + label);
    }
    return labels;
}

std::vector<std::string> AddRecentFile(std::vector<std::string> list, const std::string& fileName) {
    if (!Usable(fileName)) return list;
    // Removing first lets a file already in a full list move up without pushing out the oldest.
    list = RemoveRecentFile(std::move(list), fileName);
    list.insert(list.begin(), fileName);
    if (list.size() > kRecentFileCount) list.resize(kRecentFileCount);
    return list;
}

std::vector<std::string> RemoveRecentFile(std::vector<std::string> list,
                                          const std::string& fileName) {
    list.erase(std::remove(list.begin(), list.end(), fileName), list.end());
    return list;
}

std::vector<std::string> ParseRecentFiles(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    std::string line;
    while (list.size() < kRecentFileCount && std::getline(in, line)) {
        // This comes before the test, since Usable rejects a line holding a carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Usable(line) && std::find(list.begin(), list.end(), line) == list.end())
            list.push_back(line);
    }
    return list;
}

std::string FormatRecentFiles(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& name : list)
        text += name + "\n";
    return text;
}

std::vector<std::string> LoadRecentFiles(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // A few kilobytes hold ten names; more is not a list of ours.
    std::string text(64 * 1024, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A shorter file ends the read early; cutting to gcount keeps the zero padding out of the
    // parser.
    text.resize(size_t(in.gcount()));
    return ParseRecentFiles(text);
}

bool SaveRecentFiles(const std::string& path, const std::vector<std::string>& list) {
    const std::string text = FormatRecentFiles(list);
    SafeFileWriter out(path);
    if (!out.IsOpen() || !out.Write(text.data(), text.size())) return false;
    return out.Commit();
}

// Without a slash the result is a bare relative name.
std::string RecentFilesPathBeside(const std::string& configurationFile) {
    const size_t slash = configurationFile.rfind('/');
    return (slash == std::string::npos ? std::string() : configurationFile.substr(0, slash + 1)) +
           "RecentFiles.txt";
}
