#pragma once
#include "base/Rect.h"

#include <string>

// The arithmetic of an image window's zoom and scrolling, free of widgets.
//
// Scale n >= 1 shows n screen pixels per image pixel (n:1); -n (n >= 2) one screen pixel per n
// image pixels (1:n). Image coordinates have (0, 0) at the top left of the picture; scaled
// coordinates are image coordinates times n (n:1) or div n (1:n); window coordinates are scaled
// coordinates minus the scroll positions.

// Rectangles in image, scaled or window pixels; right and bottom exclusive.
using TZoomRect = TRect;

// 0 and -1 become 1; the rest is clamped to -16..16.
int ClampScale(int scale);
// Image length shown at a scale: length * n, or length div n.
int ScaledLength(int imageLength, int scale);
int ImageToScaled(int v, int scale);
int WindowToImage(int v, int scroll, int scale);
int ImageToWindow(int v, int scroll, int scale);
// One step of zoom: 1:2 -> 1:1 -> 2:1 and back; the ends stay.
int ZoomInScale(int scale);
int ZoomOutScale(int scale);
// Zoom about a point of the window (one axis): the scroll position at newScale that keeps the
// picture point under window coordinate `pointer` (seen at oldScale with `scroll`) under it.
// Never negative; the scroll bar's range limits it at the far end.
int ZoomAboutScroll(int pointer, int scroll, int oldScale, int newScale);
// Scroll-bar line increment: 3 * n at n:1, 3 at 1:n.
int LineIncrement(int scale);
// A zoom-in drag no larger than this (in screen pixels) is a click.
int ClickTolerance(int scale);
// " (n:1)" or " (1:n)".
std::string ScaleSuffix(int scale);

// Marquee zoom: the scale at which rectangle r (image pixels, any orientation) fills a client
// area of clientWidth x clientHeight shown now at `scale`. A side of r that is 0 counts as 1.
int ZoomToRectScale(TZoomRect r, int scale, int clientWidth, int clientHeight);
// Scroll position that puts image coordinate p (one axis) in the middle of a client extent.
int CenterOnScroll(int p, int scale, int clientExtent);
// The largest reduction (1:1, 1:2 ... 1:16, returned as 1, -2 ... -16) at which the image plus the
// window frame fits the document area.
int ZoomToFitScale(int imageWidth, int imageHeight, int frameWidth, int frameHeight, int areaWidth,
                   int areaHeight);

// The client size of a window fitted to its image inside the document area: the display size,
// limited to what remains of the area right of and below the window's position.
struct TAdjustedClient {
    int Width, Height;
    bool HorizontalFits, VerticalFits; // no scroll bar needed on that axis
};
TAdjustedClient AdjustedClientSize(int displayWidth, int displayHeight, int frameWidth,
                                   int frameHeight, int left, int top, int areaWidth,
                                   int areaHeight);

// Zooming and scrolling that brings an image rectangle into view. Works on a copy of the view
// state and returns the new scale and scroll positions.
struct TViewState {
    int Scale = 1;
    int ScrollX = 0, ScrollY = 0;
    int ClientWidth = 0, ClientHeight = 0;
};
TViewState EnsureVisibleView(TZoomRect r, TViewState view);

// The part of the image to paint for a clip rectangle given in scaled coordinates, and where it
// lands: the source in image pixels (top-down) and the destination in scaled coordinates.
struct TPaintPlan {
    TZoomRect Source;      // image pixels
    TZoomRect Destination; // scaled coordinates
    bool Empty() const { return Source.Width() <= 0 || Source.Height() <= 0; }
};
TPaintPlan PlanPaint(TZoomRect clip, int scale, int imageWidth, int imageHeight);
