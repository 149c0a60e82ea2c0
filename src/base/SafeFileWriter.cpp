#include "base/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates `<target>.tmp-XXXXXX` with a fresh random suffix. The file is created with mode 0666,
// so the kernel applies the umask just as it would to a new target; the umask itself is never
// read or changed (other threads may create files meanwhile). -1 when no name could be had.
int CreateTemporary(const std::string& target, std::string& path) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".tmp-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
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
    int fd = CreateTemporary(target_, tempPath_);
    if (fd < 0) {
        NoteError(errno);
        return;
    }
    // The replacement gets the permissions of the file it replaces, set before any byte is in it;
    // a new file keeps the ones it was created with.
    struct stat created;
    if (stat(target_.c_str(), &st) == 0)
        mode_ = st.st_mode & 07777;
    else if (fstat(fd, &created) == 0)
        mode_ = created.st_mode & 07777;
    if (fchmod(fd, mode_) != 0 || !(file_ = fdopen(fd, "wb"))) {
        NoteError(errno);
        close(fd);
        unlink(tempPath_.c_str());
        tempPath_.clear();
        file_ = nullptr;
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
    if (std::fclose(file_) != 0) {
        NoteError(errno);
        ok = false;
    }
    file_ = nullptr;
    // Opened again by name: a library given TempPath() may have put a new file there.
    int fd = open(tempPath_.c_str(), O_RDONLY);
    if (ok && !(fd >= 0 && fchmod(fd, mode_) == 0 && fsync(fd) == 0)) {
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
