// The BMP format in one file, over 600 lines: the 24-bit reader and writer and the converting
// reader of other depths and compressions share the layout and row helpers at the top.
#include "image/BmpFile.h"

#include "base/FileMessages.h"
#include "base/ParallelRows.h"
#include "base/SafeFileWriter.h"
#include "base/ThreadCount.h"
#include "base/UserDialogs.h"
#include "image/ImageSignature.h"
#include "image/LoadNotes.h"
#include "image/ReadFailure.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
constexpr uint16_t kBitmapMagic = 0x4D42; // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;

// What the two headers say beyond the 40-byte info header itself.
struct TBitmapLayout {
    TBitmapInfoHeader Info;
    bool Core = false;        // 12-byte core header: 3-byte colour-table entries
    uint32_t PixelOffset = 0; // the file header's offset of the pixel rows
    uint64_t TableStart = 0;  // where the colour table starts in the file
};

uint32_t LittleU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t LittleU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// A header with every field 0.
TBitmapInfoHeader ClearedHeader() {
    return TBitmapInfoHeader{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

int ReadLayout(ByteReader& in, TBitmapLayout& layout) {
    layout = TBitmapLayout{};
    layout.Info = ClearedHeader();
    uint8_t fileHeader[kFileHeaderSize];
    if (!in.Read(fileHeader, sizeof fileHeader)) return brReadError;
    if (LittleU16(fileHeader) != kBitmapMagic) return brNotBitmap;
    layout.PixelOffset = LittleU32(fileHeader + 10);

    // A short file leaves the fields it does not hold at 0.
    uint8_t info[kInfoHeaderSize] = {};
    in.ReadSome(info, 4);
    const uint32_t infoSize = LittleU32(info);
    if (infoSize == kCoreHeaderSize) {
        in.ReadSome(info + 4, 8);
        layout.Core = true;
        layout.Info.biWidth = LittleU16(info + 4);
        layout.Info.biHeight = LittleU16(info + 6);
        layout.Info.biPlanes = LittleU16(info + 8);
        layout.Info.biBitCount = LittleU16(info + 10);
        layout.TableStart = kFileHeaderSize + kCoreHeaderSize;
    } else {
        // Every other size is read as the 40-byte form; larger headers (108 and 124 bytes from
        // newer writers) begin with the same fields, and their colour table follows the whole
        // header. A size the file cannot hold is taken for 40.
        in.ReadSome(info + 4, kInfoHeaderSize - 4);
        std::memcpy(&layout.Info, info, sizeof info);
        const uint64_t headerEnd = uint64_t(kFileHeaderSize) + infoSize;
        layout.TableStart = infoSize > kInfoHeaderSize && headerEnd <= in.Size()
                                ? headerEnd
                                : kFileHeaderSize + kInfoHeaderSize;
    }
    layout.Info.biSize = kInfoHeaderSize;
    return brOk;
}

// Reverses the order of the rows in place.
void FlipRows(uint8_t* bits, std::ptrdiff_t stride, int height) {
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (std::ptrdiff_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = bits + top * stride;
        uint8_t* b = bits + bottom * stride;
        std::memcpy(row.data(), a, size_t(stride));
        std::memcpy(a, b, size_t(stride));
        std::memcpy(b, row.data(), size_t(stride));
    }
}
} // namespace

const char* BitmapResultMessage(int code) {
    switch (code) {
    case brReadError:
        return "Bitmap read error.";
    case brOutOfMemory:
        return "Out of memory.";
    case brNotBitmap:
        return "File is not Bitmap.";
    case brCompressed:
        return "RLE-compression is not supported.";
    case brNotDIB:
        return "Bitmap is not DIB.";
    case brBitDepth:
        return "Unsupported bit depth (not 24 bits).";
    default:
        return "";
    }
}

int ReadBitmapHeader(ByteReader& in, TBitmapInfoHeader& header) {
    TBitmapLayout layout;
    int code = ReadLayout(in, layout);
    header = layout.Info;
    return code;
}

int ReadBitmapHeader(const std::string& fileName, TBitmapInfoHeader& header) {
    header = ClearedHeader();
    FileReader in;
    if (!in.Open(fileName)) return brReadError;
    return ReadBitmapHeader(in, header);
}

namespace {

// The pixel block straight from the input in one read; a large block in one read per thread,
// each into its own part, so that the cores share the copying and the first touch of the pages.
bool ReadPixelBlock(ByteReader& in, uint8_t* block, uint64_t size, uint64_t position) {
    constexpr uint64_t kLargeBlock = uint64_t(8) << 20;
    const std::ptrdiff_t parts = size >= kLargeBlock ? ThreadCount() : 1;
    const uint64_t partBytes = (size + uint64_t(parts) - 1) / uint64_t(parts);
    std::atomic<bool> complete{true};
    ParallelRows(
        parts, std::ptrdiff_t(partBytes),
        [&](std::ptrdiff_t first, std::ptrdiff_t end) {
            const uint64_t from = uint64_t(first) * partBytes;
            const uint64_t to = std::min(size, uint64_t(end) * partBytes);
            if (from < to && !in.ReadAt(block + from, size_t(to - from), position + from))
                complete = false;
        },
        [](float) { return true; });
    return complete;
}

} // namespace

int ReadBitmap(ByteReader& in, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    TBitmapLayout layout;
    if (int code = ReadLayout(in, layout); code != brOk) return code;
    TBitmapInfoHeader h = layout.Info;
    if (h.biCompression != 0) return brCompressed;

    // Rows stored top-down are read as they come and turned over afterwards.
    const bool topDown = h.biHeight < 0;
    if (topDown) {
        if (h.biHeight == std::numeric_limits<int32_t>::min()) return brOutOfMemory;
        h.biHeight = -h.biHeight;
    }
    if (h.biClrUsed == 0 && (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8))
        h.biClrUsed = 1u << h.biBitCount;
    const int64_t headerSize = HeaderSizeOf(h);
    const int64_t imageSize = ImageSizeOf(h);
    if (headerSize < 0 || imageSize <= 0) return brOutOfMemory;
    if (h.biPlanes != 1) return brNotDIB;

    // Everything the headers claim must be in the file before memory is reserved for it.
    const uint64_t entries = uint64_t(headerSize - kInfoHeaderSize) / 4;
    const uint64_t tableBytes = entries * (layout.Core ? 3 : 4);
    const uint64_t tableEnd = layout.TableStart + tableBytes;
    // The whole block must be there, whatever biSizeImage says: a small biSizeImage must not
    // let a tiny file reserve (and clear) a block of any size its width and height name.
    const uint64_t pixelStart = std::max<uint64_t>(layout.PixelOffset, tableEnd);
    const uint64_t pixelBytes = uint64_t(imageSize);
    if (tableEnd > in.Size() || pixelStart > in.Size() || in.Size() - pixelStart < pixelBytes)
        return brReadError;

    auto result = std::make_unique<TDIBImage>();
    if (!result->Allocate(h)) return brOutOfMemory;
    // The block holds exactly imageSize bytes, whatever the file claimed beyond it (0 when the
    // size does not fit the field).
    if (h.biSizeImage == 0 || h.biSizeImage > uint64_t(imageSize))
        h.biSizeImage = imageSize <= int64_t(UINT32_MAX) ? uint32_t(imageSize) : 0;
    std::memcpy(result->Header, &h, sizeof h);

    uint8_t* table = reinterpret_cast<uint8_t*>(result->Header) + kInfoHeaderSize;
    if (!in.Seek(layout.TableStart) || !in.Read(table, size_t(tableBytes))) return brReadError;
    if (layout.Core) {
        // Widen the 3-byte entries to 4 from the last to the first, so it can be done in place.
        for (uint64_t i = entries; i-- > 0;) {
            uint8_t blue = table[3 * i], green = table[3 * i + 1], red = table[3 * i + 2];
            table[4 * i] = blue, table[4 * i + 1] = green, table[4 * i + 2] = red;
            table[4 * i + 3] = 0;
        }
    }

    if (!ReadPixelBlock(in, result->Bits, pixelBytes, pixelStart)) return brReadError;
    if (topDown) FlipRows(result->Bits, result->RowStride(), h.biHeight);
    image = std::move(result);
    return brOk;
}

int ReadBitmapFile(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    FileReader in;
    if (!in.Open(fileName)) return brReadError;
    return ReadBitmap(in, image);
}

int ReadBitmapFromMemory(std::span<const uint8_t> bytes, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    MemoryReader in(bytes);
    TBitmapInfoHeader header;
    int code = ReadBitmapHeader(in, header);
    if (code == brOk && header.biBitCount != 24) code = brBitDepth;
    if (code != brOk) return code;
    in.Seek(0);
    return ReadBitmap(in, image);
}

bool LoadBitmap(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    TBitmapInfoHeader header;
    int code = ReadBitmapHeader(fileName, header);
    // Other depths and compressions are expanded to 24 bits by the converting reader.
    if (code == brOk && (header.biBitCount != 24 || header.biCompression != 0)) {
        FileReader in;
        TBitmapConversion read = in.Open(fileName)
                                     ? ReadBitmapAs24(in, image)
                                     : TBitmapConversion{brReadError, "it cannot be read.", false};
        if (read.Code != brOk) ShowError(CannotOpenMessage(fileName, read.Reason));
        if (read.Converted) NoteImageConverted(fileName);
        return read.Code == brOk;
    }
    // A picture beyond the program's limits says so with its size.
    const int64_t height = header.biHeight == INT32_MIN ? 0 : std::abs(int64_t(header.biHeight));
    if (code == brOk && ExceedsImageLimit(header.biWidth, height)) {
        ShowError(CannotOpenMessage(fileName, TooLargeReason(header.biWidth, height)));
        return false;
    }
    if (code == brOk) code = ReadBitmapFile(fileName, image);
    // The program's words for the failure, after the file's name as every reader gives it; a
    // picture of another kind under a bitmap's name is said as such, as the other readers do.
    if (code == brNotBitmap) {
        FileReader in;
        uint8_t head[16] = {};
        const size_t got = in.Open(fileName) ? in.ReadSome(head, sizeof head) : 0;
        const std::string found = ImageKindOfContent(head, got);
        if (!found.empty() && found != "BMP") {
            ShowError(CannotOpenMessage(fileName, WrongContentReason("BMP", head, got)));
            return false;
        }
    }
    if (code != brOk) ShowError(CannotOpenMessage(fileName, BitmapResultMessage(code)));
    return code == brOk;
}

bool WriteBitmap(ByteWriter& out, const TBitmapInfoHeader* header, const uint8_t* pixels) {
    if (!header || !pixels) return false;
    const int64_t headerSize = HeaderSizeOf(*header);
    const int64_t imageSize = ImageSizeOf(*header);
    if (headerSize < 0 || imageSize <= 0) return false;
    const uint64_t offset = kFileHeaderSize + uint64_t(headerSize);
    // The size field has 32 bits; larger files carry its low 32 bits, which readers ignore.
    const uint32_t fileSize = uint32_t(offset + uint64_t(imageSize));
    return out.WriteU16(kBitmapMagic) && out.WriteU32(fileSize) && out.WriteU16(0) &&
           out.WriteU16(0) && out.WriteU32(uint32_t(offset)) &&
           out.Write(header, size_t(headerSize)) && out.Write(pixels, size_t(imageSize));
}

int WriteBitmapFile(const std::string& fileName, const TBitmapInfoHeader* header,
                    const uint8_t* pixels) {
    SafeFileWriter out(fileName);
    if (!out.IsOpen() || !WriteBitmap(out, header, pixels) || !out.Commit()) return -1;
    return 0;
}

std::vector<uint8_t> EncodeBitmap(const TDIBImage& image) {
    MemoryWriter out;
    if (!image.Header) return {};
    out.Bytes.reserve(size_t(kFileHeaderSize + image.HeaderSize() + image.ImageSize()));
    if (!WriteBitmap(out, image.Header, image.Bits)) return {};
    return std::move(out.Bytes);
}

bool SaveBitmap(const std::string& fileName, const TDIBImage& image) {
    SafeFileWriter out(fileName);
    if (out.IsOpen() && WriteBitmap(out, image.Header, image.Bits) && out.Commit()) return true;
    ShowError(WriteFailureMessage(fileName, out.Error()));
    return false;
}

// ----- Other depths and compressions, expanded to 24 bits -----

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// Runs describe at most 255 pixels in two bytes. A compressed picture must be able to describe at
// least an eighth of itself by runs, or be small: the rest of a larger claim is no picture, only
// memory to reserve and clear.
constexpr uint64_t kMaxRlePixelsPerByte = 1024;
constexpr uint64_t kRlePixelsAlwaysAllowed = uint64_t(1) << 22;

// One channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0; // the largest value after shifting
    uint8_t Widen(uint32_t pixel) const {
        if (Max == 0) return 0;
        return uint8_t((uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
    }
};

TChannel ChannelOf(uint32_t mask) {
    TChannel c;
    c.Mask = mask;
    if (mask == 0) return c;
    c.Shift = __builtin_ctz(mask);
    c.Max = mask >> c.Shift;
    return c;
}

struct TBitmapFormat {
    int32_t Width = 0, Height = 0;
    bool TopDown = false;
    uint16_t BitCount = 0;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    int32_t XPels = 0, YPels = 0;
    TChannel Red, Green, Blue, Alpha;
    std::vector<TPixelColor> Palette; // blue, green, red
    uint64_t PixelOffset = 0;
};

TBitmapConversion Refuse(int code, const char* reason) {
    return TBitmapConversion{code, reason, false};
}

TBitmapConversion ReadFormat(ByteReader& in, TBitmapFormat& f) {
    uint8_t fileHeader[kFileHeaderSize];
    in.Seek(0);
    if (!in.Read(fileHeader, sizeof fileHeader))
        return Refuse(brReadError, "the file is too short for a bitmap.");
    if (LittleU16(fileHeader) != kBitmapMagic) return Refuse(brNotBitmap, "it is not a bitmap.");
    f.PixelOffset = LittleU32(fileHeader + 10);

    uint8_t info[124] = {};
    if (!in.Read(info, 4)) return Refuse(brReadError, "the bitmap header is cut short.");
    const uint32_t infoSize = LittleU32(info);
    if (infoSize != kCoreHeaderSize && (infoSize < 16 || infoSize > 124))
        return Refuse(brReadError, "the bitmap header has an unknown size.");
    if (!in.Read(info + 4, infoSize - 4))
        return Refuse(brReadError, "the bitmap header is cut short.");

    uint16_t planes;
    if (infoSize == kCoreHeaderSize) {
        f.Width = LittleU16(info + 4);
        f.Height = LittleU16(info + 6);
        planes = LittleU16(info + 8);
        f.BitCount = LittleU16(info + 10);
    } else {
        f.Width = int32_t(LittleU32(info + 4));
        f.Height = int32_t(LittleU32(info + 8));
        planes = LittleU16(info + 12);
        f.BitCount = LittleU16(info + 14);
        f.Compression = LittleU32(info + 16);
        f.SizeImage = LittleU32(info + 20);
        f.XPels = int32_t(LittleU32(info + 24));
        f.YPels = int32_t(LittleU32(info + 28));
    }
    if (planes != 1) return Refuse(brNotDIB, "the bitmap has more than one plane.");
    if (f.Height < 0) {
        if (f.Height == std::numeric_limits<int32_t>::min())
            return Refuse(brOutOfMemory, "the picture is too large.");
        f.TopDown = true;
        f.Height = -f.Height;
    }
    if (f.Width <= 0 || f.Height <= 0) return Refuse(brReadError, "the picture has no size.");
    // The 64-byte header of OS/2 reuses compression 3 for a fax code.
    if (infoSize == 64 && f.Compression == kBitFields)
        return Refuse(brCompressed, "this bitmap compression is not supported.");

    const uint16_t bits = f.BitCount;
    const bool fields = f.Compression == kBitFields || f.Compression == kAlphaBitFields;
    const bool valid =
        (f.Compression == kRgb && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 ||
                                   bits == 24 || bits == 32)) ||
        (f.Compression == kRle8 && bits == 8) || (f.Compression == kRle4 && bits == 4) ||
        (fields && (bits == 16 || bits == 24 || bits == 32));
    if (!valid) {
        if (f.Compression > kBitFields && f.Compression != kAlphaBitFields)
            return Refuse(brCompressed, "this bitmap compression is not supported.");
        if (f.Compression != kRgb)
            return Refuse(brCompressed, "the compression does not fit the bit depth.");
        return Refuse(brBitDepth, "this bit depth is not supported.");
    }
    if ((f.Compression == kRle8 || f.Compression == kRle4) && f.TopDown)
        return Refuse(brReadError, "a compressed bitmap cannot be stored top-down.");

    uint64_t tableStart = kFileHeaderSize + uint64_t(infoSize);
    // Bit fields sit in the header from 52 bytes on, else directly behind it.
    if (fields) {
        uint8_t masks[16] = {};
        const int count = f.Compression == kAlphaBitFields ? 4 : 3;
        if (infoSize >= 40 + 4u * count) {
            std::memcpy(masks, info + 40, 4u * count);
        } else {
            if (!in.Read(masks, 4u * count))
                return Refuse(brReadError, "the bit fields are missing.");
            tableStart += 4u * count;
        }
        f.Red = ChannelOf(LittleU32(masks));
        f.Green = ChannelOf(LittleU32(masks + 4));
        f.Blue = ChannelOf(LittleU32(masks + 8));
        if (count == 4 || infoSize >= 56)
            f.Alpha = ChannelOf(LittleU32(count == 4 ? masks + 12 : info + 52));
    } else if (bits == 16) {
        f.Red = ChannelOf(0x7C00), f.Green = ChannelOf(0x03E0), f.Blue = ChannelOf(0x001F);
    } else if (bits == 32) {
        // Without bit fields the fourth byte is unused, whatever a larger header says of it.
        f.Red = ChannelOf(0xFF0000), f.Green = ChannelOf(0xFF00), f.Blue = ChannelOf(0xFF);
    }
    if (fields && (f.Red.Mask | f.Green.Mask | f.Blue.Mask) == 0)
        return Refuse(brCompressed, "the bit fields are empty.");
    if (bits == 24 && fields &&
        (f.Red.Mask != 0xFF0000 || f.Green.Mask != 0xFF00 || f.Blue.Mask != 0xFF))
        return Refuse(brCompressed, "these bit fields are not supported.");

    if (bits <= 8) {
        const uint32_t entrySize = infoSize == kCoreHeaderSize ? 3 : 4;
        uint32_t entries = infoSize == kCoreHeaderSize ? 0 : LittleU32(info + 32);
        // The core header has no count: the table fills the room up to the pixels, which OS/2
        // writers leave short for pictures of few colours.
        if (entries == 0 && infoSize == kCoreHeaderSize && f.PixelOffset > tableStart)
            entries = uint32_t(
                std::min<uint64_t>((f.PixelOffset - tableStart) / entrySize, uint64_t(1) << bits));
        if (entries == 0 || entries > (1u << bits)) entries = 1u << bits;
        if (!in.Seek(tableStart) || in.Remaining() < uint64_t(entries) * entrySize)
            return Refuse(brReadError, "the colour table is cut short.");
        // Indices beyond the table are black.
        f.Palette.assign(size_t(1) << bits, TPixelColor{0, 0, 0});
        for (uint32_t i = 0; i < entries; ++i) {
            uint8_t e[4];
            in.Read(e, entrySize);
            f.Palette[i] = TPixelColor{e[0], e[1], e[2]};
        }
        tableStart += uint64_t(entries) * entrySize;
    }
    // An offset pointing into the headers means: directly behind them.
    if (f.PixelOffset < tableStart) f.PixelOffset = tableStart;
    if (f.PixelOffset > in.Size()) return Refuse(brReadError, "the picture data is missing.");
    return TBitmapConversion{};
}

void PutColor(uint8_t* to, TPixelColor c) {
    to[0] = c.Blue, to[1] = c.Green, to[2] = c.Red;
}

// One stored row of an uncompressed bitmap into 24-bit pixels.
void ExpandRow(const TBitmapFormat& f, const uint8_t* from, uint8_t* to, bool useAlpha) {
    const int32_t width = f.Width;
    switch (f.BitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const int bits = f.BitCount, perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int32_t x = 0; x < width; ++x) {
            const int shift = 8 - bits * (x % perByte + 1);
            PutColor(to + PixelOffset(x), f.Palette[size_t((from[x / perByte] >> shift) & mask)]);
        }
        break;
    }
    case 24:
        std::memcpy(to, from, size_t(width) * 3);
        break;
    default: {
        const int bytes = f.BitCount / 8;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = from + size_t(x) * bytes;
            const uint32_t pixel = bytes == 2 ? LittleU16(p) : LittleU32(p);
            uint8_t* o = to + 3 * size_t(x);
            o[0] = f.Blue.Widen(pixel), o[1] = f.Green.Widen(pixel), o[2] = f.Red.Widen(pixel);
            if (useAlpha) {
                const unsigned white = 255 - f.Alpha.Widen(pixel);
                // Colour times alpha plus white times the rest, rounded.
                for (int c = 0; c < 3; ++c)
                    o[c] = uint8_t((o[c] * (255 - white) + 255 * white + 127) / 255);
            }
        }
        break;
    }
    }
}

