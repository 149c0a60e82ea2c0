/*
 * Keeps the two borders of a ruler in order and works out where its track, white part, pointer and
 * buttons lie. Layout derives the track from StartPosition and Range, so it has to run again after
 * either changes; the other geometry methods measure against the track it left. Drags go through
 * SetChosenBorder, so the borders' limits hold there too.
 */
#include "panorama/TrackSizeBarModel.h"

#include <algorithm>

void TTrackSizeBarModel::SetBorder1(int value) {
    border1_ = std::min(std::max(value, 0), border2_);
}

void TTrackSizeBarModel::SetBorder2(int value) {
    // Border1 is applied last and wins: with Border1 at 50 and Range at 30 the result is 50, not
    // 29.
    border2_ = std::max(std::min(value, Range - 1), border1_);
}

void TTrackSizeBarModel::SetChosenBorder(int value) {
    if (ThumbSide == thsBorder1)
        SetBorder1(value);
    else
        SetBorder2(value);
}

void TTrackSizeBarModel::Layout(int length, int cx, int cy) {
    thickness_ = cy + 4;
    if (Orientation == tsbHorizontal) {
        upDown_ = {length - 2 * cx - 1, 2, length - 1, cy + 2};
        // In the form this bar also spans the vertical bar's column, so its ruler starts one bar
        // thickness in.
        origin_ = thickness_;
        track_.Left = std::max(origin_ + StartPosition, origin_);
        track_.Top = 6;
        track_.Right = std::min(track_.Left + Range, upDown_.Left - 4);
        track_.Bottom = cy / 2 + 5;
    } else {
        upDown_ = {2, length - 2 * cx - 1, cy + 2, length - 1};
        origin_ = 0;
        track_.Top = std::max(StartPosition, 0);
        track_.Left = 6;
        track_.Bottom = std::min(StartPosition + Range, upDown_.Top - 4);
        track_.Right = cy / 2 + 5;
    }
}

namespace {
int Clamp(int v, int low, int high) {
    // std::clamp requires low <= high, which a track with no room left would break.
    return high < low ? low : std::clamp(v, low, high);
}
} // namespace

int TTrackSizeBarModel::WhiteStart() const {
    const bool h = Orientation == tsbHorizontal;
    return Clamp(origin_ + StartPosition + border1_, h ? track_.Left : track_.Top,
                 h ? track_.Right : track_.Bottom);
}

int TTrackSizeBarModel::WhiteEnd() const {
    const bool h = Orientation == tsbHorizontal;
    // Border2 is the last value inside, so one is added for an exclusive end.
    return Clamp(origin_ + StartPosition + border2_ + 1, h ? track_.Left : track_.Top,
                 h ? track_.Right : track_.Bottom);
}

int TTrackSizeBarModel::PointerPosition() const {
    return origin_ + StartPosition + (ThumbSide == thsBorder1 ? border1_ - 1 : border2_);
}

bool TTrackSizeBarModel::PointerVisible() const {
    const bool h = Orientation == tsbHorizontal;
    const int q = PointerPosition();
    // With Border1 at 0 the pointer can stand at the track's start - 1, which the - 2 still
    // admits.
    return (h ? track_.Left : track_.Top) - 2 < q && q < (h ? track_.Right : track_.Bottom);
}

TRect TTrackSizeBarModel::PointerRect() const {
    if (!PointerVisible()) return {};
    const int q = PointerPosition();
    if (Orientation == tsbHorizontal) {
        const int tip = track_.Bottom - 2;
        return {q - 4, tip - 9, q + 6, tip + 2};
    }
    const int tip = track_.Right - 2;
    return {tip - 9, q - 4, tip + 2, q + 6};
}

bool TTrackSizeBarModel::HitsPointer(int x, int y) const {
    const TRect r = PointerRect();
    if (r.Right <= r.Left) return false;
    if (Orientation == tsbHorizontal)
        return x >= 2 * r.Left - r.Right && x < 2 * r.Right - r.Left && y >= 0 && y < thickness_;
    return y >= 2 * r.Top - r.Bottom && y < 2 * r.Bottom - r.Top && x >= 0 && x < thickness_;
}

void TTrackSizeBarModel::BeginDrag(int coordinate) {
    dragging_ = true;
    dragCoordinate_ = coordinate;
    dragBorder_ = ChosenBorder();
}

void TTrackSizeBarModel::DragTo(int coordinate) {
    if (!dragging_) return;
    const int step = std::max(1, Increment);
    // Division truncates towards zero: with a step of 4, moves of 7 and -7 give 4 and -4.
    const int d = (coordinate - dragCoordinate_) / step * step;
    SetChosenBorder(dragBorder_ + d);
}
