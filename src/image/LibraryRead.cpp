/*
 * Carries a picture between a file and a format library: whole-file reading, allocation within a
 * size limit, conversion of decoded rows to blue, green, red, turning, and writing of encoded
 * bytes. On loading, the bytes are read first, the image is allocated before its rows are filled,
 * and a failure travels back as a reason in words to be shown once at the end. On saving, the
 * quality is asked before the encoder runs. The row functions check no bounds, so their callers
 * must pass buffers that fit.
 */
#include "image/LibraryRead.h"

#include "base/ByteStream.h"
#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/LoadNotes.h"
#include "image/ReadFailure.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

bool ReadFileBytes(const std::string& fileName, std::vector<uint8_t>& bytes, std::string& reason) {
    FileReader in;
    if (!in.Open(fileName)) {
        reason = "it cannot be read.";
        return false;
    }
    try {
        bytes.resize(size_t(in.Size()));
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory.";
        return false;
    }
    if (!in.Read(bytes.data(), bytes.size())) {
        reason = "it cannot be read.";
        return false;
    }
    return true;
}

void ShowLibraryReadFailure(const std::string& fileName, const std::string& reason) {
    // A reader may fail without giving a reason; the empty string is then reported as damage.
    ShowError(CannotOpenMessage(fileName, reason.empty() ? "it is damaged." : reason));
}

std::unique_ptr<TDIBImage> AllocatePicture(int64_t width, int64_t height, int64_t maxImageBytes,
                                           int64_t extraBytesPerPixel, std::string& reason) {
    TBitmapInfoHeader header;
    if (width <= 0 || height <= 0) {
        reason = "it is damaged (the picture has no size).";
        return nullptr;
    }
    // Clamping keeps the narrowing to 32 bits from wrapping into a small or negative size; the
    // unclamped values are tested below, so a clamped picture is still refused.
    header.biWidth = int32_t(std::min<int64_t>(width, INT32_MAX));
    header.biHeight = int32_t(std::min<int64_t>(height, INT32_MAX));
    const int64_t imageBytes = ImageSizeOf(header);
    // The decode's own buffer is counted too, so that a file claiming a huge picture is refused
    // before the library reserves anything for it.
    const double besides = double(width) * double(height) * double(extraBytesPerPixel);
    // The sum is made in double because width x height x extra bytes could overflow 64-bit
    // integers for absurd sizes.
    if (width > INT32_MAX || height > INT32_MAX || imageBytes <= 0 || imageBytes > maxImageBytes ||
        double(imageBytes) + besides > double(maxImageBytes)) {
        reason = TooLargeReason(width, height);
        return nullptr;
    }
    auto image = std::make_unique<TDIBImage>();
    if (!image->Allocate(header)) {
        reason = "there is not enough memory.";
        return nullptr;
    }
    // The row functions write only whole pixels and never reach the padding, so it is cleared
    // here. At 3 bytes a pixel and rows rounded up to 4, a width of 5 uses 15 of 16 bytes.
    const std::ptrdiff_t used = PixelOffset(width), stride = image->RowStride();
    if (stride > used)
        for (int y = 0; y < image->Height(); ++y)
            std::memset(image->TopRow(y) + used, 0, size_t(stride - used));
    return image;
}

