#pragma once
#include "base/ByteStream.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <string>

// Replaces a file only when every byte of the new content was written. The content goes to a
// hidden temporary file `.<name>.XXXXXX.tintwise-part` in the target's folder, locked (flock)
// for as long as the writer holds it; Commit flushes it to disk and renames it over the target.
// Without a successful Commit the temporary file is removed and the target is left as it was.
//
//     SafeFileWriter out(fileName);
//     if (!out.IsOpen()) return -1;           // folder missing or not writable
//     out.Write(bytes, size);                 // or hand out.File() to a stdio-based library
//     if (!out.Commit()) return -1;
class SafeFileWriter final : public ByteWriter {
  public:
    explicit SafeFileWriter(const std::string& target);
    ~SafeFileWriter() override;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The temporary file could be created (and an existing target is a file the user may write).
    bool IsOpen() const { return file_ != nullptr; }
    // False once any write failed (or the file is not open); the failure sticks.
    bool Write(const void* data, size_t size) override;
    bool Failed() const { return failed_ || !file_; }
    // The system's error number of the first failure (EACCES, ENOSPC, EROFS...), 0 when unknown.
    int Error() const { return error_; }

    // The temporary file as a stdio stream, for libraries that write through one; null when not
    // open. Errors on it are noticed by Commit.
    std::FILE* File() const { return file_; }
    // The temporary file's path, for libraries that insist on writing a file by name (write it
    // there, then Commit).
    const std::string& TempPath() const { return tempPath_; }
    const std::string& Target() const { return target_; }

    // Flushes, syncs and closes the temporary file, gives it the permissions of the file it
    // replaces (or the usual ones for a new file) and renames it over the target. False on any
    // failure, earlier writes included; the target is then untouched and the temporary removed.
    bool Commit();
    // Gives up: removes the temporary file. Also what the destructor does without Commit.
    void Abandon();

    // Whether a file name (without folder) is one of the writer's temporary files for any target.
    static bool IsTemporaryName(const std::string& name);
    // Removes the temporary files a writer for `target` left behind when its process was killed:
    // those last changed before `before` that no writer holds (locks). Returns how many went.
    static int RemoveStaleTemporaries(const std::string& target, std::time_t before);
    // The same for many targets in one folder (their names without folder), in one pass.
    static int RemoveStaleTemporaries(const std::string& folder, const std::set<std::string>& names,
                                      std::time_t before);
    // For a process that is being ended by a signal: removes every temporary file of the
    // process's writers and keeps any writer from making a new one; the caller then exits. Takes
    // a lock, so it is called from an ordinary thread (one that waits for the signal), never from
    // a signal handler.
    static void RemoveAllTemporariesForExit();

  private:
    std::string target_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    int lockFd_ = -1;      // holds the temporary's lock until it is renamed or removed
    unsigned mode_ = 0600; // permissions the file gets on Commit
    bool failed_ = false;
    bool committed_ = false;
    int error_ = 0;
    void NoteError(int error);
};
