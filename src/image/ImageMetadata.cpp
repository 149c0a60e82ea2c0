/*
 * Carries EXIF, XMP and IPTC from a source file to a written one by way of Exiv2. Reading decodes
 * them into shared blocks, without the tags that describe the source file's own layout. Writing
 * works on copies of these blocks, corrected to the new picture's size, upright orientation and
 * thumbnail, and either encodes them to bytes or puts them into a finished file. That file is
 * changed in memory first and then replaced through the safe writer. Exiv2 is prepared before each
 * use, and its exceptions end here as text for the caller.
 */
#include "image/ImageMetadata.h"

#include "base/SafeFileWriter.h"
#include "image/ImageFiles.h"

// Exiv2 0.27 hands images out through std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The blocks stay as they were read: ExifFor and XmpFor change copies, so the same metadata can be
// written for several pictures of different sizes.
struct TMetadataBlocks {
    Exiv2::ExifData Exif;
    Exiv2::XmpData Xmp;
    Exiv2::IptcData Iptc;
};

namespace {

std::mutex xmpMutex;

// Exiv2 calls this with true before it enters the XMP toolkit and with false afterwards. The mutex
// is not recursive, so code that holds it must not call into Exiv2's XMP functions.
void LockXmp(void*, bool lock) {
    if (lock)
        xmpMutex.lock();
    else
        xmpMutex.unlock();
}

// Exiv2's XMP toolkit must be set up once, with a lock, before threads use it; its own log goes
// nowhere: failures come back as exceptions.
void PrepareExiv2() {
    // Threads that arrive during the first call wait until it has finished, so none of them can
    // use the toolkit half set up.
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize(LockXmp, nullptr);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

std::string FileNameOnly(const std::string& fileName) {
    return std::filesystem::path(fileName).filename().string();
}

// Tags of a TIFF's own structure, which describe the source file and not the picture.
bool IsStructureTag(uint16_t tag) {
    // Only tag numbers are compared, and the same number can mean something else in another EXIF
    // group. Callers therefore test for the group "Image" first. The search is linear, so the
    // order of the list does not matter.
    static const uint16_t tags[] = {
        0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x0108, 0x0109,
        0x010A, 0x0111, 0x0115, 0x0116, 0x0117, 0x011C, 0x0118, 0x0119, 0x0122, 0x0123,
        0x0124, 0x0125, 0x013D, 0x0140, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A, 0x0152,
        0x0153, 0x0154, 0x0155, 0x015B, 0x0200, 0x0201, 0x0202, 0x0211, 0x0212, 0x0213,
        0x0214, 0x828D, 0x828E, 0x8773, 0x83BB, 0x8769 /* kept by Exiv2 itself */};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// A small JPEG of the picture (longest side 160 pixels), for the EXIF thumbnail.
std::vector<uint8_t> ThumbnailJpeg(const TDIBImage& image) {
    // The averaging below steps 3 bytes per pixel, so any other depth gives an empty result, and
    // ExifFor then writes no thumbnail.
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0 || !image.Header || image.Header->biBitCount != 24) return {};
    const int longest = std::max(w, h);
    // Dividing by at least 160 means that a small picture is never enlarged: 4000 x 3000 becomes
    // 160 x 120, while 100 x 50 stays as it is. A very narrow picture is kept at one pixel: for
    // 10000 x 20 the height works out as 0 and is raised to 1.
    const int tw = std::max(1, int(int64_t(w) * 160 / std::max(longest, 160)));
    const int th = std::max(1, int(int64_t(h) * 160 / std::max(longest, 160)));
    std::vector<uint8_t> pixels(size_t(tw) * th * 3);
    // Box average of the pixels each thumbnail pixel covers.
    for (int y = 0; y < th; ++y) {
        // The end is exclusive. With 3000 rows going into 120, thumbnail row 1 averages rows 25 to
        // 49. At least one row is always taken, so the division by `n` below cannot be by zero.
        const int y0 = int(int64_t(y) * h / th),
                  y1 = std::max(y0 + 1, int(int64_t(y + 1) * h / th));
        for (int x = 0; x < tw; ++x) {
            const int x0 = int(int64_t(x) * w / tw),
                      x1 = std::max(x0 + 1, int(int64_t(x + 1) * w / tw));
            uint64_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = image.TopRow(sy) + PixelOffset(x0);
                for (int sx = x0; sx < x1; ++sx, p += 3)
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
            }
            // Adding half of `n` before dividing rounds to nearest: a sum of 11 over 4 pixels
            // gives 3, where plain division would give 2.
            const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            uint8_t* to = pixels.data() + (size_t(y) * tw + x) * 3;
            for (int c = 0; c < 3; ++c)
                to[c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // The thumbnail is a few kilobytes: its encoder cannot fail but for memory, which ends the
    // program as any allocation would.
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer lets libjpeg allocate it and replace it with a larger one as it
    // fills. The address and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(tw);
    cinfo.image_height = JDIMENSION(th);
    cinfo.input_components = 3;
    // The averaged pixels keep the blue, green, red order of the picture's rows. This colour space
    // is an extension of libjpeg-turbo and saves swapping the channels.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = pixels.data() + size_t(cinfo.next_scanline) * tw * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not free the memory destination's buffer, so it is copied and
    // then freed here with std::free.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The EXIF for the written picture: upright, its own size, its own thumbnail.
Exiv2::ExifData ExifFor(const Exiv2::ExifData& source, const TDIBImage& image) {
    Exiv2::ExifData exif = source;
    for (auto i = exif.begin(); i != exif.end();) {
        // erase returns the entry after the removed one, so the loop steps forward itself only
        // when nothing was erased.
        if (i->groupName() == "Image" && IsStructureTag(i->tag()))
            i = exif.erase(i);
        else
            ++i;
    }
    Exiv2::ExifThumb thumb(exif);
    // Must be asked before the erase below, which removes the very entries this looks for.
    const bool hadThumbnail =
        thumb.copy().size_ > 0 ||
        exif.findKey(Exiv2::ExifKey("Exif.Thumbnail.Compression")) != exif.end();
    thumb.erase();
    // The pixels are stored upright. If the source's value, say 6, were kept, a viewer would turn
    // the picture a second time.
    if (exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end())
        exif["Exif.Image.Orientation"] = uint16_t(1);
    // The stored size is corrected only where the source had one; a picture without these entries
    // does not gain them.
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end()) {
        exif["Exif.Photo.PixelXDimension"] = uint32_t(image.Width());
        exif["Exif.Photo.PixelYDimension"] = uint32_t(image.Height());
    }
    if (hadThumbnail) {
        const std::vector<uint8_t> jpeg = ThumbnailJpeg(image);
        if (!jpeg.empty()) thumb.setJpegThumbnail(jpeg.data(), long(jpeg.size()));
    }
    return exif;
}

// The XMP counterpart of ExifFor: orientation and size can be stored here a second time and would
// otherwise contradict the EXIF. XMP values are text, hence the strings.
Exiv2::XmpData XmpFor(const Exiv2::XmpData& source, const TDIBImage& image) {
    Exiv2::XmpData xmp = source;
    if (xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end())
        xmp["Xmp.tiff.Orientation"] = "1";
    if (xmp.findKey(Exiv2::XmpKey("Xmp.exif.PixelXDimension")) != xmp.end()) {
        xmp["Xmp.exif.PixelXDimension"] = std::to_string(image.Width());
        xmp["Xmp.exif.PixelYDimension"] = std::to_string(image.Height());
    }
    return xmp;
}

// False when the file cannot be opened or a read fails. An empty file gives true with no bytes, so
// callers that need content must test for that themselves.
bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& bytes) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A JPEG's bytes without its APP2 segments (the ICC profile's chunks): Exiv2 gives up the whole
// read at a profile it finds invalid, which the program reports on its own.
std::vector<uint8_t> WithoutJpegProfile(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return bytes;
    std::vector<uint8_t> kept(bytes.begin(), bytes.begin() + 2);
    size_t at = 2;
    // Walks the segments from just after the two bytes of the start marker. Four bytes must
    // remain, for a marker and its length.
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t code = bytes[at + 1];
        // Ends the walk at the start of the scan, the end of the image and the markers that have
        // no length field; reading a length after these would take other data for one.
        if (code == 0xDA || code == 0xD9 || (code >= 0xD0 && code <= 0xD7) || code == 0x01) break;
        // The length counts its own two bytes but not the two of the marker. FF E2 0C 58 means
        // 3160, so the next segment begins 3162 bytes further on.
        const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) break;
        if (code != 0xE2)
            kept.insert(kept.end(), bytes.begin() + std::ptrdiff_t(at),
                        bytes.begin() + std::ptrdiff_t(at + 2 + length));
        at += 2 + length;
    }
    // Everything from where the walk stopped is copied unchanged, including the compressed picture
    // or a segment whose length does not fit.
    kept.insert(kept.end(), bytes.begin() + std::ptrdiff_t(at), bytes.end());
    return kept;
}

