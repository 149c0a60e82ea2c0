#include "image/ui/QtImageFormats.h"

#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/ImageFiles.h"
#include "image/LoadNotes.h"
#include "image/ReadFailure.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// PNG data whose chunks end at the first one that claims more bytes than the data holds (or at the
// end), closed with IEND. libpng reserves (and clears) whatever length a chunk claims before it
// notices that the bytes are missing: a damaged text chunk behind the pixels would cost gigabytes
// and seconds.
QByteArray WithinPngChunks(const QByteArray& bytes) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    static const char kEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
    if (!bytes.startsWith(QByteArray(kSignature, 8))) return bytes;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 8;
    while (at + 8 <= size) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
        if (uint64_t(length) + 12 > uint64_t(size - at)) break;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return bytes;
        at += 12 + qsizetype(length);
    }
    return bytes.left(at) + QByteArray(kEnd, 12);
}

} // namespace

bool DecodeQtImage(const QByteArray& bytes, std::unique_ptr<TDIBImage>& image, QString& reason,
                   bool& converted, int64_t maxImageBytes) {
    image.reset();
    converted = false;
    QByteArray data = WithinPngChunks(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    TBitmapInfoHeader header;
    header.biWidth = size.width();
    header.biHeight = size.height();
    // The size the file claims is checked before Qt reserves anything; Qt's own cap on what it
    // decodes is widened to match (its pixels may take 8 bytes where ours take 3).
    const int64_t claimed = ImageSizeOf(header);
    if (size.isValid() && (claimed <= 0 || claimed > maxImageBytes)) {
        reason = "the picture is too large.";
        return false;
    }
    reader.setAllocationLimit(int(std::min<int64_t>(maxImageBytes / (1 << 20) * 3 + 1, 1 << 30)));
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) {
        reason = reader.errorString() + ".";
        if (reason.size() > 1) reason[0] = reason[0].toLower();
        return false;
    }
    header.biWidth = picture.width();
    header.biHeight = picture.height();
    header.biXPelsPerMeter = picture.dotsPerMeterX();
    header.biYPelsPerMeter = picture.dotsPerMeterY();
    const int64_t imageBytes = ImageSizeOf(header);
    if (imageBytes <= 0 || imageBytes > maxImageBytes) {
        reason = "the picture is too large.";
        return false;
    }
    const QPixelFormat format = picture.pixelFormat();
    const bool alpha = picture.hasAlphaChannel();
    converted = alpha || picture.depth() > 32 || format.redSize() > 8 ||
                (format.colorModel() == QPixelFormat::Grayscale && picture.depth() > 8);

    auto result = std::make_unique<TDIBImage>();
    if (!result->Allocate(header)) {
        reason = "there is not enough memory.";
        return false;
    }
    std::memset(result->Bits, 0, size_t(result->ImageSize()));
    const int width = picture.width();
    if (alpha) {
        // Straight (not premultiplied) alpha, laid over white: colour * a + 255 * (255 - a).
        picture.convertTo(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            uint8_t* to = result->TopRow(y);
            for (int x = 0; x < width; ++x, to += 3) {
                const unsigned a = unsigned(qAlpha(from[x])), white = 255 * (255 - a) + 127;
                to[0] = uint8_t((unsigned(qBlue(from[x])) * a + white) / 255);
                to[1] = uint8_t((unsigned(qGreen(from[x])) * a + white) / 255);
                to[2] = uint8_t((unsigned(qRed(from[x])) * a + white) / 255);
            }
        }
    } else {
        picture.convertTo(QImage::Format_BGR888);
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(result->TopRow(y), picture.constScanLine(y), size_t(width) * 3);
    }
    image = std::move(result);
    return true;
}

QByteArray EncodePng(const TDIBImage& image) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) return {};
    QImage picture(image.Width(), image.Height(), QImage::Format_BGR888);
    if (picture.isNull()) return {};
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(picture.scanLine(y), image.TopRow(y), size_t(image.Width()) * 3);
    picture.setDotsPerMeterX(image.Header->biXPelsPerMeter);
    picture.setDotsPerMeterY(image.Header->biYPelsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture)) return {};
    return bytes;
}

bool LoadQtImage(const std::string& fileName, std::unique_ptr<TDIBImage>& image) {
    image.reset();
    QFile file(QString::fromStdString(fileName));
    QString reason = "it cannot be read.";
    bool converted = false;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError &&
            DecodeQtImage(bytes, image, reason, converted)) {
            if (converted) NoteImageConverted(fileName);
            return true;
        }
    }
    ShowError(CannotOpenMessage(fileName, reason.toStdString()));
    return false;
}

bool SavePng(const std::string& fileName, const TDIBImage& image) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        ShowError("Can't create file " + fileName);
        return false;
    }
    const QByteArray bytes = EncodePng(image);
    if (bytes.isEmpty() || !out.Write(bytes.constData(), size_t(bytes.size())) || !out.Commit()) {
        ShowError("File " + name + " write error");
        return false;
    }
    return true;
}

void RegisterQtImageFormats() {
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    auto load = [](const std::string& name, std::unique_ptr<TDIBImage>& image, TLoadNotes&) {
        return LoadQtImage(name, image);
    };
    if (readable.contains("png")) {
        TImageFileType png{TImageFormat::Other, "PNG", "PNG", {".png"}, load, nullptr};
        if (QImageWriter::supportedImageFormats().contains("png"))
            png.Save = [](const std::string& name, const TDIBImage& image, TProgramConfiguration&) {
                return SavePng(name, image);
            };
        AddImageFileType(std::move(png));
    }
    if (readable.contains("webp"))
        AddImageFileType({TImageFormat::Other, "WebP", "WebP", {".webp"}, load, nullptr});
}
