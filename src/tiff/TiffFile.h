#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tifflib {

// A file read from a position that the reader moves: reads past the end come back short.
class TInputFile {
  public:
    TInputFile() = default;
    ~TInputFile() { Close(); }
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    bool Open(const char* name); // false when the file cannot be opened for reading
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    void Seek(uint64_t offset) { position_ = offset; }
    uint64_t Position() const { return position_; }
    // Reads up to count bytes at the position and advances it; fewer at the end of the file or
    // on a device error.
    size_t Read(void* target, size_t count);

  private:
    int fd_ = -1;
    uint64_t position_ = 0;
};

// A file being written: bytes go to a temporary file beside the target, which replaces the target
// only on Commit; Discard (or destruction) removes it, so a failed write leaves nothing behind.
// Appended bytes are gathered in a buffer of 1 MiB so that small strips cost few system calls.
class TOutputFile {
  public:
    TOutputFile() = default;
    ~TOutputFile() { Discard(); }
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    bool Create(const char* name); // false when the target cannot be written
    bool IsOpen() const { return fd_ >= 0; }
    // Appends all bytes; false on a short write.
    bool Write(const void* source, size_t count);
    // Room for count more bytes (at most 1 MiB) at the end of the buffer, for a caller that makes
    // them in place instead of copying them in; null on a short write.
    uint8_t* Append(size_t count);
    // Overwrites bytes at an offset without moving the append position.
    bool WriteAt(uint64_t offset, const void* source, size_t count);
    uint64_t Position() const { return position_ + pending_; }
    // Closes the file and moves it over the target; false (and nothing left) when that fails.
    bool Commit();
    void Discard();

  private:
    static constexpr size_t kBufferSize = size_t(1) << 20;
    bool Flush();
    bool WriteOut(uint64_t offset, const void* source, size_t count);

    std::unique_ptr<uint8_t[]> buffer_;
    size_t pending_ = 0; // appended bytes in the buffer, not yet in the file
    int fd_ = -1;
    uint64_t position_ = 0;
    std::string target_;
    std::string temporary_;
};

} // namespace tifflib
