/*
 * Finds the folder the executable runs from and decides whether written files go beside it or into
 * a per-user folder. DataFolder takes the path from ProgramFolder, asks ProgramFolderTakesFiles
 * about it and lets DataFolderFor choose. Nothing is cached, so each call looks at the file system
 * again and may create the per-user folder.
 */
#include "base/ProgramFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Creates every missing folder on the path; true when the folder exists afterwards.
bool MakeFolders(const std::string& folder) {
    // Starting at 1 passes over a leading '/': "/a/b" makes "/a", then "/a/b". A part that already
    // exists gives EEXIST and the walk goes on.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            std::string part = folder.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // mkdir reports EEXIST for a plain file of that name too, so only this check proves a folder.
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error, so a result that fills the buffer is not used.
    if (n > 0 && size_t(n) < buffer.size()) {
        std::string path(buffer.data(), size_t(n));
        size_t slash = path.rfind('/');
        if (slash != std::string::npos) return path.substr(0, slash + 1);
    }
    if (getcwd(buffer.data(), buffer.size())) return WithSlash(buffer.data());
    return "./";
}

std::string DataFolderFor(const std::string& programFolder, bool programFolderWritable) {
    if (programFolderWritable) return WithSlash(programFolder);
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    std::string folder = WithSlash(base) + "Tintwise/";
    MakeFolders(folder.substr(0, folder.size() - 1));
    return folder;
}

bool ProgramFolderTakesFiles(const std::string& programFolder) {
    const std::string folder = WithSlash(programFolder);
    // An installed program (its folder carries the package's "installed" note) never writes
    // beside itself, not even when root runs it.
    if (access((folder + "installed").c_str(), F_OK) == 0) return false;
    return access(folder.c_str(), W_OK) == 0;
}

std::string DataFolder() {
    std::string program = ProgramFolder();
    return DataFolderFor(program, ProgramFolderTakesFiles(program));
}

std::string ConfigurationFilePath() {
    return DataFolder() + "Tintwise.cfg";
}
