#include "base/SafeFileWriter.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char kTempEnding[] = ".tintwise-part";
constexpr size_t kRandomLetters = 6;
// Long names are cut so that the temporary's name stays within the usual 255 bytes.
constexpr size_t kLongestKeptName = 200;

// The temporary files of this process's writers, so that a process ended by a signal can remove
// them. Files are made and registered under the same lock; once `closing`, none is made.
struct TTemporaries {
    std::mutex Mutex;
    std::set<std::string> Paths;
    bool Closing = false;
};
TTemporaries& Temporaries() {
    static TTemporaries* temporaries = new TTemporaries; // outlives every writer, never freed
    return *temporaries;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "." and the target's name (cut when long), then "." before the random letters.
std::string TemporaryStem(const std::string& target) {
    return "." + NameOf(target).substr(0, kLongestKeptName) + ".";
}

// Creates `.<name>.XXXXXX.tintwise-part` beside the target, with a fresh random suffix, and
// locks it. The file is created with mode 0666, so the kernel applies the umask just as it would
// to a new target; the umask itself is never read or changed (other threads may create files
// meanwhile). -1 when no name could be had.
int CreateTemporary(const std::string& target, std::string& path) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string stem = folder + TemporaryStem(target);
    TTemporaries& temporaries = Temporaries();
    std::lock_guard lock(temporaries.Mutex);
    if (temporaries.Closing) {
        errno = EINTR;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem;
        for (size_t i = 0; i < kRandomLetters; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        name += kTempEnding;
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held while the file is written: a later run tells a live temporary from a dead one.
            flock(fd, LOCK_EX | LOCK_NB);
            temporaries.Paths.insert(name);
            path = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Removes the temporary file and forgets it.
void RemoveTemporary(const std::string& path) {
    TTemporaries& temporaries = Temporaries();
    std::lock_guard lock(temporaries.Mutex);
    unlink(path.c_str());
    temporaries.Paths.erase(path);
}

void ForgetTemporary(const std::string& path) {
    TTemporaries& temporaries = Temporaries();
    std::lock_guard lock(temporaries.Mutex);
    temporaries.Paths.erase(path);
}

bool AllOf(const std::string& text, size_t from, size_t count, int (*test)(int)) {
    for (size_t i = from; i < from + count; ++i)
        if (!test((unsigned char)text[i])) return false;
    return true;
}

// A library given TempPath() may write its own temporary beside it first:
// `<temporary>.XXXXXX`. True for the temporary itself and for such a file of it.
bool IsTemporaryOrItsOwn(const std::string& name, const std::string& temporary) {
    if (name == temporary) return true;
    return name.size() == temporary.size() + 1 + kRandomLetters &&
           name.compare(0, temporary.size(), temporary) == 0 && name[temporary.size()] == '.' &&
           AllOf(name, temporary.size() + 1, kRandomLetters, isalnum);
}

// Every file in the folder that is a temporary (or a library's own file of one) of a target
// whose name, cut as TemporaryStem cuts it, is among `names`. One pass over the folder.
template <typename Found>
void ForEachTemporary(const std::string& folder, const std::set<std::string>& names, Found found) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const size_t tail = 1 + kRandomLetters + sizeof kTempEnding - 1; // ".XXXXXX.tintwise-part"
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 2 + tail || name[0] != '.') continue;
        // The temporary itself, or with a library's ".XXXXXX" after it.
        for (size_t extra : {size_t(0), 1 + kRandomLetters}) {
            if (name.size() < 2 + tail + extra) continue;
            const std::string temporary = name.substr(0, name.size() - extra);
            if (!SafeFileWriter::IsTemporaryName(temporary) ||
                !IsTemporaryOrItsOwn(name, temporary) ||
                !names.count(temporary.substr(1, temporary.size() - 1 - tail)))
                continue;
            found(folder + "/" + name);
            break;
        }
    }
    closedir(dir);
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
    lockFd_ = dup(fd);
    if (fchmod(fd, mode_) != 0 || !(file_ = fdopen(fd, "wb"))) {
        NoteError(errno);
        close(fd);
        RemoveTemporary(tempPath_);
        tempPath_.clear();
        file_ = nullptr;
        if (lockFd_ >= 0) close(lockFd_);
        lockFd_ = -1;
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
    ForgetTemporary(tempPath_);
    tempPath_.clear();
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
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
        RemoveTemporary(tempPath_);
        tempPath_.clear();
    }
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
    failed_ = true;
}

bool SafeFileWriter::IsTemporaryName(const std::string& name) {
    const size_t ending = sizeof kTempEnding - 1;
    // "." + at least one letter of the name + "." + the random letters + the ending.
    if (name.size() < 3 + kRandomLetters + ending || name[0] != '.') return false;
    if (name.compare(name.size() - ending, ending, kTempEnding) != 0) return false;
    const size_t random = name.size() - ending - kRandomLetters;
    return name[random - 1] == '.' && AllOf(name, random, kRandomLetters, isalnum);
}

int SafeFileWriter::RemoveStaleTemporaries(const std::string& target, std::time_t before) {
    return RemoveStaleTemporaries(FolderOf(target), {NameOf(target)}, before);
}

int SafeFileWriter::RemoveStaleTemporaries(const std::string& folder,
                                           const std::set<std::string>& names, std::time_t before) {
    std::set<std::string> cut;
    for (const std::string& name : names)
        cut.insert(name.substr(0, kLongestKeptName));
    int removed = 0;
    ForEachTemporary(folder, cut, [&](const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st;
        // A writer alive holds its lock; one that is starting has only just made its file.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < before &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    });
    return removed;
}

void SafeFileWriter::RemoveAllTemporariesForExit() {
    TTemporaries& temporaries = Temporaries();
    temporaries.Mutex.lock();
    temporaries.Closing = true;
    // Twice: a library still at work may meanwhile rename its own file onto the temporary.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass > 0) usleep(20000);
        for (const std::string& path : temporaries.Paths) {
            unlink(path.c_str());
            const std::string folder = FolderOf(path);
            const std::string name = NameOf(path);
            if (DIR* dir = opendir(folder.c_str())) {
                while (const dirent* entry = readdir(dir))
                    if (IsTemporaryOrItsOwn(entry->d_name, name))
                        unlink((folder + "/" + entry->d_name).c_str());
                closedir(dir);
            }
        }
    }
    temporaries.Paths.clear();
    temporaries.Mutex.unlock();
}

void SafeFileWriter::NoteError(int error) {
    if (error_ == 0) error_ = error;
}
