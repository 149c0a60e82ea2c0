#pragma once
#include "base/Rect.h"
#include "image/DIBImage.h"

#include <memory>
#include <string>
#include <vector>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// One image on the panorama canvas. Header and Bits are borrowed from the image window's image.
struct TImagePanoramaData {
    std::string Name;
    const TBitmapInfoHeader* Header = nullptr;
    const uint8_t* Bits = nullptr;
    TPoint Position; // canvas position of the image's top-left pixel, never negative
    TRect Frame;     // the shown and composed part, in the image's own pixels (y from the top)
    bool Included = true;
    int32_t ItemIndex = 0;

    int Width() const { return Header ? Header->biWidth : 0; }
    int Height() const { return Header ? Header->biHeight : 0; }
    // The frame placed at the position, in canvas pixels.
    TRect PlacedFrame() const;
    // The whole image placed at the position, in canvas pixels.
    TRect PlacedImage() const;
};

enum TPanoramaTool {
    ptNone = 0,
    ptZoomIn = 1,
    ptZoomOut = 2,
    ptHand = 3,
    ptFrameOne = 4,
    ptFrameAll = 5
};

// The smallest rectangle holding both; an empty rectangle adds nothing.
TRect UnionRect(const TRect& a, const TRect& b);
TRect IntersectRect(const TRect& a, const TRect& b);

// The panorama zoom: an integer in -16..16 other than -1 and 0. z >= 1 shows z screen pixels per
// canvas pixel, z <= -2 one screen pixel per |z| canvas pixels.
int NormalizePanoramaZoom(int zoom);
int PanoramaZoomIn(int zoom);
int PanoramaZoomOut(int zoom);
// " (1:4)" or " (2:1)": what the caption shows after "Panorama".
std::string PanoramaZoomText(int zoom);
// A canvas length in screen pixels and back, truncating towards zero.
int CanvasToScreen(int value, int zoom);
int ScreenToCanvas(int value, int zoom);
// The scroll step of the canvas window: 3 screen pixels per canvas pixel, at least 3.
int PanoramaScrollIncrement(int zoom);
// The zoom that shows the bounding box (canvas pixels) in a canvas window of the given size: 1:1
// when it fits, else 1:n with n just large enough (with a margin beyond a tenth).
int OpeningPanoramaZoom(int boxWidth, int boxHeight, int clientWidth, int clientHeight);
// The zoom that shows the canvas rectangle r in the client area. At 1:1 or more a rectangle wider
// or higher than the view gives 1:1; below 1:1 it zooms in one step. A rectangle without width
// or height counts as one pixel wide or high.
int ZoomToCanvasRect(const TRect& r, int zoom, int clientWidth, int clientHeight);
// The scroll position that centres canvas coordinate p in a client of the given size.
int CentredScrollPosition(int p, int zoom, int clientSize);

// The editor's arrangement: the stacking order (the first entry lies on top), the common frame
// and the rules that move and trim entries. No widgets.
class TPanoramaLayout {
  public:
    std::vector<TImagePanoramaData> Entries;

    // Appends an image at (20 i, 20 i) with its full frame, included.
    void AddImage(std::string name, const TBitmapInfoHeader* header, const uint8_t* bits);
    // The index of the entry showing list item itemIndex; the last entry when none does.
    int EntryOfItem(int itemIndex) const;
    // Moves the entry to the front of the list (it becomes the active one).
    void MoveToFront(int index);
    // Includes or excludes the entry: an included entry moves to the front, an excluded one to
    // the end. Returns its new index.
    int SetIncluded(int index, bool included);
    // The first included entry whose placed frame contains the canvas point; -1 when none.
    int HitTest(TPoint canvas) const;
    // Moves the entry by (dx, dy) canvas pixels; each coordinate stops at 0.
    void MoveBy(int index, int dx, int dy);

    // The union of the included entries' whole images.
    TRect BoundingBox() const;
    // The common frame: cached, and recomputed as the union of the placed frames when empty.
    TRect CommonFrame();
    void SetCommonFrame(const TRect& frame) { commonFrame_ = frame; }
    void ForgetCommonFrame() { commonFrame_ = {}; }
    // Cuts every included frame to the common frame (never widening it), then forgets it.
    void ApplyCommonFrame();

  private:
    TRect commonFrame_;
};

// The frame edge a bar position stands for. Bars hold inclusive positions, frames exclusive
// right and bottom edges: the second border maps to the edge one pixel further, so a frame can
// be widened back to the full image.
int FrameEdgeFromBorder1(int border, int zoom);
int FrameEdgeFromBorder2(int border, int zoom);
int Border1FromFrameEdge(int edge, int zoom);
int Border2FromFrameEdge(int edge, int zoom);

// Composes the included entries into one new 24-bit image the size of the union of their placed
// frames: the first entry on top, uncovered pixels black, the first entry's header (resolution,
// colour table). 0 with the image; -1 when it cannot be allocated (nothing allocated for a size
// that does not fit); -2 when no included entry has a frame with an area.
int ComposePanorama(const std::vector<TImagePanoramaData>& entries,
                    std::unique_ptr<TDIBImage>& result);

// Draws the part `area` (scaled canvas coordinates: canvas pixels times the zoom, or divided by
// it) of the arrangement into a 32-bit buffer (0xFFRRGGBB) of area's size: the included entries'
// frames at their places, the first entry over the later ones, `background` elsewhere. Whole
// pixels are repeated or dropped, never averaged; the cost follows the area, not the images.
// With `owners` (area's width times height, row after row), each pixel's entry index is put there
// too, kPanoramaBackground for the background (entries from that index on are not drawn).
constexpr uint16_t kPanoramaBackground = 0xFFFF;
void RenderPanorama(const std::vector<TImagePanoramaData>& entries, const TRect& area, int zoom,
                    uint32_t background, uint32_t* out, int outStride, uint16_t* owners = nullptr);

// A boxWidth x boxHeight 24-bit picture of the image for the editor's list: with keepProportions
// the image is scaled by the smaller of the two box ratios and placed by the alignments (0 left
// or top, 1 right or bottom, 2 centred) on white, else stretched to the box. Nearest neighbour,
// as the resize command does. Null when the image cannot be scaled.
std::unique_ptr<TDIBImage> MakeThumbnail(const TDIBImage& image, int boxWidth, int boxHeight,
                                         int horizontalAlign, int verticalAlign,
                                         bool keepProportions);
