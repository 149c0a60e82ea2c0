// The file header, the first image file directory and the checks of the tag values.
#include "TiffBytes.h"
#include "TiffReadJob.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tifflib {
namespace {

// Tag and type take two bytes each, the count four and the value or its offset four.
constexpr size_t kEntrySize = 12;
constexpr size_t kEntriesPerBlock = 320;
constexpr uint32_t kMaxStrips = 16383;
constexpr uint32_t kMaxColorMap = 768;

// Reads the integer values of one entry in turn: from the entry itself when they fit in its four
// value bytes, else from the file at the value offset.
class TValueReader {
  public:
    // Keeps a pointer into the entry's bytes, so the entry must outlive the reader.
    TValueReader(TInputFile& file, bool bigEndian, const uint8_t* entry)
        : file_(file), bigEndian_(bigEndian), type_(Get16(entry + 2, bigEndian)),
          count_(Get32(entry + 4, bigEndian)), field_(entry + 8) {}

    uint32_t Count() const { return count_; }

    // The next value of type BYTE, SHORT or LONG; 5 for another type, 2 for a short read.
    int Next(uint32_t& value) {
        value = 0;
        size_t size = type_ == 1 ? 1 : type_ == 3 ? 2 : type_ == 4 ? 4 : 0;
        if (size == 0) return tiffInvalidValue;
        const uint8_t* p;
        // Two SHORTs take 4 bytes and sit in the entry; three take 6 and are fetched from the
        // offset. The 64-bit product keeps a huge count from wrapping round to a small size.
        if (uint64_t(size) * count_ <= 4) {
            if ((index_ + 1) * size > 4) return tiffInvalidValue;
            p = field_ + index_ * size;
        } else {
            if (loaded_ - used_ < size) {
                // The place is worked out from index_, so a refill does not depend on where the
                // file stands. The buffer size is a multiple of 1, 2 and 4, so no value is split
                // between two fills. After the last value, left is 0 and the call ends as a short
                // transfer.
                uint64_t at = uint64_t(Get32(field_, bigEndian_)) + index_ * size;
                uint64_t left = (uint64_t(count_) - index_) * size;
                size_t want = size_t(std::min<uint64_t>(sizeof(buffer_), left));
                file_.Seek(at);
                loaded_ = file_.Read(buffer_, want);
                used_ = 0;
                if (loaded_ < size) return tiffShortTransfer;
            }
            p = buffer_ + used_;
            used_ += size;
        }
        ++index_;
        value = size == 1 ? *p : size == 2 ? Get16(p, bigEndian_) : Get32(p, bigEndian_);
        return tiffOk;
    }

    // The next 32-bit number of a RATIONAL (or LONG) value, always read at the value offset; two
    // calls give numerator and denominator.
    int NextRationalPart(uint32_t& value) {
        value = 0;
        if (type_ != 5 && type_ != 4) return tiffInvalidValue;
        uint8_t bytes[4];
        file_.Seek(uint64_t(Get32(field_, bigEndian_)) + 4 * index_);
        // Advancing before the read lets the second call fetch the denominator even when the
        // numerator failed.
        ++index_;
        if (file_.Read(bytes, 4) != 4) return tiffShortTransfer;
        value = Get32(bytes, bigEndian_);
        return tiffOk;
    }

  private:
    TInputFile& file_;
    bool bigEndian_;
    uint16_t type_;
    uint32_t count_;
    const uint8_t* field_;
    uint64_t index_ = 0;
    uint8_t buffer_[256];
    size_t loaded_ = 0, used_ = 0;
};

// Stores a value into an unset field, then requires it to equal the field and be nonzero. A value
// too wide for the field fails, since the stored copy then differs.
template <class T> bool Consistent(T& stored, uint32_t value, T unset) {
    // A count of 300 stored in a uint8_t becomes 44, and 300 differs from 44, so it fails. A tag
    // that occurs twice passes only with the same value.
    if (stored == unset) stored = T(value);
    return value == uint32_t(stored) && value != 0;
}

} // namespace