void PutRgbRow8(const uint8_t* from, int channels, uint8_t* to, int64_t width) {
    if (channels == 3) {
        for (int64_t x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
        return;
    }
    for (int64_t x = 0; x < width; ++x, from += 4, to += 3) {
        // Straight alpha over white: colour * a + 255 * (255 - a), rounded.
        const unsigned a = from[3], white = 255 * (255 - a) + 127;
        // Adding 127 before the division rounds to nearest: colour 100 at alpha 128 gives (12800 +
        // 32512) / 255 = 177. Alpha 0 gives 255 and alpha 255 the colour itself, so the result
        // always fits a byte.
        to[0] = uint8_t((from[2] * a + white) / 255);
        to[1] = uint8_t((from[1] * a + white) / 255);
        to[2] = uint8_t((from[0] * a + white) / 255);
    }
}

void PutRgbRow16(const uint16_t* from, int channels, int bits, uint8_t* to, int64_t width) {
    const uint32_t top = (uint32_t(1) << bits) - 1, half = top / 2;
    // Samples above the range of `bits` are capped, so the result never passes 255. With 10 bits,
    // top is 1023 and 512 becomes (130560 + 511) / 1023 = 128. Even at 16 bits the product fits 32
    // bits.
    auto eight = [&](uint32_t v) { return (std::min(v, top) * 255 + half) / top; };
    for (int64_t x = 0; x < width; ++x, from += channels, to += 3) {
        const uint32_t r = eight(from[0]), g = eight(from[1]), b = eight(from[2]);
        if (channels == 3) {
            to[0] = uint8_t(b), to[1] = uint8_t(g), to[2] = uint8_t(r);
            continue;
        }
        const unsigned a = eight(from[3]), white = 255 * (255 - a) + 127;
        to[0] = uint8_t((b * a + white) / 255);
        to[1] = uint8_t((g * a + white) / 255);
        to[2] = uint8_t((r * a + white) / 255);
    }
}

void PlaceTurned(const uint8_t* from, std::ptrdiff_t stride, int64_t width, int64_t height,
                 int quarterTurns, int mirror, TDIBImage& target) {
    // Keeps the turn within 0..3, so 4 means no turn and -1 means three.
    quarterTurns &= 3;
    const int64_t turnedWidth = quarterTurns % 2 ? height : width;
    const int64_t turnedHeight = quarterTurns % 2 ? width : height;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = from + std::ptrdiff_t(y) * stride;
        for (int64_t x = 0; x < width; ++x, row += 3) {
            int64_t tx = x, ty = y;
            switch (quarterTurns) {
            case 1:
                // In a picture 4 wide and 3 high, the top right pixel (3, 0) lands at (0, 0), the
                // top left of the 3 x 4 target.
                tx = y, ty = width - 1 - x;
                break;
            case 2:
                tx = width - 1 - x, ty = height - 1 - y;
                break;
            case 3:
                tx = height - 1 - y, ty = x;
                break;
            default:
                break;
            }
            // Mirroring follows the turn, so it must use the turned sizes; swapping the two steps
            // would give another picture for odd turns.
            if (mirror == 1) ty = turnedHeight - 1 - ty;
            if (mirror == 2) tx = turnedWidth - 1 - tx;
            std::memcpy(target.TopRow(int(ty)) + PixelOffset(tx), row, 3);
        }
    }
}

bool WriteEncodedFile(const std::string& fileName, const uint8_t* data, size_t size,
                      std::string& reason) {
    SafeFileWriter out(fileName);
    if (!out.IsOpen() || !out.Write(data, size) || !out.Commit()) {
        // The error is read before Abandon, with EACCES standing in when none was recorded. This
        // text has no full stop, which SaveWithQuality adds, unlike the reasons for reading.
        reason = std::strerror(out.Error() ? out.Error() : EACCES);
        out.Abandon();
        return false;
    }
    return true;
}

bool SaveWithQuality(const std::string& fileName, uint8_t& quality,
                     const std::function<bool(uint8_t quality, std::string& reason)>& write) {
    uint8_t chosen = quality;
    // Cancel returns false without a message and leaves the caller's quality as it was, since the
    // dialog works on a copy.
    if (!AskJpegQuality(chosen)) return false;
    // Kept before writing starts, so the choice survives a failed write.
    quality = chosen;
    const std::string name = std::filesystem::path(fileName).filename().string();
    std::string reason;
    BeginProgress("Writing " + name, false);
    const bool written = write(chosen, reason);
    EndProgress();
    if (written) return true;
    ShowError("The file " + name + " could not be written: " + reason + ".");
    return false;
}
