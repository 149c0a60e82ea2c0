/*
 * Paints the program's cursors and icons with QPainter at run time. Most painters go through
 * Drawn, which maps a canvas of 32 units to the pixel size asked for, so one drawing serves as a
 * cursor and as a button picture. ToolCursor pairs a picture with its hot spot through MakeCursor
 * and keeps the result, while ButtonIcon finds a painter by button name and paints anew on each
 * call. Pixmaps need a running QGuiApplication, so these functions can be called only once it
 * exists.
 */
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
    // White three pixels wide goes first, then black one pixel wide over it. This leaves a white
    // edge along each arm, so the cross shows on dark and light pictures alike.
    for (auto [color, width] : {std::pair{QColor(Qt::white), 3}, {QColor(Qt::black), 1}}) {
        p.setPen(QPen(color, width));
        // The arms stop at 12 and start again at 18, which keeps the pixel under the hot spot (15,
        // 15) and its surroundings in view.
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
        // A white copy one pixel to the right and down goes under the coloured mark, to set it off
        // from a dark picture.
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
    // From here on coordinates run from 0 to 32 whatever the size. At 24 pixels the factor is
    // 0.75, and a pen 2 units wide becomes 1.5 pixels.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pm;
}

// The handle is drawn before the glass, so the glass covers its upper end. The centre (12, 12) is
// also the hot spot in MakeCursor; move both together. The horizontal bar is drawn in either case
// and is the minus sign; `plus` adds the upright one.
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
        // The blades cross halfway along, at x = 12 and y = 4 + 18 / 2 = 13, which is the hot spot
        // MakeCursor uses.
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
        // The path starts at the tip, (2, 30), the hot spot of the cursor. Moving the tip means
        // changing MakeCursor too.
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

// Works in real pixels without scaling or antialiasing, which keeps the thin frame sharp. At size
// 24 the frame covers pixels 3 to 20, leaving three free on each side.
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
        // The letter contrasts with the fill by its HSL lightness, half the sum of the largest and
        // smallest channel. (230, 170, 60) gives 145 and a black letter; the gray of 128 is not
        // above the limit and gets a white one.
        p.setPen(fill.lightness() > 128 ? Qt::black : Qt::white);
        p.drawText(pm.rect(), Qt::AlignCenter, text);
    }
    return pm;
}

// The button pictures share one style: a 32-unit canvas, dark 2-unit outlines with round joins,
// pale fills, one accent colour per picture.
const QColor kInk(40, 50, 70);
const QColor kPaper(250, 250, 245);
const QColor kAccentBlue(40, 110, 200);
const QColor kAccentRed(200, 40, 40);

// The width is in canvas units and shrinks with the picture; finer details pass 1.5.
QPen Ink(double width = 2) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPixmap Folder(int size) {
    return Drawn(size, [](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(QColor(240, 200, 90));
        QPainterPath back;
        back.moveTo(3, 8);
        back.lineTo(12, 8);
        back.lineTo(15, 11);
        back.lineTo(27, 11);
        back.lineTo(27, 26);
        back.lineTo(3, 26);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(QColor(250, 220, 120));
        // The front leaf shares its lower edge with the back, from 3 to 27 at y = 26, but its top
        // is moved to the right, so the folder looks open. It must be drawn second to cover the
        // back.
        QPainterPath front;
        front.moveTo(3, 26);
        front.lineTo(7, 15);
        front.lineTo(30, 15);
        front.lineTo(27, 26);
        front.closeSubpath();
        p.drawPath(front);
    });
}

QPixmap Disk(int size) {
    return Drawn(size, [](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(kAccentBlue);
        QPainterPath body;
        body.moveTo(4, 4);
        body.lineTo(24, 4);
        body.lineTo(28, 8);
        body.lineTo(28, 28);
        body.lineTo(4, 28);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 13, 8));
        // The label ends at 17 + 11 = 28, exactly on the lower edge of the body.
        p.drawRect(QRectF(8, 17, 16, 11));
        p.setPen(Ink(1.5));
        p.drawLine(QPointF(11, 21), QPointF(21, 21));
        p.drawLine(QPointF(11, 24), QPointF(21, 24));
    });
}

// Draws one printer moved by (dx, dy) and shrunk by k. The painter's state is saved and restored,
// so a second call does not add its shift and scale to those of the first.
void DrawPrinter(QPainter& p, double dx, double dy, double k) {
    p.save();
    // Moving before scaling keeps dx and dy in canvas units; the other way round they would shrink
    // by k as well.
    p.translate(dx, dy);
    p.scale(k, k);
    p.setPen(Ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(170, 180, 195));
    // The body is drawn over the foot of the upper sheet, and the lower sheet over the body, so
    // paper seems to go in at the top and come out in front.
    p.drawRoundedRect(QRectF(3, 11, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 18, 14, 10));
    p.setPen(Ink(1.5));
    p.drawLine(QPointF(12, 22), QPointF(20, 22));
    p.drawLine(QPointF(12, 25), QPointF(18, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 170, 80));
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
    p.restore();
}