// The containers are filled only by readMetadata, so it has to come first. Its exceptions pass
// through to the caller, which turns them into a message or tries again.
std::shared_ptr<TMetadataBlocks> BlocksOf(Exiv2::Image& image) {
    image.readMetadata();
    auto blocks = std::make_shared<TMetadataBlocks>();
    blocks->Exif = image.exifData();
    // A TIFF's own structure is in its EXIF as Exiv2 sees it: that belongs to the file.
    for (auto i = blocks->Exif.begin(); i != blocks->Exif.end();) {
        if (i->groupName() == "Image" && IsStructureTag(i->tag()))
            i = blocks->Exif.erase(i);
        else
            ++i;
    }
    blocks->Xmp = image.xmpData();
    blocks->Iptc = image.iptcData();
    return blocks;
}

} // namespace

// Blocks that exist but hold no entry count as empty too.
bool TImageMetadata::Empty() const {
    return !Blocks || (Blocks->Exif.empty() && Blocks->Xmp.empty() && Blocks->Iptc.empty());
}

std::vector<std::string> TImageMetadata::Kinds() const {
    std::vector<std::string> kinds;
    if (!Blocks) return kinds;
    if (!Blocks->Exif.empty()) kinds.push_back("EXIF");
    if (!Blocks->Xmp.empty()) kinds.push_back("XMP");
    if (!Blocks->Iptc.empty()) kinds.push_back("IPTC");
    return kinds;
}

