/*
 * Fetches what a TIFF or JPEG carries beside its pixels. For a TIFF it walks the first image
 * directory through a ByteReader, decoding each number in the file's own byte order, and returns
 * the profile's bytes. For a JPEG it runs after the pixels were decoded, takes profile and
 * orientation from the metadata markers and turns the picture. A missing or malformed TIFF profile
 * gives an empty vector, not an error.
 */
#include "image/EmbeddedProfile.h"

#include "base/UserDialogs.h"
#include "image/ImageOrientation.h"
#include "image/JpegMarkers.h"

namespace {

constexpr uint16_t kIccTag = 34675;

struct TTiffOrder {
    bool big = false;
    // Builds the number byte by byte, so neither alignment nor the machine's own byte order
    // matters. The bytes 01 00 give 1 with `big` false and 256 with it true. `bytes` is at most 8.
    uint64_t Value(const uint8_t* p, int bytes) const {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(p[big ? bytes - 1 - i : i]) << (8 * i);
        return v;
    }
};

} // namespace

std::vector<uint8_t> ReadTiffIccProfile(ByteReader& in, uint64_t maxBytes) {
    uint8_t head[16] = {};
    if (!in.ReadAt(head, 8, 0)) return {};
    TTiffOrder order;
    if (head[0] == 'M' && head[1] == 'M')
        order.big = true;
    else if (!(head[0] == 'I' && head[1] == 'I'))
        return {};
    const uint64_t version = order.Value(head + 2, 2);
    const bool bigTiff = version == 43;
    if (version != 42 && !bigTiff) return {};
    uint64_t ifd = 0;
    if (bigTiff) {
        if (!in.ReadAt(head, 16, 0) || order.Value(head + 4, 2) != 8) return {};
        ifd = order.Value(head + 8, 8);
    } else {
        ifd = order.Value(head + 4, 4);
    }
    const int countBytes = bigTiff ? 8 : 2, entryBytes = bigTiff ? 20 : 12,
              valueBytes = bigTiff ? 8 : 4;
    uint8_t countField[8];
    if (ifd >= in.Size() || !in.ReadAt(countField, size_t(countBytes), ifd)) return {};
    const uint64_t entries = order.Value(countField, countBytes);
    // Dividing the room left, rather than multiplying the count, keeps a huge 64-bit count from
    // overflowing, and it bounds the loop below.
    if (entries > (in.Size() - ifd) / uint64_t(entryBytes)) return {};
    for (uint64_t i = 0; i < entries; ++i) {
        uint8_t entry[20];
        if (!in.ReadAt(entry, size_t(entryBytes), ifd + uint64_t(countBytes) + i * entryBytes))
            return {};
        if (order.Value(entry, 2) != kIccTag) continue;
        const uint64_t type = order.Value(entry + 2, 2);
        const uint64_t count = order.Value(entry + 4, valueBytes);
        // UNDEFINED or BYTE, one byte per value.
        if ((type != 7 && type != 1) || count == 0 || count > maxBytes) return {};
        std::vector<uint8_t> profile(size_t(count), 0);
        // A value that fits its field (4 bytes, or 8 in BigTIFF) stands in the entry itself; a
        // longer one leaves its offset there.
        if (count <= uint64_t(valueBytes)) {
            std::copy(entry + 4 + valueBytes, entry + 4 + valueBytes + count, profile.begin());
            return profile;
        }
        const uint64_t offset = order.Value(entry + 4 + valueBytes, valueBytes);
        if (offset > in.Size() || count > in.Size() - offset) return {};
        if (!in.ReadAt(profile.data(), profile.size(), offset)) return {};
        return profile;
    }
    return {};
}

std::vector<uint8_t> ReadTiffIccProfileFromFile(const std::string& fileName) {
    FileReader in;
    if (!in.Open(fileName)) return {};
    return ReadTiffIccProfile(in);
}

bool FinishJpegRead(const std::string& fileName, std::unique_ptr<TDIBImage>& image,
                    TLoadNotes& notes) {
    std::vector<TJpegMarker> markers;
    if (!ReadJpegMetadataMarkersFromFile(fileName, markers)) return true;
    notes.IccProfile = IccProfileOf(markers);
    int orientation = 1;
    for (const TJpegMarker& m : markers)
        if (const int value = ExifOrientation(m); value) {
            orientation = value;
            break;
        }
    if (!TurnUpright(image, orientation)) {
        image.reset();
        ShowError("Out of memory.");
        return false;
    }
    return true;
}
