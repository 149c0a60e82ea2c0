/*
 * Does the panorama editor's arithmetic without any widgets: rectangles, zoom steps, conversion
 * between canvas and screen, and the list of placed images. The order of Entries is the stacking
 * order, so moving an entry changes both what lies on top and what HitTest finds first. Frames are
 * kept in each image's own pixels and become canvas pixels by adding the entry's position. The
 * common frame stays cached until it is forgotten or set; adding, moving, including or excluding
 * an entry does not refresh it.
 */
#include "panorama/Panorama.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TRect TImagePanoramaData::PlacedFrame() const {
    return {Frame.Left + Position.X, Frame.Top + Position.Y, Frame.Right + Position.X,
            Frame.Bottom + Position.Y};
}

TRect TImagePanoramaData::PlacedImage() const {
    return {Position.X, Position.Y, Position.X + Width(), Position.Y + Height()};
}

TRect UnionRect(const TRect& a, const TRect& b) {
    // Empty rectangles are left out instead of merged, since a default one at (0, 0) would stretch
    // the union to the canvas origin.
    if (IsEmptyRect(a)) return IsEmptyRect(b) ? TRect{} : b;
    if (IsEmptyRect(b)) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Rectangles that do not meet give crossed edges, which are replaced by the plain empty
    // rectangle.
    return IsEmptyRect(r) ? TRect{} : r;
}

int NormalizePanoramaZoom(int zoom) {
    if (zoom == -1 || zoom == 0) return 1;
    return std::clamp(zoom, -16, 16);
}

int PanoramaZoomIn(int zoom) {
    // The step from -2 lands on -1, which is normalized to 1; 16 stays at 16.
    return NormalizePanoramaZoom(zoom + 1);
}

int PanoramaZoomOut(int zoom) {
    // From 1 a plain step would give 0, which is normalized back to 1, so the zoom would never get
    // below 1:1.
    return NormalizePanoramaZoom(zoom == 1 ? -2 : zoom - 1);
}

std::string PanoramaZoomText(int zoom) {
    return zoom < 2 ? " (1:" + std::to_string(std::abs(zoom)) + ")"
                    : " (" + std::to_string(zoom) + ":1)";
}

int CanvasToScreen(int value, int zoom) {
    // Below 1:1 the way to the screen and back loses the remainder: at -4, 10 becomes 2 and comes
    // back as 8.
    return zoom >= 1 ? value * zoom : value / -zoom;
}

int ScreenToCanvas(int value, int zoom) {
    return zoom >= 1 ? value / zoom : value * -zoom;
}

int PanoramaScrollIncrement(int zoom) {
    return zoom >= 1 ? 3 * zoom : 3;
}

int OpeningPanoramaZoom(int boxWidth, int boxHeight, int clientWidth, int clientHeight) {
    if (clientWidth <= 0 || clientHeight <= 0) return 1;
    const float r =
        std::max(float(boxWidth) / float(clientWidth), float(boxHeight) / float(clientHeight));
    // An arrangement that fits at 1:1 opens at 1:1.
    if (r <= 1.0f) return 1;
    const float whole = std::trunc(r);
    // A ratio of 2.05 opens at 1:3 and 2.5 at 1:4. As r is above 1 here, n is at least 2; beyond
    // 16 the zoom stops at 1:16 and the box no longer fits.
    const int n = int(whole) + (r - whole <= 0.1f ? 1 : 2);
    return NormalizePanoramaZoom(-n);
}

int ZoomToCanvasRect(const TRect& r, int zoom, int clientWidth, int clientHeight) {
    const int w = std::max(1, r.Width()), h = std::max(1, r.Height());
    // The factor tells how many times the rectangle fits into the visible canvas. With an 800 x
    // 600 client at 1:1, a 200 x 100 rectangle gives min(4, 6) = 4.
    int a = std::min(ScreenToCanvas(clientWidth, zoom) / w, ScreenToCanvas(clientHeight, zoom) / h);
    // A factor of 1 zooms in one step.
    if (zoom >= 1) {
        // A band wider than the view gives a factor of 0, and the zoom falls back to 1:1, so the
        // band the user just drew is seen as a whole as far as 1:1 allows.
        if (a == 1) a = 2;
        return NormalizePanoramaZoom(a * zoom);
    }
    // Below 1:1 the factor divides the zoom: a band wider than the view counts as a factor of 1.
    if (a < 1) a = 1;
    if (a == 1) a = 2;
    // At -8 a factor of 2 gives -4 and a factor of 16 crosses over to 2. A quotient of -1, as from
    // -8 / 5, is normalized to 1.
    return NormalizePanoramaZoom(a < -zoom ? zoom / a : a / -zoom);
}

