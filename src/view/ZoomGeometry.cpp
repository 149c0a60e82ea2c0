/*
 * Converts between image, scaled and window coordinates in whole numbers and works out new scales
 * and scroll positions. The sign of the scale picks multiplication or division, and a scale of 0
 * would divide by zero, so it must be ruled out before the conversions. Nothing is kept between
 * calls: callers hold the scale and scroll positions and pass them in.
 */
#include "view/ZoomGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int ClampScale(int scale) {
    if (scale == 0 || scale == -1) return 1;
    return std::clamp(scale, -16, 16);
}

int ScaledLength(int imageLength, int scale) {
    return scale >= 1 ? imageLength * scale : imageLength / -scale;
}

int ImageToScaled(int v, int scale) {
    return ScaledLength(v, scale);
}

// At 1:n the result is the first of the n image pixels under the window pixel: 10 with scroll 5 at
// -4 gives 60, standing for 60 to 63.
int WindowToImage(int v, int scroll, int scale) {
    return scale >= 1 ? (v + scroll) / scale : (v + scroll) * -scale;
}

int ImageToWindow(int v, int scroll, int scale) {
    return ImageToScaled(v, scale) - scroll;
}

int ZoomInScale(int scale) {
    return ClampScale(scale + 1);
}

// From 1 a plain decrement gives 0, which ClampScale turns back into 1, so zooming out would stick
// at 1:1.
int ZoomOutScale(int scale) {
    return ClampScale(scale == 1 ? -2 : scale - 1);
}

int ZoomAboutScroll(int pointer, int scroll, int oldScale, int newScale) {
    // Screen pixels per picture pixel at a scale.
    auto factor = [](int scale) { return scale >= 1 ? double(scale) : 1.0 / -scale; };
    // With pointer 100, scroll 50 and a step from 1 to 2, the picture point is 150 and the new
    // scroll 300 - 100 = 200.
    const double picture = (pointer + scroll) / factor(oldScale);
    return std::max(0, int(std::lround(picture * factor(newScale))) - pointer);
}

int LineIncrement(int scale) {
    return scale >= 1 ? 3 * scale : 3;
}

int ClickTolerance(int scale) {
    return scale >= 1 ? 2 * scale : 2;
}

std::string ScaleSuffix(int scale) {
    return scale >= 1 ? " (" + std::to_string(scale) + ":1)"
                      : " (1:" + std::to_string(-scale) + ")";
}

int ZoomToRectScale(TZoomRect r, int scale, int clientWidth, int clientHeight) {
    int width = std::max(std::abs(r.Width()), 1);
    int height = std::max(std::abs(r.Height()), 1);
    int extentWidth = scale >= 1 ? clientWidth / scale : clientWidth * -scale;
    int extentHeight = scale >= 1 ? clientHeight / scale : clientHeight * -scale;
    int k = std::min(extentWidth / width, extentHeight / height);
    // A band larger than the view cannot zoom in.
    if (k < 1) return scale;
    // A rectangle that takes up more than half the view on one axis would leave the scale
    // unchanged, so it counts as a doubling.
    if (k == 1) k = 2;
    int result;
    // At -4, k = 2 gives -2, while k = 8 passes 1:1 and gives 2.
    if (scale >= 1)
        result = scale * k;
    else
        result = k < -scale ? scale / k : k / -scale;
    return ClampScale(result);
}

int CenterOnScroll(int p, int scale, int clientExtent) {
    int position = std::max(ImageToScaled(p, scale) - clientExtent / 2, 0);
    int step = LineIncrement(scale);
    // Rounding down keeps the position on a whole line step: p = 500 at 2:1 in an extent of 300
    // gives 850, then 846.
    return position / step * step;
}

int ZoomToFitScale(int imageWidth, int imageHeight, int frameWidth, int frameHeight, int areaWidth,
                   int areaHeight) {
    int trial = -1;
    int displayWidth = imageWidth, displayHeight = imageHeight;
    while ((areaWidth < displayWidth + frameWidth || areaHeight < displayHeight + frameHeight) &&
           trial > -16) {
        --trial;
        // Rounds up, unlike ScaledLength, so a partial last pixel still counts towards the fit:
        // 1001 at 1:2 is 501.
        displayWidth = (imageWidth + -trial - 1) / -trial;
        displayHeight = (imageHeight + -trial - 1) / -trial;
    }
    return trial == -1 ? 1 : trial;
}

