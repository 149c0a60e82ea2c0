/*
 * Turns single bytes into little-endian integers and back, and supplies the memory and file access
 * beneath. The typed reads go through Read to the concrete reader's ReadSome, which advances
 * position_, whereas ReadAt takes its own offset and leaves position_ alone.
 */
#include "base/ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool ByteReader::ReadU16(uint16_t& value) {
    uint8_t b[2];
    if (!Read(b, 2)) return false;
    value = uint16_t(b[0] | b[1] << 8);
    return true;
}

bool ByteReader::ReadU32(uint32_t& value) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    // Each byte is widened to unsigned before shifting, since a promoted int shifted by 24 could
    // reach the sign bit. Bytes 78 56 34 12 (hex) give 0x12345678.
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ByteReader::ReadI32(int32_t& value) {
    uint32_t u;
    if (!ReadU32(u)) return false;
    value = int32_t(u);
    return true;
}

size_t MemoryReader::ReadSome(void* data, size_t size) {
    // Seek and this method keep position_ within the span, so the subtraction cannot wrap; at the
    // end n is 0.
    size_t n = std::min(size, bytes_.size() - position_);
    if (n) std::memcpy(data, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

bool MemoryReader::ReadAt(void* data, size_t size, uint64_t position) const {
    // Compared by subtraction because position + size could overflow. With 10 bytes, position 8
    // and size 3 fail, as 3 > 2.
    if (position > bytes_.size() || size > bytes_.size() - position) return false;
    if (size) std::memcpy(data, bytes_.data() + position, size);
    return true;
}

bool MemoryReader::Seek(uint64_t position) {
    if (position > bytes_.size()) return false;
    position_ = size_t(position);
    return true;
}

FileReader::~FileReader() {
    if (file_) std::fclose(file_);
}

bool FileReader::Open(const std::string& fileName) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(fileName.c_str(), "rb");
    // Reset before the checks, so a failed Open leaves an empty reader.
    position_ = size_ = 0;
    if (!file_) return false;
    struct stat st;
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    // Taken once; Seek and ReadAt measure against this value even if the file changes later.
    size_ = uint64_t(st.st_size);
    return true;
}

size_t FileReader::ReadSome(void* data, size_t size) {
    if (!file_) return 0;
    size_t n = std::fread(data, 1, size, file_);
    position_ += n;
    return n;
}

bool FileReader::ReadAt(void* data, size_t size, uint64_t position) const {
    if (!file_ || position > size_ || size > size_ - position) return false;
    // Straight from the file descriptor, past the stream's buffer.
    const int fd = fileno(file_);
    auto* to = static_cast<uint8_t*>(data);
    while (size > 0) {
        // pread leaves the descriptor's own offset untouched and may deliver fewer bytes than
        // asked, hence the loop.
        const ssize_t n = pread(fd, to, size, off_t(position));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size recorded by Open.
        if (n <= 0) return false;
        to += n, size -= size_t(n), position += uint64_t(n);
    }
    return true;
}

bool FileReader::Seek(uint64_t position) {
    // The end itself is a valid target, and position_ changes only once the stream has moved.
    if (!file_ || position > size_ || fseeko(file_, off_t(position), SEEK_SET) != 0) return false;
    position_ = position;
    return true;
}

bool ByteWriter::WriteU16(uint16_t value) {
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    return Write(b, 2);
}

bool ByteWriter::WriteU32(uint32_t value) {
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                    uint8_t(value >> 24)};
    return Write(b, 4);
}

bool MemoryWriter::Write(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + size);
    return true;
}
