/*
 * Paints the overlay of an image window in four layers, each over the one before: numbered or
 * lettered regions, hatched external areas, the hatching around internal areas, and the cut
 * rectangle. Records go from image to scaled coordinates through ImageRectToScaled, are dropped
 * when their reach misses the clip, and are then drawn as black and white frames with a label on
 * top. The two label size functions measure text the way the label drawing does, so that a caller
 * can work out how much to repaint.
 */
#include "regions/ui/RegionOverlay.h"

#include "regions/ui/DrawTools.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

namespace {

QRect ToQRect(const TRect& r) {
    return EdgeRect(r.Left, r.Top, r.Right, r.Bottom);
}

// The rectangle a record's drawing may touch, in scaled coordinates, with room for its label.
QRect Reach(const TRect& scaled, TTextSize label) {
    // The label hangs from the top left corner and can be larger than the rectangle, so the larger
    // extent wins on each axis. With Left 10, Right 14 and a label 20 wide the right edge is
    // max(17, 31) = 31; a clip touching only the label still repaints the record.
    return EdgeRect(scaled.Left - 2, scaled.Top - 2,
                    std::max(scaled.Right + 3, scaled.Left + label.Width + 1),
                    std::max(scaled.Bottom + 3, scaled.Top + label.Height + 1));
}

void DrawLabel(QPainter& painter, const QFontMetrics& metrics, int x, int y,
               const std::string& text) {
    const QString label = QString::fromStdString(text);
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(label), metrics.height()), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // drawText takes the baseline, not the top, hence the ascent: with y 10 and an ascent of 12
    // the text stands on 22.
    painter.drawText(x, y + metrics.ascent(), label);
}

