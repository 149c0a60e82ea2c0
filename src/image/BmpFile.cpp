#include "image/BmpFile.h"

#include "base/FileMessages.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"

#include <algorithm>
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
void FlipRows(uint8_t* bits, int64_t stride, int height) {
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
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

    if (!in.Seek(pixelStart) || !in.Read(result->Bits, size_t(pixelBytes))) return brReadError;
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
    // Other depths are refused before any pixel is read.
    if (code == brOk && header.biBitCount != 24) code = brBitDepth;
    if (code == brOk) code = ReadBitmapFile(fileName, image);
    if (code != brOk) ShowError(BitmapResultMessage(code));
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
