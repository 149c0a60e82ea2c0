#pragma once
#include <string>

// The words the program uses when a file cannot be read or written, the same for every format.

// The system's reason for an error number in lower case ("permission denied", "no space left on
// device"); `otherwise` when the number is 0.
std::string ErrorReason(int error, const std::string& otherwise);
// "Cannot write the file <name>: <reason>."
std::string WriteFailureMessage(const std::string& fileName, int error);
// "Cannot read the file <name>: <reason>."
std::string ReadFailureMessage(const std::string& fileName, int error);
// Opens the file for reading to find out whether that works; false (with the system's error
// number in `error`) when it does not, for example because its permissions forbid it.
bool CanReadFile(const std::string& fileName, int& error);