int TReadJob::ReadTags() {
    // Starts from unset fields, since the consistency checks compare against whatever is already
    // stored.
    tags_ = TTagStore();
    uint8_t header[8];
    file_.Seek(0);
    if (file_.Read(header, 8) != 8) return tiffShortTransfer;
    if (header[0] == 'I' && header[1] == 'I')
        bigEndian_ = false;
    else if (header[0] == 'M' && header[1] == 'M')
        bigEndian_ = true;
    else
        return tiffInvalidValue;
    if (Get16(header + 2, bigEndian_) != 42) return tiffInvalidValue;
    // Only the first directory is read; ReadDirectory expects the file to stand at its entry
    // count.
    file_.Seek(Get32(header + 4, bigEndian_));
    return ReadDirectory();
}

int TReadJob::ReadDirectory() {
    uint8_t countBytes[2];
    if (file_.Read(countBytes, 2) != 2) return tiffShortTransfer;
    size_t entries = Get16(countBytes, bigEndian_);
    uint64_t blockStart = file_.Position();
    std::vector<uint8_t> block(kEntriesPerBlock * kEntrySize);
    while (entries > 0) {
        size_t n = std::min(entries, kEntriesPerBlock);
        // Handling an entry may move the file to values stored elsewhere, so each block is sought
        // anew from blockStart.
        file_.Seek(blockStart);
        if (file_.Read(block.data(), n * kEntrySize) != n * kEntrySize) return tiffShortTransfer;
        for (size_t i = 0; i < n; ++i)
            if (int code = HandleEntry(block.data() + i * kEntrySize)) return code;
        blockStart += n * kEntrySize;
        entries -= n;
    }
    return tiffOk;
}

