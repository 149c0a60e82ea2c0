/* The public interface of libtintwise-tiff.so: reads TIFF files into bottom-up DIBs and writes
 * DIBs as TIFF files. The program loads the library with dlopen and looks up the three functions
 * by name; this header gives their types. Plain C so that either language can include it.
 *
 * The library is not reentrant: it holds one read job and one write job (a pending piecewise read
 * and an open multi-part write may coexist). Callers own every buffer. */
#ifndef TINTWISE_TIFF_LIBRARY_H
#define TINTWISE_TIFF_LIBRARY_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define TINTWISE_TIFF_API __attribute__((visibility("default")))

/* Exchanged in both directions: 20 bytes, packed, little-endian. */
#pragma pack(push, 1)
typedef struct TTIFFImageInfo {
    uint8_t Separated;    /* 1 for a CMYK (separated) image, else 0 */
    uint8_t Reserved;     /* not used */
    uint16_t DotRange[8]; /* four (low, high) pairs, one per ink; (0, 255) by default */
    uint16_t Predictor;   /* 1 none, 2 horizontal differencing */
} TTIFFImageInfo;
#pragma pack(pop)

/* The 40-byte DIB header the library fills or reads; for 1-, 4- and 8-bit images it is followed
 * by the palette, one (blue, green, red, 0) quad per entry. Same layout as a BMP file's. */
#pragma pack(push, 1)
typedef struct TTIFFBitmapHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; /* positive: rows bottom-up */
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} TTIFFBitmapHeader;
#pragma pack(pop)

/* Progress: Fraction done in 0..1; return false to cancel (the call then returns tiffCancelled). */
typedef bool (*TTIFFProgress)(float Fraction);

/* Result codes of both calls. */
enum {
    tiffOk = 0,            /* success; also a call with a null Header */
    tiffTagError = 1,      /* inconsistent tags, a zero where one is needed, a second strip table */
    tiffShortTransfer = 2, /* a read or write moved fewer bytes than asked */
    tiffOutOfMemory = 3,   /* out of memory, or an image too large for a 32-bit buffer size */
    tiffUnsupportedImage = 4, /* well-formed but unsupported kind, depth, strip count, palette */
    tiffInvalidValue = 5,     /* invalid or unsupported value, missing required tag */
    tiffStripsEnd = 6,        /* the strips end before the image is complete */
    tiffLzwData = 7,          /* damaged LZW data (not produced by this library) */
    tiffCannotOpen = 10,      /* the file cannot be opened (read) or created (write) */
    tiffBadReduction = 11,    /* Reduction outside 1..1000 */
    tiffOutOfSequence =
        12,               /* a new read while a piecewise read is pending, or mode 3 without one */
    tiffBadReadMode = 13, /* read mode above 4, or Reduction other than 1 where only 1 works */
    tiffBufferTooSmall = 14,     /* the pixel buffer is too small, or its size is negative */
    tiffPartMismatch = 15,       /* a further part differs in width, bit depth or resolution */
    tiffBadWriteMode = 16,       /* write mode other than 0, 1, 100, 101, or a compression change */
    tiffCcittT4 = 17,            /* TIFF compression 3 */
    tiffCcittT6 = 18,            /* TIFF compression 4 */
    tiffPredictorReduction = 19, /* predictor 2 with a Reduction other than 1 */
    tiffLzwNotSupported = 20,    /* LZW compression in a file being read */
    tiffCancelled = 30,          /* the progress callback answered false */
    tiffMoreToCome = 100         /* a piecewise read or multi-part write is pending */
};

/* Read modes. */
enum {
    tiffReadQuery = 0,      /* tags only: fills Info and Header, stores the buffer size */
    tiffReadImage = 1,      /* whole image, or pieces from the top when the buffer is smaller */
    tiffReadFromBottom = 2, /* whole image, or pieces from the bottom when the buffer is smaller */
    tiffReadContinue = 3,   /* next piece of a pending read */
    tiffReadWindow = 4      /* only the rectangle set by SetTIFFWindow */
};

/* Write modes. */
enum {
    tiffStorePlain = 0, /* one call, or the last part after tiffStorePlainPart */
    tiffStoreLzw = 1,   /* one call, or the last part after tiffStoreLzwPart */
    tiffStorePlainPart = 100,
    tiffStoreLzwPart = 101
};

/* Reads the first image of FileName. Reduction 1..1000 keeps every n-th column and row. BufferSize
 * receives the pixel-buffer size in mode 0 and gives the size of Bits otherwise. Header receives
 * the DIB header (and the palette in modes 1 to 4), Bits the rows of this call, bottom row first.
 * Progress may be null. Returns a result code. */
TINTWISE_TIFF_API int32_t ReadTIFF(const char* FileName, uint8_t Mode, int32_t Reduction,
                                   int32_t* BufferSize, TTIFFImageInfo* Info, void* Header,
                                   void* Bits, TTIFFProgress Progress);

/* Writes the bottom-up DIB Header/Bits (1-, 4-, 8-bit palette, 24-bit RGB or 32-bit CMYK) as a
 * little-endian TIFF, in one call (modes 0, 1) or several (100 or 101, closed by 0 or 1). A failed
 * or cancelled write leaves no file. Returns a result code. */
TINTWISE_TIFF_API int32_t StoreTIFF(const char* FileName, uint8_t Mode, TTIFFImageInfo Info,
                                    void* Header, void* Bits, TTIFFProgress Progress);

/* Sets the window of read mode 4: columns Left..Right and rows Top..Bottom inclusive, rows counted
 * from the top. A reversed pair is collapsed onto its second value, so the window is never empty.
 */
TINTWISE_TIFF_API void SetTIFFWindow(uint16_t Left, uint16_t Top, uint16_t Right, uint16_t Bottom);

/* Types of the functions as looked up with dlsym. */
typedef int32_t (*TReadTIFF)(const char*, uint8_t, int32_t, int32_t*, TTIFFImageInfo*, void*, void*,
                             TTIFFProgress);
typedef int32_t (*TStoreTIFF)(const char*, uint8_t, TTIFFImageInfo, void*, void*, TTIFFProgress);
typedef void (*TSetTIFFWindow)(uint16_t, uint16_t, uint16_t, uint16_t);

#ifdef __cplusplus
}
#endif

#endif
