#pragma once
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

// Where things landed on a printed page, read back as an RGB32 picture.

// The bounding box of the pixels within `tolerance` of the colour; null when there are none.
inline QRect Find(const QImage& page, QRgb colour, int tolerance = 40) {
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (std::abs(qRed(row[x]) - qRed(colour)) < tolerance &&
                std::abs(qGreen(row[x]) - qGreen(colour)) < tolerance &&
                std::abs(qBlue(row[x]) - qBlue(colour)) < tolerance)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The dark (text) pixels inside the area.
inline QRect FindDark(const QImage& page, const QRect& area) {
    QRect box;
    for (int y = std::max(0, area.top()); y <= std::min(page.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(page.width() - 1, area.right()); ++x)
            if (qGray(page.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
    return box;
}