TImageMetadata ReadImageMetadata(const std::string& fileName, std::string& problem) {
    problem.clear();
    PrepareExiv2();
    try {
        // A file of a type Exiv2 does not know is no problem: the result is empty and no message
        // is set.
        if (Exiv2::ImageFactory::getType(fileName) == Exiv2::ImageType::none) return {};
        std::shared_ptr<TMetadataBlocks> blocks;
        try {
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(fileName);
            if (!image.get()) return {};
            blocks = BlocksOf(*image);
        } catch (const std::exception&) {
            std::vector<uint8_t> bytes;
            // Only a JPEG gets a second attempt. A bare throw passes the first exception on to the
            // outer handler, so the message gives the original cause.
            if (Exiv2::ImageFactory::getType(fileName) != Exiv2::ImageType::jpeg ||
                !ReadWholeFile(fileName, bytes))
                throw;
            const std::vector<uint8_t> stripped = WithoutJpegProfile(bytes);
            // An unchanged size means that no segment was removed, so a second attempt would only
            // fail in the same way.
            if (stripped.size() == bytes.size()) throw;
            // `stripped` is declared before the image that reads from it, so it still exists when
            // the image is destroyed.
            Exiv2::Image::AutoPtr image =
                Exiv2::ImageFactory::open(stripped.data(), long(stripped.size()));
            if (!image.get()) return {};
            blocks = BlocksOf(*image);
        }
        TImageMetadata metadata;
        metadata.Blocks = std::move(blocks);
        if (metadata.Empty()) return {};
        return metadata;
    } catch (const std::exception& e) {
        problem = "The metadata (EXIF, XMP or IPTC) of " + FileNameOnly(fileName) +
                  " is damaged and was left out (" + e.what() + ").";
        return {};
    }
}

TImageMetadata ReadImageMetadataFromBytes(const uint8_t* data, size_t size,
                                          const std::string& fileName, std::string& problem) {
    problem.clear();
    PrepareExiv2();
    // Exiv2 takes the size as a long, and a larger value would not survive the conversion.
    if (size == 0 || size > size_t(std::numeric_limits<long>::max())) return {};
    try {
        if (Exiv2::ImageFactory::getType(data, long(size)) == Exiv2::ImageType::none) return {};
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, long(size));
        if (!image.get()) return {};
        TImageMetadata metadata;
        // Unlike ReadImageMetadata, this makes no second attempt without the JPEG profile: an
        // exception here leads straight to the message and an empty result.
        metadata.Blocks = BlocksOf(*image);
        if (metadata.Empty()) return {};
        return metadata;
    } catch (const std::exception& e) {
        problem = "The metadata (EXIF, XMP or IPTC) of " + FileNameOnly(fileName) +
                  " is damaged and was left out (" + e.what() + ").";
        return {};
    }
}

