/*
 * Builds small TIFF files byte by byte and DIB pictures in memory, and runs both through ReadTIFF
 * and StoreTIFF so that tests can compare exact bytes. TiffBuilder collects entries and strips and
 * lays them out only when Build is called; WriteFile puts the result on disk and ReadWhole turns a
 * file into pixels. TestImage goes the other way: it fills a bottom-up DIB, Store writes it, and
 * ReadFile returns the raw file. Both directions share Dib and rows padded to four bytes.
 */
#pragma once
// Helpers for the TIFF library tests: a builder of small TIFF files with any tags, temporary
// folders, and whole-image read and write calls.
#include "TiffLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tifftest {

using Bytes = std::vector<uint8_t>;

// Builds a TIFF file: header, the strips, the value blocks, then the directory with the entries in
// the order they were added. RATIONAL values are given as numerator, denominator pairs.
class TiffBuilder {
  public:
    explicit TiffBuilder(bool bigEndian = false) : big_(bigEndian) {}
    // Type 1 values are cut to 8 bits and type 3 values to 16. Type 5 needs an even number of
    // values, because Build halves their number to get the count.
    TiffBuilder& Tag(uint16_t tag, uint16_t type, std::vector<uint32_t> values) {
        entries_.push_back({tag, type, std::move(values), false, false});
        return *this;
    }
    // The strip data; adds StripOffsets and (unless told not to) StripByteCounts here.
    TiffBuilder& Strips(std::vector<Bytes> strips, bool byteCounts = true) {
        strips_ = std::move(strips);
        // The values stay empty because they are unknown here; the two flags tell Build to fill in
        // offsets or byte counts once the strips are placed.
        entries_.push_back({273, 4, {}, true, false});
        if (byteCounts) entries_.push_back({279, 4, {}, false, true});
        return *this;
    }
    // Only appends to out, so out.size() is the file offset of whatever comes next. The builder
    // itself is not changed.
    Bytes Build() const {
        Bytes out = {uint8_t(big_ ? 'M' : 'I'), uint8_t(big_ ? 'M' : 'I')};
        Put16(out, 42);
        // Placeholder for the directory offset, which is known only after the strips and value
        // blocks are written.
        Put32(out, 0);
        std::vector<uint32_t> offsets, counts;
        for (const Bytes& s : strips_) {
            offsets.push_back(uint32_t(out.size()));
            counts.push_back(uint32_t(s.size()));
            out.insert(out.end(), s.begin(), s.end());
        }
        struct Resolved {
            uint16_t tag, type;
            uint32_t count;
            Bytes value;
        };
        std::vector<Resolved> resolved;
        for (const Entry& e : entries_) {
            // Strip entries take the numbers gathered above; other entries keep the values given
            // to Tag.
            std::vector<uint32_t> values = e.offsets ? offsets : e.counts ? counts : e.values;
            Bytes v;
            for (uint32_t x : values) {
                if (e.type == 1)
                    v.push_back(uint8_t(x));
                else if (e.type == 3)
                    Put16(v, uint16_t(x));
                else
                    Put32(v, x);
            }
            // A RATIONAL is two 32-bit numbers but counts as one value: {2835, 100} has count 1
            // and takes 8 bytes.
            uint32_t count = e.type == 5 ? uint32_t(values.size() / 2) : uint32_t(values.size());
            resolved.push_back({e.tag, e.type, count, v});
        }
        // Runs parallel to resolved. An entry whose value fits in four bytes gets an offset too,
        // which keeps the indexes equal but is not written.
        std::vector<uint32_t> valueOffsets;
        for (const Resolved& r : resolved) {
            valueOffsets.push_back(uint32_t(out.size()));
            if (r.value.size() > 4) out.insert(out.end(), r.value.begin(), r.value.end());
        }
        const uint32_t ifd = uint32_t(out.size());
        Put16(out, uint16_t(resolved.size()));
        for (size_t i = 0; i < resolved.size(); ++i) {
            const Resolved& r = resolved[i];
            Put16(out, r.tag);
            Put16(out, r.type);
            Put32(out, r.count);
            if (r.value.size() > 4) {
                Put32(out, valueOffsets[i]);
            } else {
                // Short values sit in the entry itself, first byte first and zero-filled: a type 3
                // value of 3 becomes 03 00 00 00 in little-endian and 00 03 00 00 in big-endian.
                Bytes field = r.value;
                field.resize(4, 0);
                out.insert(out.end(), field.begin(), field.end());
            }
        }
        // A next-directory offset of zero ends the chain, so the file holds one image.
        Put32(out, 0);
        // Put32 can only append, so the offset is encoded separately and then copied over bytes 4
        // to 7.
        Bytes at;
        Put32(at, ifd);
        std::copy(at.begin(), at.end(), out.begin() + 4);
        return out;
    }

