#include "base/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Permissions a newly created file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
} // namespace

SafeFileWriter::SafeFileWriter(const std::string& target) : target_(target) {
    // A link to a file is followed, so that the file it names is replaced and the link stays.
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved)) target_ = resolved;
    }
    // An existing target that is not a plain file, or that the user may not write, is left alone.
    if (stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            NoteError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return;
        }
        if (access(target_.c_str(), W_OK) != 0) {
            NoteError(errno);
            return;
        }
    }
    std::string pattern = target_ + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        NoteError(errno);
        return;
    }
    tempPath_ = name.data();
    file_ = fdopen(fd, "wb");
    if (!file_) {
        NoteError(errno);
        close(fd);
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

SafeFileWriter::~SafeFileWriter() {
    if (!committed_) Abandon();
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size && std::fwrite(data, 1, size, file_) != size) {
        NoteError(errno);
        failed_ = true;
    }
    return !failed_;
}

bool SafeFileWriter::Commit() {
    if (!file_ || failed_ || committed_) {
        Abandon();
        return false;
    }
    errno = 0;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    if (!ok) NoteError(errno);
    struct stat st;
    mode_t mode = stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    if (std::fclose(file_) != 0) {
        NoteError(errno);
        ok = false;
    }
    file_ = nullptr;
    // Opened again by name: a library given TempPath() may have put a new file there.
    int fd = open(tempPath_.c_str(), O_RDONLY);
    if (ok && !(fd >= 0 && fchmod(fd, mode) == 0 && fsync(fd) == 0)) {
        NoteError(errno);
        ok = false;
    }
    if (fd >= 0) close(fd);
    if (ok && std::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        NoteError(errno);
        ok = false;
    }
    if (!ok) {
        Abandon();
        return false;
    }
    committed_ = true;
    tempPath_.clear();
    // Make the rename itself durable; a failure here no longer endangers either file.
    int dir = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void SafeFileWriter::Abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    failed_ = true;
}

void SafeFileWriter::NoteError(int error) {
    if (error_ == 0) error_ = error;
}
