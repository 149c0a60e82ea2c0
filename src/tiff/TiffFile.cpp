/*
 * Reads input files and writes output files at explicit offsets. Output goes through a buffer to a
 * temporary file beside the target: Create opens it, Write and Append add at the end, WriteAt
 * changes bytes already written, and Commit renames it over the target. Until then an existing
 * target is untouched, and Discard removes the temporary file.
 */
#include "TiffFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tifflib {

bool TInputFile::Open(const char* name) {
    Close();
    if (!name) return false;
    fd_ = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st;
    // Opening a directory for reading succeeds, so it is refused here.
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        Close();
        return false;
    }
    position_ = 0;
    return true;
}

void TInputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

size_t TInputFile::Read(void* target, size_t count) {
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(target);
    while (done < count && fd_ >= 0) {
        // Offsets beyond what off_t holds cannot be in the file.
        if (position_ > uint64_t(INT64_MAX)) break;
        ssize_t n = ::pread(fd_, out + done, count - done, off_t(position_));
        if (n < 0 && errno == EINTR) continue;
        // End of file and errors both end the loop; the caller sees them only as a count smaller
        // than asked.
        if (n <= 0) break;
        done += size_t(n);
        position_ += uint64_t(n);
    }
    return done;
}

bool TOutputFile::Create(const char* name) {
    Discard();
    if (!name || !*name) return false;
    target_ = name;
    // A target that exists but may not be written stays as it is.
    if (::access(name, F_OK) == 0 && ::access(name, W_OK) != 0) return false;
    // The temporary file lies in the target's directory because rename works only within one file
    // system.
    temporary_ = target_ + ".XXXXXX";
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    // mkstemp makes the file private; give it the permissions a newly created file would get.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    position_ = 0;
    pending_ = 0;
    buffer_.reset(new uint8_t[kBufferSize]);
    return true;
}

bool TOutputFile::Write(const void* source, size_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    if (pending_ + count > kBufferSize && !Flush()) return false;
    // Blocks of buffer size or more skip the buffer, which the flush above has emptied, so the
    // bytes stay in order.
    if (count >= kBufferSize) {
        if (!WriteOut(position_, in, count)) return false;
        position_ += count;
        return true;
    }
    std::memcpy(buffer_.get() + pending_, in, count);
    pending_ += count;
    return true;
}

uint8_t* TOutputFile::Append(size_t count) {
    if (pending_ + count > kBufferSize && !Flush()) return nullptr;
    // The caller fills this room itself, and before any call that may flush, or stale bytes reach
    // the file. count must not exceed kBufferSize.
    uint8_t* room = buffer_.get() + pending_;
    pending_ += count;
    return room;
}

bool TOutputFile::Flush() {
    if (pending_ == 0) return true;
    bool ok = WriteOut(position_, buffer_.get(), pending_);
    position_ += pending_;
    pending_ = 0;
    return ok;
}

bool TOutputFile::WriteAt(uint64_t offset, const void* source, size_t count) {
    // Flushing first keeps buffered bytes from overwriting the change later.
    return Flush() && WriteOut(offset, source, count);
}

bool TOutputFile::WriteOut(uint64_t offset, const void* source, size_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    size_t done = 0;
    while (done < count) {
        if (fd_ < 0) return false;
        ssize_t n = ::pwrite(fd_, in + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool TOutputFile::Commit() {
    if (fd_ < 0) return false;
    bool ok = Flush();
    // close runs even after a failed flush, and its own error counts, as it can report a late
    // write failure.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) ok = ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temporary_.c_str());
    temporary_.clear();
    return ok;
}

void TOutputFile::Discard() {
    pending_ = 0;
    buffer_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

} // namespace tifflib