  private:
    struct Entry {
        uint16_t tag, type;
        std::vector<uint32_t> values;
        bool offsets, counts;
    };
    void Put16(Bytes& b, uint16_t v) const {
        if (big_)
            b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    // Both halves go through Put16, which orders the bytes; only the order of the halves is
    // decided here.
    void Put32(Bytes& b, uint32_t v) const {
        if (big_) {
            Put16(b, uint16_t(v >> 16));
            Put16(b, uint16_t(v));
        } else {
            Put16(b, uint16_t(v));
            Put16(b, uint16_t(v >> 16));
        }
    }
    bool big_;
    std::vector<Entry> entries_;
    std::vector<Bytes> strips_;
};

// The usual tags of an uncompressed 24-bit RGB image, without strips.
inline TiffBuilder Rgb24(int width, int height, int rowsPerStrip, bool bigEndian = false) {
    TiffBuilder b(bigEndian);
    // The three 16-bit values of tag 258 take six bytes, so Build places them in a value block and
    // not in the entry.
    b.Tag(256, 4, {uint32_t(width)}).Tag(257, 4, {uint32_t(height)}).Tag(258, 3, {8, 8, 8});
    b.Tag(259, 3, {1}).Tag(262, 3, {2}).Tag(277, 3, {3}).Tag(278, 4, {uint32_t(rowsPerStrip)});
    return b;
}

// A temporary folder removed at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tintwise-tiff-XXXXXX").string();
        // mkdtemp replaces the X characters in pattern itself, so pattern holds the real name
        // afterwards; on failure the path is empty.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }
    // Counts the direct entries of the folder, whatever their names, so a leftover file under a
    // temporary name shows up as well.
    size_t FileCount() const {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(path_))
            (void)e, ++n;
        return n;
    }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// A file that cannot be opened gives an empty vector, not an error.
inline Bytes ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// A DIB header with room for a 256-entry palette.
struct Dib {
    TTIFFBitmapHeader Header{};
    uint8_t Palette[256 * 4]{};
};

struct ReadResult {
    // Stays -1 until ReadTIFF has returned a code.
    int Code = -1;
    TTIFFImageInfo Info{};
    Dib Image;
    Bytes Bits;
    // Rows are rounded up to whole 32-bit words: 7 pixels of 24 bits are 168 bits, so 6 words or
    // 24 bytes.
    int Stride() const { return (Image.Header.biBitCount * Image.Header.biWidth + 31) / 32 * 4; }
    // Pixel bytes of row y counted from the top of the picture.
    const uint8_t* TopRow(int y) const {
        // The DIB is bottom-up, so the top row is stored last. y must lie in 0 to biHeight - 1.
        return Bits.data() + size_t(Image.Header.biHeight - 1 - y) * Stride();
    }
};

// Query, then read the whole image in one call.
inline ReadResult ReadWhole(const std::string& path, int32_t reduction = 1) {
    ReadResult r;
    int32_t size = 0;
    // The query supplies the size the pixel buffer needs; if it fails, Bits stays empty.
    r.Code = ReadTIFF(path.c_str(), tiffReadQuery, reduction, &size, &r.Info, &r.Image, nullptr,
                      nullptr);
    if (r.Code != tiffOk) return r;
    // The non-zero fill makes bytes the reader leaves untouched stand out, row padding included.
    r.Bits.assign(size_t(size), 0xCD);
    r.Code = ReadTIFF(path.c_str(), tiffReadImage, reduction, &size, &r.Info, &r.Image,
                      r.Bits.data(), nullptr);
    return r;
}

inline TTIFFImageInfo DefaultInfo() {
    TTIFFImageInfo info{};
    // Four pairs of low and high limits, each 0 to 255.
    for (int i = 0; i < 4; ++i)
        info.DotRange[2 * i] = 0, info.DotRange[2 * i + 1] = 255;
    info.Predictor = 1;
    return info;
}

// A bottom-up DIB of any depth with deterministic pixel bytes (padding left zero).
struct TestImage {
    Dib Image;
    Bytes Bits;
    TestImage(int width, int height, int bitCount, uint32_t seed = 1) {
        Image.Header.biSize = 40;
        Image.Header.biWidth = width;
        Image.Header.biHeight = height;
        Image.Header.biPlanes = 1;
        Image.Header.biBitCount = uint16_t(bitCount);
        Image.Header.biXPelsPerMeter = 2835;
        Image.Header.biYPelsPerMeter = 2835;
        const int stride = (bitCount * width + 31) / 32 * 4;
        // The pixel bytes without padding: 301 pixels of 4 bits give 151 bytes in a stride of 152,
        // with 4 spare bits in the last byte.
        const int rowBytes = (bitCount * width + 7) / 8;
        Bits.assign(size_t(stride) * height, 0);
        // The same seed gives the same pixels. The generator's upper bits are used because its low
        // bits repeat quickly.
        uint32_t s = seed;
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < rowBytes; ++i) {
                s = s * 1103515245u + 12345u;
                Bits[size_t(y) * stride + i] = uint8_t(s >> 16);
            }
        // Unused bits of the last byte of a row stay zero.
        if (int spare = 8 * rowBytes - bitCount * width)
            for (int y = 0; y < height; ++y)
                Bits[size_t(y) * stride + rowBytes - 1] &= uint8_t(0xFF << spare);
        // Each color follows its own formula, so swapped channels are noticed; the fourth byte of
        // an entry stays zero.
        if (bitCount <= 8)
            for (int i = 0; i < (1 << bitCount); ++i) {
                Image.Palette[4 * i + 0] = uint8_t(i * 7);
                Image.Palette[4 * i + 1] = uint8_t(255 - i);
                Image.Palette[4 * i + 2] = uint8_t(i * 3 + 1);
            }
    }
    int Store(const std::string& path, uint8_t mode = tiffStorePlain) {
        return StoreTIFF(path.c_str(), mode, DefaultInfo(), &Image, Bits.data(), nullptr);
    }
};

} // namespace tifftest
