/*
 * Words file errors for the user, with ErrorReason supplying the cause for both messages, and
 * probes whether a file opens for reading. The number CanReadFile returns suits
 * ReadFailureMessage.
 */
#include "base/FileMessages.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::string ErrorReason(int error, const std::string& otherwise) {
    std::string reason = error ? std::strerror(error) : otherwise;
    // The reason follows a colon, so its capital is dropped; the cast avoids passing tolower a
    // negative char.
    if (!reason.empty()) reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

std::string WriteFailureMessage(const std::string& fileName, int error) {
    return "Cannot write the file " + fileName + ": " +
           ErrorReason(error, "the data could not be written") + ".";
}

std::string ReadFailureMessage(const std::string& fileName, int error) {
    return "Cannot read the file " + fileName + ": " +
           ErrorReason(error, "the data could not be read") + ".";
}

bool CanReadFile(const std::string& fileName, int& error) {
    // Non-blocking, so that a named pipe or device does not hang the program here.
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved before another call can overwrite errno.
        error = errno;
        return false;
    }
    close(fd);
    error = 0;
    return true;
}