// Handles one directory entry. All checks of the entry run; the last one that fails gives the code.
int TReadJob::HandleEntry(const uint8_t* entry) {
    const uint16_t tag = Get16(entry, bigEndian_);
    TValueReader values(file_, bigEndian_, entry);
    const uint32_t count = values.Count();
    int code = tiffOk;
    auto fail = [&code](int c) { code = c; };
    // The next integer value; a failed read sets the code and gives 0.
    auto next = [&]() {
        uint32_t v;
        if (int c = values.Next(v)) fail(c);
        return v;
    };
    auto single = [&]() {
        if (count != 1) fail(tiffInvalidValue);
        return next();
    };
    auto stripTable = [&](bool& present, std::vector<uint32_t>& table) {
        // Offsets and byte counts share one StripCount: 10 offsets with 9 byte counts fail,
        // whichever comes first.
        if (!Consistent(tags_.StripCount, count, uint16_t(0))) fail(tiffTagError);
        // Must come before the assign, so that the count in the file cannot ask for an unbounded
        // table.
        if (count > kMaxStrips) return fail(tiffUnsupportedImage);
        if (present) return fail(tiffTagError);
        table.assign(count, 0);
        present = true;
        for (uint32_t i = 0; i < count && code == tiffOk; ++i)
            table[i] = next();
    };
    auto resolution = [&](uint32_t* stored) {
        if (count != 1 && count != 2) fail(tiffInvalidValue);
        uint32_t numerator, denominator;
        if (int c = values.NextRationalPart(numerator)) fail(c);
        if (int c = values.NextRationalPart(denominator)) fail(c);
        // A denominator of 0 marks the pair as unset, so a file's own 0 denominator is refused
        // below.
        if (stored[1] == 0) stored[0] = numerator, stored[1] = denominator;
        if (stored[0] != numerator || stored[1] != denominator || denominator == 0)
            fail(tiffTagError);
    };

    switch (tag) {
    case 256:
        if (!Consistent(tags_.Width, single(), 0u)) fail(tiffTagError);
        break;
    case 257:
        if (!Consistent(tags_.Length, single(), 0u)) fail(tiffTagError);
        break;
    case 258:
        if (!Consistent(tags_.SamplesPerPixel, count, uint8_t(0))) fail(tiffTagError);
        // Four values are read for a count of 4, three for 3 or more than 4, and one for the rest.
        for (uint32_t i = 0; i < (count == 4 ? 4u : count > 2 ? 3u : 1u); ++i)
            if (!Consistent(tags_.Bits[i], next(), uint8_t(0))) fail(tiffTagError);
        break;
    case 259: {
        uint32_t v = single();
        if (!Consistent(tags_.Compression, v, uint16_t(0))) fail(tiffTagError);
        // This comes last so that the LZW code wins over an earlier failure of the entry; the
        // nonzero code also ends the directory read.
        if (v == 5) fail(tiffLzwNotSupported);
        break;
    }
    case 262: {
        uint32_t v = single();
        // 0 is a valid value here, so the field has its own unset mark, and Consistent, which
        // refuses 0, cannot be used.
        if (tags_.Photometric == TTagStore::kPhotometricUnset) tags_.Photometric = uint8_t(v);
        if (v != tags_.Photometric || v == TTagStore::kPhotometricUnset) fail(tiffTagError);
        break;
    }
    case 273:
        stripTable(tags_.HasOffsets, tags_.StripOffsets);
        break;
    case 274:
    case 284:
        // Orientation and planar configuration: only the plain arrangement.
        if (single() != 1) fail(tiffInvalidValue);
        break;
    case 277:
        if (!Consistent(tags_.SamplesPerPixel, single(), uint8_t(0))) fail(tiffTagError);
        break;
    case 278:
        // 4294967295, the TIFF default for a single strip, is stored as -1, the value CheckTags
        // sets when the tag is absent.
        if (!Consistent(tags_.RowsPerStrip, single(), int32_t(0))) fail(tiffTagError);
        break;
    case 279:
        stripTable(tags_.HasByteCounts, tags_.StripByteCounts);
        break;
    case 282:
        resolution(tags_.XResolution);
        break;
    case 283:
        resolution(tags_.YResolution);
        break;
    case 296:
        if (!Consistent(tags_.ResolutionUnit, single(), uint8_t(0))) fail(tiffTagError);
        break;
    case 317:
        tags_.Predictor = uint16_t(single());
        break;
    case 320:
        if (!Consistent(tags_.ColorMapCount, count, 0u) || count % 3 != 0) fail(tiffTagError);
        if (count > kMaxColorMap) return tiffUnsupportedImage;
        tags_.ColorMap.assign(count, 0);
        // The 16-bit colour values keep their high byte: 65535 becomes 255 and 32768 becomes 128.
        for (uint32_t i = 0; i < count && code == tiffOk; ++i)
            tags_.ColorMap[i] = uint8_t(next() / 256);
        break;
    case 336: {
        // One pair for all samples or one per sample. SamplesPerPixel must be known by now for the
        // second form, which holds when tags come in ascending order as TIFF demands.
        if (count != 2 && count != 2u * tags_.SamplesPerPixel) fail(tiffInvalidValue);
        // The table holds four pairs; more cannot be kept.
        uint32_t pairs = count / 2;
        if (pairs > 4) fail(tiffInvalidValue);
        for (uint32_t i = 0; i < std::min(pairs, 4u) * 2 && code == tiffOk; ++i)
            tags_.DotRange[i] = uint16_t(next());
        break;
    }
    default:
        break;
    }
    return code;
}

