/*
 * Reads, inspects and builds the APP1 and APP2 segments that travel beside a JPEG's pixels. One
 * function walks the header up to the first scan and returns the segments as markers; the others
 * work on those markers in memory. The ICC functions are mirror images, one joining numbered
 * chunks and the other cutting a profile into them. Both EXIF orientation functions go through a
 * small view of the TIFF structure, which must learn its byte order before a number is read or
 * written.
 */
#include "image/JpegMarkers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kApp1 = 0xE1, kApp2 = 0xE2;
// The size is kept apart because strlen would stop at the first zero and give 4, while sizeof
// would count the closing zero and give 7.
constexpr char kExifId[] = "Exif\0\0"; // six bytes with the two zeros
constexpr size_t kExifIdSize = 6;
constexpr uint16_t kOrientationTag = 0x0112;

bool StartsWith(const std::vector<uint8_t>& data, const char* id, size_t size) {
    return data.size() >= size && std::memcmp(data.data(), id, size) == 0;
}

bool IsExif(const TJpegMarker& m) {
    return m.Code == kApp1 && StartsWith(m.Data, kExifId, kExifIdSize);
}

// Big- or little-endian reading inside the TIFF structure of an EXIF segment.
struct TExifView {
    // Points into the marker's own bytes and owns nothing. It is not const because
    // SetExifOrientation writes through it.
    uint8_t* base = nullptr; // start of the TIFF header
    size_t size = 0;
    bool bigEndian = false;

    // Subtracts instead of adding, so a huge offset from the file cannot wrap around. With size
    // 100, offset 98 and count 2 fit; offset 99 does not.
    bool Fits(size_t offset, size_t count) const {
        return offset <= size && count <= size - offset;
    }
    // The readers and PutU16 check no bounds; callers ask Fits first.
    uint16_t U16(size_t at) const {
        return bigEndian ? uint16_t(base[at] << 8 | base[at + 1])
                         : uint16_t(base[at] | base[at + 1] << 8);
    }
    // Each byte is widened before its shift, since 0x80 << 24 would overflow a signed int.
    uint32_t U32(size_t at) const {
        return bigEndian ? uint32_t(base[at]) << 24 | uint32_t(base[at + 1]) << 16 |
                               uint32_t(base[at + 2]) << 8 | base[at + 3]
                         : uint32_t(base[at]) | uint32_t(base[at + 1]) << 8 |
                               uint32_t(base[at + 2]) << 16 | uint32_t(base[at + 3]) << 24;
    }
    void PutU16(size_t at, uint16_t v) {
        base[at] = uint8_t(bigEndian ? v >> 8 : v);
        base[at + 1] = uint8_t(bigEndian ? v : v >> 8);
    }
};

// The offset (within the TIFF structure) of the orientation entry's value in the first image
// directory, or 0 when there is none.
size_t OrientationValueOffset(TExifView& v) {
    // Also sets v.bigEndian, which the caller's later U16 or PutU16 depends on. Zero can mean
    // "none" because a found value lies at offset 10 or beyond.
    if (!v.Fits(0, 8)) return 0;
    if (v.base[0] == 'M' && v.base[1] == 'M')
        v.bigEndian = true;
    else if (!(v.base[0] == 'I' && v.base[1] == 'I'))
        return 0;
    if (v.U16(2) != 42) return 0;
    const size_t ifd = v.U32(4);
    if (!v.Fits(ifd, 2)) return 0;
    const size_t count = v.U16(ifd);
    // Entries are 12 bytes after a two-byte count: with the directory at 8, the first entry is at
    // 10 and its value at 18.
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + i * 12;
        // The count comes from the file, so a directory that is cut short ends the search here.
        if (!v.Fits(entry, 12)) return 0;
        // SHORT, one value: it sits in the first two bytes of the value field.
        if (v.U16(entry) == kOrientationTag && v.U16(entry + 2) == 3 && v.U32(entry + 4) == 1)
            return entry + 8;
    }
    return 0;
}

} // namespace

