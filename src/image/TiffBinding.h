#pragma once
#include "image/DIBImage.h"

#include <memory>
#include <string>

// The program's side of the TIFF library: it is loaded from the program folder by its full path
// for each read or write and released afterwards.

// File name of the library, as the messages name it.
inline constexpr const char* kTiffLibraryName = "libtintwise-tiff.so";
// Full path of the library; ProgramFolder() + kTiffLibraryName unless set.
std::string TiffLibraryPath();
void SetTiffLibraryPath(const std::string& path);

// Reads a 24-bit TIFF file into a new image with progress; one message and false on failure,
// silence when the user cancelled.
bool LoadTiff(const std::string& fileName, std::unique_ptr<TDIBImage>& image);
// Writes the image uncompressed with progress. The file is replaced only when the whole image was
// written; a failed or cancelled write leaves an existing file as it was.
bool SaveTiff(const std::string& fileName, const TDIBImage& image);
// Shows the message of a library result code (nothing for codes without one).
void TiffError(int code);