// Runs on the tags gathered by ReadTags: fills in defaults, settles which kinds of image are
// accepted and rewrites bilevel images as palette images. The first failed check gives the code,
// so the order of the checks decides what the caller is told.
int TReadJob::CheckTags(int32_t reduction) {
    TTagStore& t = tags_;
    if (t.Bits[0] == 0) t.Bits[0] = 1;
    // Files without SamplesPerPixel and BitsPerSample hold one sample, as for bilevel images.
    if (t.SamplesPerPixel == 0) t.SamplesPerPixel = 1;
    if (t.Compression == 0) t.Compression = 1;
    if (t.RowsPerStrip == 0) t.RowsPerStrip = -1;
    if (t.ResolutionUnit == 0) t.ResolutionUnit = 2;

    const bool hasMap = t.ColorMapCount != 0;
    switch (t.Photometric) {
    case 0:
    case 1:
        if (hasMap) return tiffInvalidValue;
        if (t.Bits[0] != 1 || t.SamplesPerPixel != 1) return tiffUnsupportedImage;
        // Bilevel images become 1-bit palette images.
        if (t.Photometric == 0)
            t.ColorMap = {255, 0, 255, 0, 255, 0};
        else
            t.ColorMap = {0, 255, 0, 255, 0, 255};
        // The map holds all reds, then all greens, then all blues, two entries each. For
        // Photometric 0 a 0 bit is white, hence 255 before 0.
        t.ColorMapCount = 6;
        t.Photometric = 3;
        break;
    case 2:
        if (hasMap) return tiffInvalidValue;
        if (t.Bits[0] != 8 || t.Bits[1] != 8 || t.Bits[2] != 8 || t.SamplesPerPixel != 3)
            return tiffUnsupportedImage;
        break;
    case 3: {
        if (t.SamplesPerPixel != 1) return tiffUnsupportedImage;
        // Three colours times 2, 16 or 256 entries; 0 marks a depth that is not handled.
        uint32_t needed = t.Bits[0] == 1 ? 6 : t.Bits[0] == 4 ? 48 : t.Bits[0] == 8 ? 768 : 0;
        if (needed == 0) return tiffUnsupportedImage;
        if (t.ColorMapCount != needed) return tiffInvalidValue;
        break;
    }
    case 4:
        return tiffUnsupportedImage;
    case 5:
        if (hasMap) return tiffInvalidValue;
        if (t.Bits[0] != 8 || t.Bits[1] != 8 || t.Bits[2] != 8 || t.Bits[3] != 8 ||
            t.SamplesPerPixel != 4)
            return tiffUnsupportedImage;
        break;
    default:
        return tiffInvalidValue;
    }

    if (t.DotRange[0] >= t.DotRange[1] && t.DotRange[1] > 255) return tiffInvalidValue;
    if (t.Predictor == 2 && reduction != 1) return tiffPredictorReduction;
    if (t.Compression == 3) return tiffCcittT4;
    if (t.Compression == 4) return tiffCcittT6;
    if (t.Width == 0 || t.Length == 0) return tiffInvalidValue;
    if (t.ResolutionUnit == 2 || t.ResolutionUnit == 3) {
        // A missing resolution becomes 0/1, so the denominator is nonzero whenever the unit is
        // inch or centimetre.
        if (t.XResolution[1] == 0) t.XResolution[0] = 0, t.XResolution[1] = 1;
        if (t.YResolution[1] == 0) t.YResolution[0] = 0, t.YResolution[1] = 1;
    } else if (t.ResolutionUnit > 3) {
        return tiffInvalidValue;
    }
    if (t.StripCount == 0 || !t.HasOffsets) return tiffInvalidValue;
    if (!t.HasByteCounts) {
        if (t.StripCount != 1 || t.Compression != 1) return tiffInvalidValue;
        // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes, and 100
        // such rows 200. The size can be derived only for one uncompressed strip, so other files
        // without byte counts were refused above.
        uint64_t rowBytes = (uint64_t(t.BitsPerPixel()) * t.Width + 7) / 8;
        uint64_t bytes = rowBytes * t.Length;
        t.StripByteCounts.assign(1, uint32_t(std::min<uint64_t>(bytes, UINT32_MAX)));
        t.HasByteCounts = true;
    }
    return tiffOk;
}

void TReadJob::FillInfo(TTIFFImageInfo* info) const {
    if (!info) return;
    info->Separated = tags_.Photometric == 5 ? 1 : 0;
    // Copies as many bytes as the target array has, so the one in the tags must be no smaller.
    std::memcpy(info->DotRange, tags_.DotRange, sizeof info->DotRange);
    info->Predictor = tags_.Predictor;
}

} // namespace tifflib
