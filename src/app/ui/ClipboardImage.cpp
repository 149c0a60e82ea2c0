/*
 * Copies pictures between TDIBImage and QImage row by row, since the two may pad their rows
 * differently. Both directions use BGR888, the byte order of a 24-bit DIB, and return an empty
 * result when memory is refused.
 */
#include "app/ui/ClipboardImage.h"

#include <QPainter>
#include <cstring>

QImage ToQImage(const TDIBImage& image) {
    QImage picture(image.Width(), image.Height(), QImage::Format_BGR888);
    if (picture.isNull()) return picture;
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(picture.scanLine(y), image.TopRow(y), size_t(image.Width()) * 3);
    return picture;
}

std::unique_ptr<TDIBImage> FromQImage(const QImage& picture) {
    if (picture.isNull()) return nullptr;
    QImage flat(picture.size(), QImage::Format_BGR888);
    if (flat.isNull()) return nullptr;
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels of `flat` are read.
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    TBitmapInfoHeader header;
    header.biWidth = flat.width();
    header.biHeight = flat.height();
    header.biXPelsPerMeter = picture.dotsPerMeterX();
    header.biYPelsPerMeter = picture.dotsPerMeterY();
    auto image = std::make_unique<TDIBImage>();
    if (!image->Allocate(header)) return nullptr;
    image->Header->biSizeImage = uint32_t(image->ImageSize());
    const std::ptrdiff_t stride = image->RowStride(), used = PixelOffset(flat.width());
    for (int y = 0; y < flat.height(); ++y) {
        uint8_t* row = image->TopRow(y);
        std::memcpy(row, flat.constScanLine(y), size_t(used));
        // Clears the padding: at width 5, 15 bytes hold pixels and the sixteenth becomes zero.
        std::memset(row + used, 0, size_t(stride - used));
    }
    return image;
}
