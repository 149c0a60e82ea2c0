#pragma once
#include <cstdlib>
#include <string>

// Folders the tests need, fixed when the tests are built (an environment variable of the same
// name overrides them).
inline std::string TestDataDir() {
    const char* dir = std::getenv("TINTWISE_TEST_DATA");
    return dir ? dir : TINTWISE_TEST_DATA_DIR;
}
// The build's bin folder: the program, libtintwise-tiff.so and the test programs.
inline std::string TestBinDir() {
    const char* dir = std::getenv("TINTWISE_BIN_DIR");
    return dir ? dir : TINTWISE_TEST_BIN_DIR;
}
