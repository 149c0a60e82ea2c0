#include "image/ui/QtImageFormats.h"

#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/ImageFiles.h"
#include "image/ImageSignature.h"
#include "image/LoadNotes.h"
#include "image/PngFile.h"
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

// The picture as Qt decodes it (4 bytes per pixel for WebP) beside the image being filled.
constexpr int64_t kQtBytesPerPixel = 4;

} // namespace

bool DecodeQtImage(const QByteArray& bytes, const QByteArray& format,
                   std::unique_ptr<TDIBImage>& image, QString& reason, bool& converted,
                   int64_t maxImageBytes) {
    image.reset();
    converted = false;
    const std::string named =
        format.toUpper().toStdString() == "WEBP" ? "WebP" : format.toUpper().toStdString();
    // Only the plug-in the extension names may see the bytes: a file of another kind is refused
    // naming both.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (ImageKindOfContent(data, size_t(bytes.size())) != named) {
        reason = QString::fromStdString(WrongContentReason(named, data, size_t(bytes.size())));
        return false;
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    TBitmapInfoHeader header;
    header.biWidth = size.width();
    header.biHeight = size.height();
    // The size the file claims is checked at the depth Qt decodes to before Qt reserves
    // anything, and Qt may reserve no more than that.
    const int64_t claimed = ImageSizeOf(header);
    const int64_t decoded = int64_t(size.width()) * size.height() * kQtBytesPerPixel;
    if (size.isValid() && (claimed <= 0 || claimed > maxImageBytes || decoded > maxImageBytes)) {
        reason = QString::fromStdString(TooLargeReason(size.width(), size.height()));
        return false;
    }
    const int64_t limitMb = size.isValid() ? decoded / (1 << 20) + 1 : maxImageBytes / (1 << 20);
    reader.setAllocationLimit(int(std::min<int64_t>(limitMb, 1 << 30)));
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
        reason = QString::fromStdString(TooLargeReason(picture.width(), picture.height()));
        return false;
    }
    const QPixelFormat pixelFormat = picture.pixelFormat();
    const bool alpha = picture.hasAlphaChannel();
    converted = alpha || picture.depth() > 32 || pixelFormat.redSize() > 8 ||
                (pixelFormat.colorModel() == QPixelFormat::Grayscale && picture.depth() > 8);

    auto result = std::make_unique<TDIBImage>();
    if (!result->Allocate(header)) {
        reason = "there is not enough memory.";
        return false;
    }
    std::memset(result->Bits, 0, size_t(result->ImageSize()));
    // Rows are laid over white straight from Qt's 32-bit pixels, without a second copy of the
    // picture (opaque pixels have alpha 255 and stay as they are).
    if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)
        picture.convertTo(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uint8_t* to = result->TopRow(y);
        for (int x = 0; x < width; ++x, to += 3) {
            // Straight (not premultiplied) alpha, laid over white: colour * a + 255 * (255 - a).
            const unsigned a = opaque ? 255u : unsigned(qAlpha(from[x]));
            const unsigned white = 255 * (255 - a) + 127;
            to[0] = uint8_t((unsigned(qBlue(from[x])) * a + white) / 255);
            to[1] = uint8_t((unsigned(qGreen(from[x])) * a + white) / 255);
            to[2] = uint8_t((unsigned(qRed(from[x])) * a + white) / 255);
        }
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

bool LoadQtImage(const std::string& fileName, const QByteArray& format,
                 std::unique_ptr<TDIBImage>& image) {
    image.reset();
    QFile file(QString::fromStdString(fileName));
    QString reason = "it cannot be read.";
    bool converted = false;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError &&
            DecodeQtImage(bytes, format, image, reason, converted)) {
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
    // PNG is read through libpng, row by row; Qt writes it.
    {
        auto load = [](const std::string& name, std::unique_ptr<TDIBImage>& image,
                       TLoadNotes& notes) { return LoadPng(name, image, &notes.IccProfile); };
        TImageFileType png{TImageFormat::Other, "PNG", "PNG", {".png"}, load, nullptr};
        if (QImageWriter::supportedImageFormats().contains("png"))
            png.Save = [](const std::string& name, const TDIBImage& image, TProgramConfiguration&) {
                return SavePng(name, image);
            };
        AddImageFileType(std::move(png));
    }
    auto loadWebp = [](const std::string& name, std::unique_ptr<TDIBImage>& image, TLoadNotes&) {
        return LoadQtImage(name, "webp", image);
    };
    if (readable.contains("webp"))
        AddImageFileType({TImageFormat::Other, "WebP", "WebP", {".webp"}, loadWebp, nullptr});
}