// Any alpha other than 0 in the stored rows: many writers leave the alpha bytes at 0 and mean an
// opaque picture.
bool HasAlpha(ByteReader& in, const TBitmapFormat& f, uint64_t stride) {
    if (f.Alpha.Mask == 0) return false;
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    const int bytes = f.BitCount / 8;
    for (int32_t y = 0; y < f.Height; ++y) {
        if (!in.Seek(f.PixelOffset + uint64_t(y) * stride) || !in.Read(row.data(), row.size()))
            return false;
        for (int32_t x = 0; x < f.Width; ++x) {
            const uint8_t* p = row.data() + size_t(x) * bytes;
            if ((bytes == 2 ? LittleU16(p) : LittleU32(p)) & f.Alpha.Mask) return true;
        }
    }
    return false;
}

// Runs of RLE8 or RLE4 decoded straight into the 24-bit image, which starts in colour 0. Pixels
// beyond a row's end are dropped; data past the last row ends the picture. False when the data
// ends before the end-of-picture mark and before the last row was reached.
bool DecodeRle(const TBitmapFormat& f, std::span<const uint8_t> data, TDIBImage& image) {
    const bool four = f.Compression == kRle4;
    const int32_t width = f.Width, height = f.Height;
    int32_t x = 0, y = 0; // y counts stored rows, bottom first
    auto put = [&](int index) {
        if (x < width && y < height)
            PutColor(image.Bits + std::ptrdiff_t(y) * image.RowStride() + PixelOffset(x),
                     f.Palette[size_t(index)]);
        ++x;
    };
    size_t i = 0;
    while (y < height) {
        if (i + 2 > data.size()) return false;
        const uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (int n = 0; n < count && x < width; ++n)
                put(four ? (n % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) { // end of row
            x = 0, ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // move right and up
            if (i + 2 > data.size()) return false;
            x += data[i], y += data[i + 1];
            i += 2;
        } else { // `value` pixels as they stand, padded to two bytes
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (i + bytes > data.size()) return false;
            for (int n = 0; n < value; ++n)
                put(four ? (n % 2 == 0 ? data[i + n / 2] >> 4 : data[i + n / 2] & 15)
                         : data[i + n]);
            i += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

} // namespace

TBitmapConversion ReadBitmapAs24(ByteReader& in, std::unique_ptr<TDIBImage>& image,
                                 int64_t maxImageBytes) {
    image.reset();
    TBitmapFormat f;
    if (TBitmapConversion format = ReadFormat(in, f); format.Code != brOk) return format;

    TBitmapInfoHeader h;
    h.biWidth = f.Width;
    h.biHeight = f.Height;
    h.biXPelsPerMeter = f.XPels;
    h.biYPelsPerMeter = f.YPels;
    const int64_t imageBytes = ImageSizeOf(h);
    if (imageBytes <= 0 || imageBytes > maxImageBytes)
        return TBitmapConversion{brOutOfMemory, TooLargeReason(f.Width, f.Height), false};

    const bool rle = f.Compression == kRle8 || f.Compression == kRle4;
    const uint64_t stride = (uint64_t(f.Width) * f.BitCount + 31) / 32 * 4;
    // Everything the headers claim must be in the file before memory is reserved for it.
    if (!rle && in.Size() - f.PixelOffset < stride * uint64_t(f.Height))
        return Refuse(brReadError, "the picture data ends too early.");
    // The compressed block: biSizeImage bytes when the file holds them, else the rest.
    uint64_t size = in.Size() - f.PixelOffset;
    if (rle && f.SizeImage != 0 && f.SizeImage < size) size = f.SizeImage;
    // A picture far larger than its data could describe is a damaged file, refused before the
    // allocation.
    const uint64_t pixels = uint64_t(f.Width) * uint64_t(f.Height);
    if (rle && pixels > kRlePixelsAlwaysAllowed && pixels > size * kMaxRlePixelsPerByte)
        return TBitmapConversion{brReadError,
                                 "the file claims " + std::to_string(f.Width) + " × " +
                                     std::to_string(f.Height) + " pixels, but its " +
                                     std::to_string(size) +
                                     " bytes of compressed data cannot hold a picture that size.",
                                 false};
    const bool useAlpha = !rle && HasAlpha(in, f, stride);

    auto result = std::make_unique<TDIBImage>();
    if (!result->Allocate(h)) return Refuse(brOutOfMemory, "there is not enough memory.");
    std::memset(result->Bits, 0, size_t(result->ImageSize()));
    if (rle) {
        std::vector<uint8_t> data(static_cast<size_t>(size));
        if (!in.Seek(f.PixelOffset) || !in.Read(data.data(), data.size()))
            return Refuse(brReadError, "the picture data ends too early.");
        for (int32_t y = 0; y < f.Height; ++y) {
            uint8_t* row = result->Bits + std::ptrdiff_t(y) * result->RowStride();
            for (int32_t x = 0; x < f.Width; ++x)
                PutColor(row + PixelOffset(x), f.Palette[0]);
        }
        if (!DecodeRle(f, data, *result))
            return Refuse(brReadError, "the compressed picture data ends too early.");
    } else {
        std::vector<uint8_t> row(static_cast<size_t>(stride));
        if (!in.Seek(f.PixelOffset)) return Refuse(brReadError, "the picture data is missing.");
        for (int32_t y = 0; y < f.Height; ++y) {
            if (!in.Read(row.data(), row.size()))
                return Refuse(brReadError, "the picture data ends too early.");
            const int32_t stored = f.TopDown ? f.Height - 1 - y : y;
            ExpandRow(f, row.data(), result->Bits + std::ptrdiff_t(stored) * result->RowStride(),
                      useAlpha);
        }
    }
    image = std::move(result);
    return TBitmapConversion{brOk, "", useAlpha};
}
