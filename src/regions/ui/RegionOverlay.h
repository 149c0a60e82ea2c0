#pragma once
#include "base/Rect.h"
#include "regions/RefRegionList.h"
#include "regions/RegionGeometry.h"

#include <QRect>

class QFont;
class QPainter;

// What an image window draws over its picture.
struct TOverlayScene {
    const TRefRegionList* Regions = nullptr;
    const TRefRegionList* Areas = nullptr;
    TRect CutRect;
    int Scale = 1;
    int DisplayWidth = 0, DisplayHeight = 0;
};

// Draws the regions, areas and cut rectangle. The painter draws in scaled coordinates (its
// origin shifted by the scroll positions); `clip` is the part being repainted, in scaled
// coordinates, and what lies wholly outside it is skipped. Pen, brush and clipping are restored.
void PaintRegionOverlays(QPainter& painter, const TOverlayScene& scene, const QRect& clip,
                         const QFont& font);

// The size of a label's text in the font, as drawn.
TTextSize LabelTextSize(const QFont& font, const std::string& text);
// The label size a record's repaint rectangle makes room for ("100" for colour regions).
TTextSize RepaintLabelSize(const QFont& font, const TRefRegion& record);
