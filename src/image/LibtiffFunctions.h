#pragma once
#include <tiffio.h>

// Debian's libtiff, loaded the first time a file needs it, not at start: the program's own TIFF
// library reads and writes the common files, and libtiff with the codecs it brings along would
// otherwise be loaded before the first window. It stays loaded once it is. One table serves the
// fall-back reader and the writers that need tags the program's library has no place for.
struct TLibtiff {
    decltype(&TIFFClientOpenExt) ClientOpenExt = nullptr;
    decltype(&TIFFClose) Close = nullptr;
    decltype(&TIFFGetField) GetField = nullptr;
    decltype(&TIFFGetFieldDefaulted) GetFieldDefaulted = nullptr;
    decltype(&TIFFGetStrileByteCount) GetStrileByteCount = nullptr;
    decltype(&TIFFIsTiled) IsTiled = nullptr;
    decltype(&TIFFNumberOfStrips) NumberOfStrips = nullptr;
    decltype(&TIFFNumberOfTiles) NumberOfTiles = nullptr;
    decltype(&TIFFOpen) Open = nullptr;
    decltype(&TIFFOpenOptionsAlloc) OpenOptionsAlloc = nullptr;
    decltype(&TIFFOpenOptionsFree) OpenOptionsFree = nullptr;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) OpenOptionsSetErrorHandlerExtR = nullptr;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) OpenOptionsSetMaxSingleMemAlloc = nullptr;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) OpenOptionsSetWarningHandlerExtR = nullptr;
    decltype(&TIFFRGBAImageBegin) RGBAImageBegin = nullptr;
    decltype(&TIFFRGBAImageEnd) RGBAImageEnd = nullptr;
    decltype(&TIFFRGBAImageGet) RGBAImageGet = nullptr;
    decltype(&TIFFRGBAImageOK) RGBAImageOK = nullptr;
    decltype(&TIFFReadEncodedStrip) ReadEncodedStrip = nullptr;
    decltype(&TIFFReadScanline) ReadScanline = nullptr;
    decltype(&TIFFScanlineSize64) ScanlineSize64 = nullptr;
    decltype(&TIFFSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&TIFFSetField) SetField = nullptr;
    decltype(&TIFFSetWarningHandler) SetWarningHandler = nullptr;
    decltype(&TIFFStripSize) StripSize = nullptr;
    decltype(&TIFFWriteEncodedStrip) WriteEncodedStrip = nullptr;
    decltype(&TIFFWriteScanline) WriteScanline = nullptr;
    bool Loaded = false; // every function above was found
};

// The table; `Loaded` false when libtiff (libtiff.so.6) is not installed.
const TLibtiff& Libtiff();
