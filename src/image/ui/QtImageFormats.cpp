/*
 * Turns 24-bit images into PNG through Qt and adds PNG and WebP to the program's list of file
 * types. SavePng relies on EncodePng, whose empty result stands for failure, and passes the
 * finished bytes to SafeFileWriter. RegisterQtImageFormats wraps the loaders and SavePng in
 * functions of the shape the list takes.
 */
#include "image/ui/QtImageFormats.h"

#include "base/SafeFileWriter.h"
#include "base/UserDialogs.h"
#include "image/ImageFiles.h"
#include "image/PngFile.h"
#include "image/ReadFailure.h"
#include "image/WebpFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstring>
#include <filesystem>

QByteArray EncodePng(const TDIBImage& image) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) return {};
    QImage picture(image.Width(), image.Height(), QImage::Format_BGR888);
    if (picture.isNull()) return {};
    // Format_BGR888 has the image's own byte order, so pixels are copied unchanged. Rows go one at
    // a time because the image is stored bottom row first and the two strides may differ.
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

bool SavePng(const std::string& fileName, const TDIBImage& image) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) {
        ShowError("Can't create file " + fileName);
        return false;
    }
    const QByteArray bytes = EncodePng(image);
    // The tests run in order, so Commit is reached only with a non-empty encoding that was written
    // successfully.
    if (bytes.isEmpty() || !out.Write(bytes.constData(), size_t(bytes.size())) || !out.Commit()) {
        ShowError("File " + name + " write error");
        return false;
    }
    return true;
}

void RegisterQtImageFormats() {
    // PNG is read through libpng, row by row; Qt writes it.
    {
        auto load = [](const std::string& name, std::unique_ptr<TDIBImage>& image,
                       TLoadNotes& notes) { return LoadPng(name, image, &notes.IccProfile); };
        TImageFileType png{TImageFormat::Other, "PNG", "PNG", {".png"}, load, nullptr};
        // Without a PNG writer in Qt, Save stays null. It must be set before the entry is moved
        // into the list below.
        if (QImageWriter::supportedImageFormats().contains("png"))
            png.Save = [](const std::string& name, const TDIBImage& image, TProgramConfiguration&) {
                return SavePng(name, image);
            };
        AddImageFileType(std::move(png));
    }
    // WebP is read through libwebp, straight into the rows.
    auto loadWebp = [](const std::string& name, std::unique_ptr<TDIBImage>& image,
                       TLoadNotes& notes) { return LoadWebp(name, image, notes); };
    AddImageFileType({TImageFormat::Other, "WebP", "WebP", {".webp"}, loadWebp, nullptr});
}