int CentredScrollPosition(int p, int zoom, int clientSize) {
    const int increment = PanoramaScrollIncrement(zoom);
    const int position = std::max(0, CanvasToScreen(p, zoom) - clientSize / 2);
    // Rounds down to a whole scroll step. At zoom 2 with a client of 300, p = 500 gives 1000 - 150
    // = 850, and with steps of 6 that becomes 846.
    return position / increment * increment;
}

void TPanoramaLayout::AddImage(std::string name, const TBitmapInfoHeader* header,
                               const uint8_t* bits) {
    const int i = int(Entries.size());
    TImagePanoramaData entry;
    entry.Name = std::move(name);
    // Only the pointers are kept, so the header and pixels must outlive the entry.
    entry.Header = header;
    entry.Bits = bits;
    entry.Position = {20 * i, 20 * i};
    entry.Frame = {0, 0, header ? header->biWidth : 0, header ? header->biHeight : 0};
    // The item number stays with the entry when the list is reordered; EntryOfItem relies on this
    // to find it again.
    entry.ItemIndex = i;
    Entries.push_back(std::move(entry));
}

int TPanoramaLayout::EntryOfItem(int itemIndex) const {
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].ItemIndex == itemIndex) return int(i);
    // For an empty list this is -1.
    return int(Entries.size()) - 1;
}

void TPanoramaLayout::MoveToFront(int index) {
    if (index <= 0 || index >= int(Entries.size())) return;
    // Rotating keeps the order of the other entries: index 2 of A, B, C, D gives C, A, B, D.
    // Indices held from before the call may then mean other entries.
    std::rotate(Entries.begin(), Entries.begin() + index, Entries.begin() + index + 1);
}

int TPanoramaLayout::SetIncluded(int index, bool included) {
    if (index < 0 || index >= int(Entries.size())) return index;
    Entries[size_t(index)].Included = included;
    if (included) {
        MoveToFront(index);
        return 0;
    }
    std::rotate(Entries.begin() + index, Entries.begin() + index + 1, Entries.end());
    return int(Entries.size()) - 1;
}

int TPanoramaLayout::HitTest(TPoint canvas) const {
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (!Entries[i].Included) continue;
        const TRect f = Entries[i].PlacedFrame();
        // Right and bottom edges are exclusive, so a point on the border of two touching frames
        // belongs to just one of them.
        if (canvas.X >= f.Left && canvas.X < f.Right && canvas.Y >= f.Top && canvas.Y < f.Bottom)
            return int(i);
    }
    return -1;
}

void TPanoramaLayout::MoveBy(int index, int dx, int dy) {
    if (index < 0 || index >= int(Entries.size())) return;
    TPoint& p = Entries[size_t(index)].Position;
    p.X = std::max(0, p.X + dx);
    p.Y = std::max(0, p.Y + dy);
}

TRect TPanoramaLayout::BoundingBox() const {
    TRect box;
    for (const TImagePanoramaData& e : Entries)
        if (e.Included) box = UnionRect(box, e.PlacedImage());
    return box;
}

TRect TPanoramaLayout::CommonFrame() {
    if (IsEmptyRect(commonFrame_)) {
        commonFrame_ = {};
        for (const TImagePanoramaData& e : Entries)
            if (e.Included) commonFrame_ = UnionRect(commonFrame_, e.PlacedFrame());
    }
    return commonFrame_;
}

void TPanoramaLayout::ApplyCommonFrame() {
    // The frame is taken as a copy before any entry is cut, so all entries are cut to the same
    // rectangle.
    const TRect common = CommonFrame();
    for (TImagePanoramaData& e : Entries) {
        if (!e.Included) continue;
        TRect& f = e.Frame;
        const TPoint p = e.Position;
        // Subtracting the position turns a canvas edge into the image's own pixels. An image at X
        // = 20 with a frame of 0..100 covers 20..120; a common frame of 50..90 cuts it to 30..70.
        if (p.X + f.Left < common.Left) f.Left = common.Left - p.X;
        if (p.Y + f.Top < common.Top) f.Top = common.Top - p.Y;
        if (p.X + f.Right > common.Right) f.Right = common.Right - p.X;
        if (p.Y + f.Bottom > common.Bottom) f.Bottom = common.Bottom - p.Y;
    }
    ForgetCommonFrame();
}

int FrameEdgeFromBorder1(int border, int zoom) {
    return ScreenToCanvas(border, zoom);
}

int FrameEdgeFromBorder2(int border, int zoom) {
    // At zoom 2 the bar position 199 stands for edge 200 / 2 = 100, and Border2FromFrameEdge leads
    // back to 100 * 2 - 1 = 199.
    return ScreenToCanvas(border + 1, zoom);
}

int Border1FromFrameEdge(int edge, int zoom) {
    return CanvasToScreen(edge, zoom);
}

int Border2FromFrameEdge(int edge, int zoom) {
    return CanvasToScreen(edge, zoom) - 1;
}