QPixmap Printer(bool all, int size) {
    return Drawn(size, [all](QPainter& p) {
        if (!all) {
            DrawPrinter(p, 0, 0, 1);
            return;
        }
        DrawPrinter(p, 0, 0, 0.72);
        // The second printer partly covers the first. At 0.72 its body ends at 9 + 29 * 0.72 =
        // 29.88, still inside the canvas of 32.
        DrawPrinter(p, 9, 9, 0.72);
    });
}

// A window frame with a title bar; `inner` draws what the picture is about inside it.
template <class Inner> QPixmap WindowWith(int size, Inner&& inner) {
    return Drawn(size, [&](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(kPaper);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setBrush(kAccentBlue);
        p.drawRect(QRectF(3, 5, 26, 5));
        // The title bar ends at y = 10, which leaves `inner` the space from there down to 27. It
        // inherits the pen and brush set above, so it has to choose its own.
        inner(p);
    });
}

QPixmap Arrows(bool inward, int size) {
    return WindowWith(size, [inward](QPainter& p) {
        p.setPen(QPen(kAccentRed, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Four corner arrows pointing into (adjust the window to the picture) or out of the
        // middle.
        for (auto [cx, cy, sx, sy] : {std::tuple{16.0, 18.5, -1.0, -1.0},
                                      {16.0, 18.5, 1.0, -1.0},
                                      {16.0, 18.5, -1.0, 1.0},
                                      {16.0, 18.5, 1.0, 1.0}}) {
            // The centre, (16, 18.5), is the middle of the space below the title bar. For the
            // upper left arrow, with both signs -1, `near` is (13, 16.5) and `far` is (7, 12.5).
            const QPointF near(cx + sx * 3, cy + sy * 2), far(cx + sx * 9, cy + sy * 6);
            p.drawLine(near, far);
            const QPointF tip = inward ? near : far;
            // The two barbs run back along the shaft from the tip. In the upper left, an inward
            // tip at (13, 16.5) has barbs to (10, 16.5) and (13, 13.5); an outward tip at (7,
            // 12.5) has them to (10, 12.5) and (7, 15.5).
            const double d = inward ? 1 : -1;
            p.drawLine(tip, tip + QPointF(sx * 3 * d, 0));
            p.drawLine(tip, tip + QPointF(0, sy * 3 * d));
        }
    });
}

QPixmap FitPicture(int size) {
    return WindowWith(size, [](QPainter& p) {
        // A landscape filling the window.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 200, 240));
        // Leaves one unit of paper between the landscape and the inner edge of the outline on all
        // four sides.
        p.drawRect(QRectF(5, 12, 22, 13));
        p.setBrush(QColor(80, 160, 80));
        QPainterPath hills;
        hills.moveTo(5, 25);
        hills.lineTo(12, 17);
        hills.lineTo(17, 21);
        hills.lineTo(21, 16);
        hills.lineTo(27, 25);
        hills.closeSubpath();
        p.drawPath(hills);
        p.setBrush(QColor(250, 200, 40));
        // Drawn last, the sun lies in front of the hilltop at (21, 16).
        p.drawEllipse(QPointF(22, 15), 2, 2);
    });
}

QPixmap CloseAll(int size) {
    return Drawn(size, [](QPainter& p) {
        p.setPen(Ink());
        // Each window is finished, bar included, before the next one starts, so the second, 6
        // units further right and down, covers part of the first.
        for (double o : {0.0, 6.0}) {
            p.setBrush(kPaper);
            p.drawRect(QRectF(2 + o, 3 + o, 20, 16));
            p.setBrush(kAccentBlue);
            p.drawRect(QRectF(2 + o, 3 + o, 20, 4));
        }
        p.setPen(QPen(kAccentRed, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 16), QPointF(21, 24));
        p.drawLine(QPointF(21, 16), QPointF(13, 24));
    });
}

QPixmap Information(int size) {
    return Drawn(size, [](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(kAccentBlue);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The letter i is built from shapes, so it does not depend on the fonts installed.
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 14, 4, 11), 1, 1);
    });
}