std::vector<TJpegMarker> ReadJpegMetadataMarkers(ByteReader& in) {
    std::vector<TJpegMarker> markers;
    uint8_t soi[2];
    if (!in.Read(soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return markers;
    for (;;) {
        uint8_t byte = 0;
        if (!in.ReadU8(byte) || byte != 0xFF) return markers;
        uint8_t code = 0xFF;
        while (code == 0xFF) // fill bytes
            if (!in.ReadU8(code)) return markers;
        // The scan (or the end, or a marker without a length) ends the header.
        if (code == 0xDA || code == 0xD9 || code == 0x00 || code == 0x01 ||
            (code >= 0xD0 && code <= 0xD7))
            return markers;
        uint8_t lengthBytes[2];
        if (!in.Read(lengthBytes, 2)) return markers;
        // The length is big-endian and counts its own two bytes: 00 10 means 16, hence 14 bytes of
        // data. It is checked against what remains before memory is reserved.
        const size_t length = size_t(lengthBytes[0]) << 8 | lengthBytes[1];
        if (length < 2 || length - 2 > in.Remaining()) return markers;
        if (code == kApp1 || code == kApp2) {
            TJpegMarker marker;
            marker.Code = code;
            marker.Data.resize(length - 2);
            if (!in.Read(marker.Data.data(), marker.Data.size())) return markers;
            markers.push_back(std::move(marker));
        } else if (!in.Skip(length - 2)) {
            return markers;
        }
    }
}

bool ReadJpegMetadataMarkersFromFile(const std::string& fileName,
                                     std::vector<TJpegMarker>& markers) {
    // Cleared first, so a file that cannot be opened leaves no markers from an earlier call.
    markers.clear();
    FileReader in;
    if (!in.Open(fileName)) return false;
    markers = ReadJpegMetadataMarkers(in);
    return true;
}

bool HasExif(const std::vector<TJpegMarker>& markers) {
    for (const TJpegMarker& m : markers)
        if (IsExif(m)) return true;
    return false;
}

bool HasIccProfile(const std::vector<TJpegMarker>& markers) {
    for (const TJpegMarker& m : markers)
        if (m.Code == kApp2 && StartsWith(m.Data, "ICC_PROFILE\0", 12)) return true;
    return false;
}

std::vector<uint8_t> IccProfileOf(const std::vector<TJpegMarker>& markers) {
    // Each chunk: "ICC_PROFILE\0", its number (1..count), the count, then its part of the profile.
    std::vector<const TJpegMarker*> chunks;
    size_t count = 0;
    for (const TJpegMarker& m : markers) {
        if (m.Code != kApp2 || m.Data.size() < 14 || !StartsWith(m.Data, "ICC_PROFILE\0", 12))
            continue;
        const size_t number = m.Data[12], total = m.Data[13];
        // The first chunk fixes the count; a later chunk that disagrees makes the whole profile
        // unusable.
        if (total == 0 || number == 0 || number > total || (count && total != count)) return {};
        count = total;
        if (chunks.size() < count) chunks.resize(count, nullptr);
        if (chunks[number - 1]) return {};
        // Stored by number, so chunks may appear in the file in any order; a slot left null is a
        // missing chunk.
        chunks[number - 1] = &m;
    }
    std::vector<uint8_t> profile;
    for (const TJpegMarker* m : chunks) {
        if (!m) return {};
        profile.insert(profile.end(), m->Data.begin() + 14, m->Data.end());
    }
    return profile;
}

std::vector<TJpegMarker> IccProfileMarkers(const std::vector<uint8_t>& icc) {
    constexpr size_t kChunk = 65533 - 14;
    // Rounds up: 65520 bytes need two chunks, of 65519 and 1. The count must fit in one byte,
    // hence the limit of 255.
    const size_t count = (icc.size() + kChunk - 1) / kChunk;
    if (icc.empty() || count > 255) return {};
    std::vector<TJpegMarker> markers;
    for (size_t i = 0; i < count; ++i) {
        TJpegMarker m;
        m.Code = kApp2;
        const char id[] = "ICC_PROFILE";
        m.Data.assign(id, id + 12); // with its zero
        m.Data.push_back(uint8_t(i + 1));
        m.Data.push_back(uint8_t(count));
        const size_t from = i * kChunk, to = std::min(icc.size(), from + kChunk);
        m.Data.insert(m.Data.end(), icc.begin() + std::ptrdiff_t(from),
                      icc.begin() + std::ptrdiff_t(to));
        markers.push_back(std::move(m));
    }
    return markers;
}

int ExifOrientation(const TJpegMarker& marker) {
    if (!IsExif(marker)) return 0;
    // The cast only satisfies the view's type; nothing is written on this path.
    TExifView v{const_cast<uint8_t*>(marker.Data.data()) + kExifIdSize,
                marker.Data.size() - kExifIdSize};
    const size_t at = OrientationValueOffset(v);
    if (!at) return 0;
    const int value = v.U16(at);
    return value >= 1 && value <= 8 ? value : 0;
}

bool SetExifOrientation(TJpegMarker& marker, int orientation) {
    if (!IsExif(marker) || orientation < 1 || orientation > 8) return false;
    TExifView v{marker.Data.data() + kExifIdSize, marker.Data.size() - kExifIdSize};
    const size_t at = OrientationValueOffset(v);
    if (!at) return false;
    // Stored in the segment's own byte order: 6 becomes 00 06 for MM and 06 00 for II. The segment
    // keeps its size, so no offsets move.
    v.PutU16(at, uint16_t(orientation));
    return true;
}
