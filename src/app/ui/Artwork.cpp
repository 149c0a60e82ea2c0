#include "app/ui/Artwork.h"

#include "base/ToolKind.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <tuple>

namespace {

// A cross hair with a short mark beside it, hot spot in the middle.
QPixmap Cross(const QString& mark, QColor markColor, bool rect = false) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    for (auto [color, width] : {std::pair{QColor(Qt::white), 3}, {QColor(Qt::black), 1}}) {
        p.setPen(QPen(color, width));
        p.drawLine(15, 2, 15, 12);
        p.drawLine(15, 18, 15, 28);
        p.drawLine(2, 15, 12, 15);
        p.drawLine(18, 15, 28, 15);
    }
    if (rect) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(19, 19, 11, 9);
    }
    if (!mark.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(19, 18, 13, 13), Qt::AlignCenter, mark);
        p.setPen(markColor);
        p.drawText(QRect(18, 17, 13, 13), Qt::AlignCenter, mark);
    }
    return pm;
}

// A transparent picture of the given size, drawn by `draw` on a 32 x 32 antialiased canvas.
template <class Draw> QPixmap Drawn(int size, Draw&& draw) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pm;
}

QPixmap Magnifier(bool plus, int size = 32) {
    return Drawn(size, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(19, 19, 29, 29);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(8, 12, 16, 12);
        if (plus) p.drawLine(12, 8, 12, 16);
    });
}

QPixmap Scissors(int size = 32) {
    return Drawn(size, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(4, 4, 20, 22);
        p.drawLine(20, 4, 4, 22);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(23, 25), 4, 4);
        p.drawEllipse(QPointF(1 + 4, 25), 4, 4);
    });
}

QPixmap Eyedropper(int size = 32) {
    return Drawn(size, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(200, 200, 200));
        QPainterPath tube;
        tube.moveTo(2, 30);
        tube.lineTo(5, 22);
        tube.lineTo(19, 8);
        tube.lineTo(24, 13);
        tube.lineTo(10, 27);
        tube.closeSubpath();
        p.drawPath(tube);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(25, 7), 5, 5);
    });
}

QPixmap Swatch(QColor fill, const QString& text = {}, int size = 24) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(fill);
    p.drawRect(3, 3, size - 7, size - 7);
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(size / 2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(fill.lightness() > 128 ? Qt::black : Qt::white);
        p.drawText(pm.rect(), Qt::AlignCenter, text);
    }
    return pm;
}

// A small sheet with a glyph, for file and window commands.
QPixmap Glyph(const QString& text, QColor color = QColor(40, 60, 120), int size = 24) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(text.size() > 2 ? size / 3 : size / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

QPixmap Windows(bool tiled, int size = 24) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 60, 120), 1));
    p.setBrush(QColor(220, 230, 250));
    if (tiled) {
        p.drawRect(2, 4, 9, 16);
        p.drawRect(13, 4, 9, 16);
    } else {
        p.drawRect(2, 2, 13, 11);
        p.drawRect(8, 10, 13, 11);
    }
    return pm;
}

QCursor MakeCursor(int kind) {
    switch (kind) {
    case tkZoomIn:
        return QCursor(Magnifier(true), 12, 12);
    case tkZoomOut:
        return QCursor(Magnifier(false), 12, 12);
    case tkRefWhite:
        return QCursor(Cross("W", QColor(90, 90, 90)), 15, 15);
    case tkRefBlack:
        return QCursor(Cross("B", Qt::black), 15, 15);
    case tkRefGray:
        return QCursor(Cross("G", QColor(128, 128, 128)), 15, 15);
    case tkColorRegion:
        return QCursor(Cross("", Qt::black, true), 15, 15);
    case tkFromImage:
        return QCursor(Cross("+", QColor(200, 0, 0)), 15, 15);
    case tkInternalArea:
    case tkExternalArea:
        return QCursor(Cross("A", QColor(0, 90, 200)), 15, 15);
    case tkCutFragment:
        return QCursor(Scissors(), 12, 13);
    case tkEyedropper:
        return QCursor(Eyedropper(), 2, 30);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace

QCursor ToolCursor(int kind) {
    static QHash<int, QCursor> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.insert(kind, MakeCursor(kind));
    return *it;
}

QIcon ButtonIcon(const QString& name) {
    static const QHash<QString, std::function<QPixmap()>> painters = {
        {"tbOpen", [] { return Glyph("Open", QColor(0, 100, 0)); }},
        {"tbSaveAs", [] { return Glyph("Save", QColor(0, 70, 160)); }},
        {"tbPrint", [] { return Glyph("Prn"); }},
        {"tbPrintAll", [] { return Glyph("Prn*"); }},
        {"tbZoomIn", [] { return Magnifier(true, 24); }},
        {"tbZoomOut", [] { return Magnifier(false, 24); }},
        {"tbZoom1to1", [] { return Glyph("1:1"); }},
        {"tbAdjustWindowSize", [] { return Glyph("[ ]"); }},
        {"tbZoomToFitWindow", [] { return Glyph("Fit"); }},
        {"tbEyedropper", [] { return Eyedropper(24); }},
        {"tbCutFragment", [] { return Scissors(24); }},
        {"tbInternalArea", [] { return Swatch(QColor(200, 230, 200), "A"); }},
        {"tbExternalArea", [] { return Swatch(QColor(230, 200, 200), "A"); }},
        {"btDeleteAreas", [] { return Glyph("xA", QColor(160, 0, 0)); }},
        {"btNextWindow", [] { return Windows(false); }},
        {"btTile", [] { return Windows(true); }},
        {"btCloseAll", [] { return Glyph("x", QColor(160, 0, 0)); }},
        {"tbInformation", [] { return Glyph("i", QColor(0, 70, 160)); }},
        {"tbMakeExample", [] { return Glyph("Ex"); }},
        {"btWhite", [] { return Swatch(Qt::white, "W"); }},
        {"btBlack", [] { return Swatch(Qt::black, "B"); }},
        {"btGray", [] { return Swatch(QColor(128, 128, 128), "G"); }},
        {"btSelectRegions", [] { return Swatch(QColor(230, 170, 60), "R"); }},
        {"btFromImage", [] { return Eyedropper(24); }},
    };
    auto it = painters.find(name);
    return it == painters.end() ? QIcon() : QIcon((*it)());
}

QIcon ProgramIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (auto [color, x, y] : {std::tuple{QColor(0, 200, 255), 11.0, 12.0},
                               {QColor(255, 60, 200), 21.0, 12.0},
                               {QColor(255, 230, 0), 16.0, 21.0}}) {
        p.setBrush(color);
        p.drawEllipse(QPointF(x, y), 9, 9);
    }
    return QIcon(pm);
}