QPixmap MakeExample(int size) {
    return Drawn(size, [](QPainter& p) {
        // A strip of film with a record dot.
        p.setPen(Ink());
        p.setBrush(QColor(70, 70, 80));
        p.drawRect(QRectF(3, 7, 20, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(kPaper);
        for (double x : {5.0, 10.0, 15.0, 20.0}) {
            // Each hole is centred on x, and both rows lie two units inside the strip: 9 - 7 at
            // the top and 25 - 23 at the bottom.
            p.drawRect(QRectF(x - 1, 9, 2, 2));
            p.drawRect(QRectF(x - 1, 21, 2, 2));
        }
        p.setPen(Ink());
        p.setBrush(kAccentRed);
        // Drawn after the strip, because it covers the lower right corner and the last hole of the
        // lower row.
        p.drawEllipse(QPointF(24, 22), 6, 6);
    });
}

QPixmap Windows(bool tiled, int size = 24) {
    return Drawn(size, [tiled](QPainter& p) {
        p.setPen(Ink());
        // The first pair overlaps, one window in front of the other; the second pair stands side
        // by side with a gap of two units. The order matters in the first, where the later frame
        // covers the earlier.
        const QRectF frames[2][2] = {{QRectF(3, 4, 16, 14), QRectF(12, 13, 17, 15)},
                                     {QRectF(3, 5, 12, 22), QRectF(17, 5, 12, 22)}};
        for (const QRectF& r : frames[tiled ? 1 : 0]) {
            p.setBrush(kPaper);
            p.drawRect(r);
            p.setBrush(kAccentBlue);
            p.drawRect(QRectF(r.left(), r.top(), r.width(), 4));
        }
    });
}

QPixmap DeleteAreas(int size) {
    return Drawn(size, [](QPainter& p) {
        p.setPen(QPen(kInk, 2, Qt::DashLine));
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(3, 5, 20, 18));
        p.setPen(QPen(kAccentRed, 3, Qt::SolidLine, Qt::RoundCap));
        // The cross sits on the lower right corner of the area, so most of the dashed outline
        // stays visible.
        p.drawLine(QPointF(17, 17), QPointF(28, 28));
        p.drawLine(QPointF(28, 17), QPointF(17, 28));
    });
}

QPixmap OneToOne(int size) {
    return Drawn(size, [](QPainter& p) {
        p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(29, 29));
        p.setPen(Ink());
        p.setBrush(QColor(230, 240, 255));
        p.drawEllipse(QPointF(13, 13), 11, 11);
        QFont f = p.font();
        // Also in canvas units: at 24 pixels the text is 7.5 pixels high. Its box, 2 to 24, is the
        // square around the glass.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(2, 2, 22, 22), Qt::AlignCenter, "1:1");
    });
}

// The hot spots are pixels of the picture. They equal the canvas coordinates only because the
// cursors are drawn at the default size of 32, where one unit is one pixel; another size would
// need them scaled.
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
        // With an empty mark Cross draws no letter, and the dotted rectangle takes its place.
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
    // Each kind is painted once, at its first use; a kind without a picture is stored as the
    // arrow. The cache has no lock, so calls belong on the interface thread.
    if (it == cache.end()) it = cache.insert(kind, MakeCursor(kind));
    return *it;
}

QIcon ButtonIcon(const QString& name) {
    // The table holds functions, not pictures, so building it at the first call paints nothing.
    // TCommandTable::Add looks up its buttons here by TCommand::Button, so a renamed button needs
    // its key changed too.
    static const QHash<QString, std::function<QPixmap()>> painters = {
        {"tbOpen", [] { return Folder(24); }},
        {"tbSaveAs", [] { return Disk(24); }},
        {"tbPrint", [] { return Printer(false, 24); }},
        {"tbPrintAll", [] { return Printer(true, 24); }},
        {"tbZoomIn", [] { return Magnifier(true, 24); }},
        {"tbZoomOut", [] { return Magnifier(false, 24); }},
        {"tbZoom1to1", [] { return OneToOne(24); }},
        {"tbAdjustWindowSize", [] { return Arrows(true, 24); }},
        {"tbZoomToFitWindow", [] { return FitPicture(24); }},
        {"tbEyedropper", [] { return Eyedropper(24); }},
        {"tbCutFragment", [] { return Scissors(24); }},
        {"tbInternalArea", [] { return Swatch(QColor(200, 230, 200), "A"); }},
        {"tbExternalArea", [] { return Swatch(QColor(230, 200, 200), "A"); }},
        {"btDeleteAreas", [] { return DeleteAreas(24); }},
        {"btNextWindow", [] { return Windows(false); }},
        {"btTile", [] { return Windows(true); }},
        {"btCloseAll", [] { return CloseAll(24); }},
        {"tbInformation", [] { return Information(24); }},
        {"tbMakeExample", [] { return MakeExample(24); }},
        {"btWhite", [] { return Swatch(Qt::white, "W"); }},
        {"btBlack", [] { return Swatch(Qt::black, "B"); }},
        {"btGray", [] { return Swatch(QColor(128, 128, 128), "G"); }},
        {"btSelectRegions", [] { return Swatch(QColor(230, 170, 60), "R"); }},
        {"btFromImage", [] { return Eyedropper(24); }},
    };
    auto it = painters.find(name);
    // An unknown name gives a null icon, not an error.
    return it == painters.end() ? QIcon() : QIcon((*it)());
}

QIcon ProgramIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Multiplying darkens the discs where they overlap, as inks do: (0, 200, 255) with (255, 60,
    // 200) gives about (0, 47, 200). The pixmap has to start transparent, where a disc keeps its
    // own colour; on black everything would stay black.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (auto [color, x, y] : {std::tuple{QColor(0, 200, 255), 11.0, 12.0},
                               {QColor(255, 60, 200), 21.0, 12.0},
                               {QColor(255, 230, 0), 16.0, 21.0}}) {
        p.setBrush(color);
        p.drawEllipse(QPointF(x, y), 9, 9);
    }
    return QIcon(pm);
}