TAdjustedClient AdjustedClientSize(int displayWidth, int displayHeight, int frameWidth,
                                   int frameHeight, int left, int top, int areaWidth,
                                   int areaHeight) {
    TAdjustedClient result{};
    int availableWidth = areaWidth - left;
    int availableHeight = areaHeight - top;
    result.HorizontalFits = displayWidth + frameWidth <= availableWidth;
    result.VerticalFits = displayHeight + frameHeight <= availableHeight;
    result.Width = result.HorizontalFits ? displayWidth : availableWidth - frameWidth;
    result.Height = result.VerticalFits ? displayHeight : availableHeight - frameHeight;
    return result;
}

namespace {
TZoomRect ToWindow(TZoomRect r, const TViewState& v) {
    return {ImageToWindow(r.Left, v.ScrollX, v.Scale), ImageToWindow(r.Top, v.ScrollY, v.Scale),
            ImageToWindow(r.Right, v.ScrollX, v.Scale),
            ImageToWindow(r.Bottom, v.ScrollY, v.Scale)};
}
} // namespace

TViewState EnsureVisibleView(TZoomRect r, TViewState view) {
    NormalizeRect(r);
    TZoomRect w = ToWindow(r, view);
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < view.ClientWidth && y < view.ClientHeight;
    };
    if (inside(w.Left, w.Top) && inside(w.Right, w.Bottom)) return view;
    // Only the scale changes in this loop; the scroll positions still belong to the old scale
    // until the corrections below.
    while ((w.Width() > view.ClientWidth || w.Height() > view.ClientHeight) && view.Scale > -16) {
        view.Scale = ZoomOutScale(view.Scale);
        w = ToWindow(r, view);
    }
    if (w.Top < 0) view.ScrollY += w.Top;
    if (w.Left < 0) view.ScrollX += w.Left;
    // The extra 1 brings the exclusive edge inside: a bottom of 450 in a height of 400 scrolls by
    // 51, to 399.
    if (w.Bottom >= view.ClientHeight) view.ScrollY += w.Bottom - view.ClientHeight + 1;
    if (w.Right >= view.ClientWidth) view.ScrollX += w.Right - view.ClientWidth + 1;
    return view;
}

TPaintPlan PlanPaint(TZoomRect clip, int scale, int imageWidth, int imageHeight) {
    TPaintPlan plan;
    clip.Left = std::max(clip.Left, 0);
    clip.Top = std::max(clip.Top, 0);
    clip.Right = std::min(clip.Right, ScaledLength(imageWidth, scale));
    clip.Bottom = std::min(clip.Bottom, ScaledLength(imageHeight, scale));
    if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return plan;
    if (scale <= -2) {
        int n = -scale;
        plan.Destination = clip;
        plan.Source = {clip.Left * n, clip.Top * n, clip.Right * n, clip.Bottom * n};
        return plan;
    }
    // At n:1 whole image pixels are drawn: round down to pixel edges and take one more pixel.
    int n = scale;
    // At 3:1 a clip from 4 to 10 grows to 3 to 12, which is image pixels 1 to 4 with the end
    // exclusive.
    TZoomRect d{clip.Left / n * n, clip.Top / n * n, clip.Right / n * n, clip.Bottom / n * n};
    if (n > 1) d.Right += n, d.Bottom += n;
    plan.Source = {d.Left / n, d.Top / n, std::min(d.Right / n, imageWidth),
                   std::min(d.Bottom / n, imageHeight)};
    // Built from the limited source, so both rectangles keep the exact ratio n after the cut at
    // the image edge.
    plan.Destination = {plan.Source.Left * n, plan.Source.Top * n, plan.Source.Right * n,
                        plan.Source.Bottom * n};
    return plan;
}
