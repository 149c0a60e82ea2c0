/*
 * Turns a screen point into an area number plus coordinates relative to that part of the editor,
 * and back again. DescribePanoramaPoint takes the first part that contains the point;
 * LocatePanoramaPoint reverses it with the geometry of the moment, whose sizes and scroll
 * positions may differ. For the canvas and the two bars it first passes canvas coordinates through
 * ScrollPointIntoView, writes the new scroll positions into the geometry and computes the screen
 * point from them, so the point holds only once the caller has applied them.
 */
#include "panorama/PanoramaPoints.h"

#include <cstdlib>

namespace {

// Right and Bottom are exclusive, so a point on an edge shared by two parts belongs to just one of
// them.
bool Inside(TPoint p, const TRect& r) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Canvas coordinate of a screen coordinate along one axis.
int ScreenAxisToCanvas(int screen, int clientOrigin, int scroll, int zoom) {
    return ScreenToCanvas(screen - clientOrigin + scroll, zoom);
}

int CanvasAxisToScreen(int canvas, int clientOrigin, int scroll, int zoom) {
    return CanvasToScreen(canvas, zoom) - scroll + clientOrigin;
}

} // namespace

TPanoramaPoint DescribePanoramaPoint(TPoint s, const TPanoramaGeometry& g) {
    TPanoramaPoint d;
    d.Zoom = g.Zoom;
    const int canvasX = ScreenAxisToCanvas(s.X, g.Canvas.Left, g.ScrollX, g.Zoom);
    const int canvasY = ScreenAxisToCanvas(s.Y, g.Canvas.Top, g.ScrollY, g.Zoom);
    // The up-down buttons lie inside their bars, so they must be tested first or a point on them
    // would be described as area 8 or 7.
    if (Inside(s, g.ButtonPanel)) {
        d.Area = 6, d.Point = {s.X - g.ButtonPanel.Left, s.Y - g.ButtonPanel.Top};
    } else if (Inside(s, g.ListView)) {
        d.Area = 5, d.Point = {s.X - g.ListView.Left, s.Y - g.ListView.Top};
    } else if (Inside(s, g.Canvas)) {
        d.Area = 4, d.Point = {canvasX, canvasY}, d.ScaleX = d.ScaleY = false;
    } else if (Inside(s, g.VerticalUpDown)) {
        // Measured from the form's bottom edge, because these buttons sit at the far end of the
        // bar and move with the form's height.
        d.Area = 3, d.Point = {s.X - g.Form.Left, s.Y - g.Form.Bottom};
    } else if (Inside(s, g.VerticalBar)) {
        d.Area = 8, d.Point = {s.X - g.Form.Left, canvasY}, d.ScaleY = false;
    } else if (Inside(s, g.HorizontalUpDown)) {
        d.Area = 2, d.Point = {s.X - g.Form.Right, s.Y - g.Form.Top};
    } else if (Inside(s, g.HorizontalBar)) {
        d.Area = 7, d.Point = {canvasX, s.Y - g.Form.Top}, d.ScaleX = false;
    } else if (s.Y >= g.BottomPanelTop) {
        d.Area = 3, d.Point = {s.X - g.Form.Left, s.Y - g.Form.Bottom};
    } else {
        d.Area = 1, d.Point = {s.X - g.Form.Left, s.Y - g.Form.Top};
    }
    return d;
}

int ScrollPointIntoView(int v, int scroll, int clientExtent) {
    const int client = v - scroll;
    // A point hidden before the near edge becomes the first visible pixel, but one within 10
    // pixels of the start scrolls right back to 0.
    if (client < 0) return v <= 10 ? 0 : v;
    // With an extent of 400 and no scroll, v = 500 gives 500 - 358 = 142, which puts the point at
    // 358, just short of the limit of 360.
    if (client >= clientExtent - 40) return v - (clientExtent - 42);
    return scroll;
}

TPoint LocatePanoramaPoint(const TPanoramaPoint& d, TPanoramaGeometry& g) {
    const TPoint p = d.Point;
    const int clientWidth = g.Canvas.Width(), clientHeight = g.Canvas.Height();
    switch (d.Area) {
    case 2:
        return {p.X + g.Form.Right, p.Y + g.Form.Top};
    case 3:
        return {p.X + g.Form.Left, p.Y + g.Form.Bottom};
    case 5:
        return {p.X + g.ListView.Left, p.Y + g.ListView.Top};
    case 6:
        return {p.X + g.ButtonPanel.Left, p.Y + g.ButtonPanel.Top};
    case 4:
        g.ScrollX = ScrollPointIntoView(CanvasToScreen(p.X, g.Zoom), g.ScrollX, clientWidth);
        g.ScrollY = ScrollPointIntoView(CanvasToScreen(p.Y, g.Zoom), g.ScrollY, clientHeight);
        return {CanvasAxisToScreen(p.X, g.Canvas.Left, g.ScrollX, g.Zoom),
                CanvasAxisToScreen(p.Y, g.Canvas.Top, g.ScrollY, g.Zoom)};
    case 7: {
        // The stored x on the canvas, at the height of a point just inside the canvas's top
        // left corner (|z| client pixels in, so it is in view at every zoom).
        const int y = ScreenToCanvas(std::abs(g.Zoom) + g.ScrollY, g.Zoom);
        g.ScrollX = ScrollPointIntoView(CanvasToScreen(p.X, g.Zoom), g.ScrollX, clientWidth);
        g.ScrollY = ScrollPointIntoView(CanvasToScreen(y, g.Zoom), g.ScrollY, clientHeight);
        return {CanvasAxisToScreen(p.X, g.Canvas.Left, g.ScrollX, g.Zoom), p.Y + g.Form.Top};
    }
    case 8: {
        const int x = ScreenToCanvas(std::abs(g.Zoom) + g.ScrollX, g.Zoom);
        g.ScrollX = ScrollPointIntoView(CanvasToScreen(x, g.Zoom), g.ScrollX, clientWidth);
        g.ScrollY = ScrollPointIntoView(CanvasToScreen(p.Y, g.Zoom), g.ScrollY, clientHeight);
        return {p.X + g.Form.Left, CanvasAxisToScreen(p.Y, g.Canvas.Top, g.ScrollY, g.Zoom)};
    }
    default:
        return {p.X + g.Form.Left, p.Y + g.Form.Top};
    }
}
