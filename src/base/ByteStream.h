#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// Sequential little-endian reading over bytes, from memory or from a file. Every reader of a file
// format takes one of these, so the same parsing serves a file, the clipboard and a fuzz harness.
// Readers check a length against Remaining() before they allocate for it.
class ByteReader {
  public:
    virtual ~ByteReader() = default;
    // Copies up to `size` bytes to `data`; returns how many were copied (fewer only at the end).
    virtual size_t ReadSome(void* data, size_t size) = 0;
    virtual uint64_t Position() const = 0;
    virtual uint64_t Size() const = 0;
    // False, leaving the position unchanged, when `position` lies beyond the end.
    virtual bool Seek(uint64_t position) = 0;

    // Exactly `size` bytes from `position`, or false; the reading position is not used or moved,
    // so several threads may read disjoint parts of one large block at once.
    virtual bool ReadAt(void* data, size_t size, uint64_t position) const = 0;

    uint64_t Remaining() const { return Size() > Position() ? Size() - Position() : 0; }
    // Exactly `size` bytes, or false (the position is then unspecified).
    bool Read(void* data, size_t size) { return ReadSome(data, size) == size; }
    bool Skip(uint64_t count) { return count <= Remaining() && Seek(Position() + count); }
    bool ReadU8(uint8_t& value) { return Read(&value, 1); }
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
};

// Reads from bytes the caller keeps alive.
class MemoryReader final : public ByteReader {
  public:
    explicit MemoryReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t ReadSome(void* data, size_t size) override;
    uint64_t Position() const override { return position_; }
    uint64_t Size() const override { return bytes_.size(); }
    bool Seek(uint64_t position) override;
    std::span<const uint8_t> Bytes() const { return bytes_; }
    bool ReadAt(void* data, size_t size, uint64_t position) const override;

  private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// Reads a file opened with Open; closes it on destruction.
class FileReader final : public ByteReader {
  public:
    FileReader() = default;
    ~FileReader() override;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False when the file cannot be opened for reading or is not a regular file.
    bool Open(const std::string& fileName);
    size_t ReadSome(void* data, size_t size) override;
    uint64_t Position() const override { return position_; }
    uint64_t Size() const override { return size_; }
    bool Seek(uint64_t position) override;
    bool ReadAt(void* data, size_t size, uint64_t position) const override;

  private:
    std::FILE* file_ = nullptr;
    uint64_t position_ = 0;
    uint64_t size_ = 0;
};

// Sequential little-endian writing. A failed write makes every later one fail too, so a writer
// can check once at the end.
class ByteWriter {
  public:
    virtual ~ByteWriter() = default;
    // Writes all `size` bytes or returns false.
    virtual bool Write(const void* data, size_t size) = 0;

    bool WriteU8(uint8_t value) { return Write(&value, 1); }
    bool WriteU16(uint16_t value);
    bool WriteU32(uint32_t value);
    bool WriteI32(int32_t value) { return WriteU32(uint32_t(value)); }
};

// Collects the bytes in memory.
class MemoryWriter final : public ByteWriter {
  public:
    std::vector<uint8_t> Bytes;
    bool Write(const void* data, size_t size) override;
};