QPen Pen(Qt::GlobalColor color, Qt::PenStyle style) {
    QPen pen(color, 1, style);
    // Qt's default square cap would lengthen each dot at both ends and narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

TTextSize LabelTextSize(const QFont& font, const std::string& text) {
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

TTextSize RepaintLabelSize(const QFont& font, const TRefRegion& record) {
    switch (record.Kind) {
    case rkRefBlack:
        return LabelTextSize(font, "B");
    case rkRefWhite:
        return LabelTextSize(font, "W");
    case rkRefGray:
        return LabelTextSize(font, "G");
    case rkColorRegion:
        // The number depends on the place in the list, which the record alone does not tell, so a
        // three-digit text stands in for it.
        return LabelTextSize(font, "100");
    default:
        return LabelTextSize(font, "A");
    }
}

void PaintRegionOverlays(QPainter& painter, const TOverlayScene& scene, const QRect& clip,
                         const QFont& font) {
    painter.save();
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(font);
    const TTextSize wide = LabelTextSize(font, "100");

    // 1. Regions in list order; colour regions numbered as they come.
    if (scene.Regions) {
        const TRefRegionList& regions = *scene.Regions;
        int number = 0;
        for (int i = 0; i < regions.Count(); ++i) {
            const TRefRegion* record = regions.Items(i);
            if (!record) continue;
            // Counting comes before the clip test, so a region keeps its number when only part of
            // the window is repainted.
            if (record->Kind == rkColorRegion) ++number;
            const TRect s = ImageRectToScaled(record->Rect, scene.Scale);
            if (!Reach(s, wide).intersects(clip)) continue;
            const int width = record->Active ? 2 : 1;
            painter.setBrush(Qt::NoBrush);
            // The black dots lie one pixel right and down of the white ones, so that the frame
            // shows on both light and dark pictures.
            painter.setPen(Pen(Qt::black, Qt::DotLine));
            DrawFrame(painter, EdgeRect(s.Left + 1, s.Top + 1, s.Right + 1, s.Bottom + 1), width);
            painter.setPen(Pen(Qt::white, Qt::DotLine));
            DrawFrame(painter, EdgeRect(s.Left, s.Top, s.Right, s.Bottom), width);
            DrawLabel(painter, metrics, s.Left, s.Top,
                      record->Kind == rkColorRegion ? std::to_string(number)
                                                    : RegionLabel(regions, i));
        }
    }

    const QBrush hatch(Qt::white, Qt::BDiagPattern);
    if (scene.Areas) {
        const TRefRegionList& areas = *scene.Areas;
        // 2. External areas: hatched inside.
        for (const auto& item : areas) {
            if (!item || item->Kind != rkExternalArea) continue;
            const TRect s = ImageRectToScaled(item->Rect, scene.Scale);
            if (!Reach(s, wide).intersects(clip)) continue;
            const int width = item->Active ? 2 : 1;
            const QRect frame = item->Active ? EdgeRect(s.Left + 1, s.Top + 1, s.Right, s.Bottom)
                                             : EdgeRect(s.Left, s.Top, s.Right, s.Bottom);
            painter.fillRect(frame, hatch);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Pen(Qt::white, Qt::SolidLine));
            DrawFrame(painter, frame, width);
            painter.setPen(Pen(Qt::black, Qt::SolidLine));
            DrawFrame(painter, EdgeRect(s.Left - 1, s.Top - 1, s.Right + 1, s.Bottom + 1), 1);
            DrawLabel(painter, metrics, s.Left, s.Top, "A");
        }
        // 3. Internal areas: everything outside them hatched.
        if (HasInternalArea(areas)) {
            // Without an internal area this block is skipped, since nothing would be cut out and
            // the whole picture would be hatched.
            const QRect everything =
                EdgeRect(-1, -1, scene.DisplayWidth + 1, scene.DisplayHeight + 1) & clip;
            QRegion outside(everything);
            for (const auto& item : areas)
                if (item && item->Kind == rkInternalArea) {
                    const TRect s = ImageRectToScaled(item->Rect, scene.Scale);
                    // Subtracting the areas one by one leaves their union unhatched, overlaps
                    // included. The hole is a pixel smaller on each side, edges 11 to 19 for an
                    // area from 10 to 20, so that the frame drawn on the border is not clipped
                    // away.
                    outside -= QRegion(EdgeRect(s.Left + 1, s.Top + 1, s.Right - 1, s.Bottom - 1));
                }
            painter.save();
            painter.setClipRegion(outside, Qt::IntersectClip);
            painter.fillRect(everything, hatch);
            painter.setBrush(Qt::NoBrush);
            for (const auto& item : areas) {
                if (!item || item->Kind != rkInternalArea) continue;
                const TRect s = ImageRectToScaled(item->Rect, scene.Scale);
                if (!Reach(s, wide).intersects(clip)) continue;
                const int width = item->Active ? 2 : 1;
                painter.setPen(Pen(Qt::black, Qt::SolidLine));
                DrawFrame(painter, EdgeRect(s.Left, s.Top, s.Right, s.Bottom), width);
                painter.setPen(Pen(Qt::white, Qt::SolidLine));
                DrawFrame(painter,
                          EdgeRect(s.Left - 1, s.Top - 1, s.Right + width, s.Bottom + width),
                          width);
            }
            // The labels lie inside the holes of the clip region, so they can be drawn only after
            // it is gone.
            painter.restore();
            for (const auto& item : areas)
                if (item && item->Kind == rkInternalArea) {
                    const TRect s = ImageRectToScaled(item->Rect, scene.Scale);
                    if (Reach(s, wide).intersects(clip))
                        DrawLabel(painter, metrics, s.Left, s.Top, "A");
                }
        }
    }

    // 4. The cut rectangle: white dots on black.
    if (scene.CutRect.Width() > 0 && scene.CutRect.Height() > 0) {
        const TRect s = ImageRectToScaled(scene.CutRect, scene.Scale);
        const QRect frame = ToQRect(s);
        if (frame.adjusted(-1, -1, 1, 1).intersects(clip)) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Pen(Qt::black, Qt::SolidLine));
            DrawFrame(painter, frame, 1);
            painter.setPen(Pen(Qt::white, Qt::DotLine));
            DrawFrame(painter, frame, 1);
        }
    }
    painter.restore();
}