bool EncodeMetadataBlocks(const TImageMetadata& metadata, const TDIBImage& image,
                          std::vector<uint8_t>& exif, std::vector<uint8_t>& xmp,
                          std::string& reason) {
    // Cleared first, so empty outputs together with true mean that there was nothing to encode.
    exif.clear();
    xmp.clear();
    if (!metadata.Blocks) return true;
    PrepareExiv2();
    try {
        if (!metadata.Blocks->Exif.empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, Exiv2::littleEndian,
                                      ExifFor(metadata.Blocks->Exif, image));
            exif.assign(blob.begin(), blob.end());
        }
        if (!metadata.Blocks->Xmp.empty()) {
            std::string packet;
            if (Exiv2::XmpParser::encode(packet, XmpFor(metadata.Blocks->Xmp, image),
                                         Exiv2::XmpParser::useCompactFormat) != 0) {
                // The EXIF is already encoded at this point. Clearing it keeps a failed call from
                // handing out half a result.
                exif.clear();
                reason = "Exiv2 could not encode the XMP";
                return false;
            }
            xmp.assign(packet.begin(), packet.end());
        }
    } catch (const std::exception& e) {
        exif.clear();
        xmp.clear();
        reason = e.what();
        return false;
    }
    return true;
}

// Goes by the extension alone; the file is not opened.
bool MetadataWritableFor(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    for (const char* known : {".jpg", ".jpeg", ".jpe", ".png", ".tif", ".tiff", ".webp"})
        if (ext == known) return true;
    return false;
}

bool WriteImageMetadata(const std::string& fileName, const TImageMetadata& metadata,
                        const std::vector<uint8_t>* icc, const TDIBImage& image,
                        std::string& reason) {
    const bool withIcc = icc && !icc->empty();
    // With nothing to add, the file is left untouched, and that counts as success.
    if (metadata.Empty() && !withIcc) return true;
    PrepareExiv2();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes) || bytes.empty()) {
        reason = "the file just written cannot be read back";
        return false;
    }
    std::vector<uint8_t> result;
    try {
        // Exiv2 works on the bytes in memory, so the file on disk keeps its content until the safe
        // writer commits.
        Exiv2::Image::AutoPtr file = Exiv2::ImageFactory::open(bytes.data(), long(bytes.size()));
        if (!file.get()) {
            reason = "Exiv2 does not know the file";
            return false;
        }
        // Reads what the new file already contains, so that kinds which are not set below are
        // written back instead of being lost.
        file->readMetadata();
        if (metadata.Blocks) {
            // A kind the format cannot hold is skipped without an error; the other kinds are still
            // written.
            if (file->supportsMetadata(Exiv2::mdExif))
                file->setExifData(ExifFor(metadata.Blocks->Exif, image));
            if (file->supportsMetadata(Exiv2::mdXmp))
                file->setXmpData(XmpFor(metadata.Blocks->Xmp, image));
            if (file->supportsMetadata(Exiv2::mdIptc)) file->setIptcData(metadata.Blocks->Iptc);
        }
        if (withIcc) {
            Exiv2::DataBuf profile(icc->data(), long(icc->size()));
            // With false, Exiv2 skips its own check of the profile, which could otherwise throw
            // and lose the metadata along with it.
            file->setIccProfile(profile, false);
        }
        file->writeMetadata();
        Exiv2::BasicIo& io = file->io();
        // writeMetadata has changed the data inside Exiv2's own memory object, so the result is
        // read back from its start at its new size, which can differ from that of `bytes`.
        io.open();
        result.resize(io.size());
        io.seek(0, Exiv2::BasicIo::beg);
        const long got = io.read(result.data(), long(result.size()));
        io.close();
        if (got != long(result.size())) {
            reason = "Exiv2 gave the file back short";
            return false;
        }
    } catch (const std::exception& e) {
        reason = e.what();
        return false;
    }
    SafeFileWriter out(fileName);
    // The steps run in this order and stop at the first failure; the old file is replaced only by
    // Commit.
    if (!out.IsOpen() || !out.Write(result.data(), result.size()) || !out.Commit()) {
        // The error is taken before Abandon is called. When the writer reports no number, EIO
        // stands in, so the reason does not read as success.
        reason = std::strerror(out.Error() ? out.Error() : EIO);
        out.Abandon();
        return false;
    }
    return true;
}
