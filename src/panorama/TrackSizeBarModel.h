#pragma once
#include "base/Rect.h"

enum TOrientation { tsbHorizontal, tsbVertical };
enum TThumbSide { thsBorder1, thsBorder2 };

// The values and geometry of a track size bar: a ruler with two borders on one axis, one of
// which (ThumbSide) the pointer, the up-down buttons and the keyboard move. The widget draws
// from it and feeds it the mouse.
class TTrackSizeBarModel {
  public:
    TOrientation Orientation = tsbHorizontal;
    int StartPosition = 0; // offset of the ruler's zero from the origin; may be negative
    int Range = 100;
    int Increment = 1;
    TThumbSide ThumbSide = thsBorder2;

    int Border1() const { return border1_; }
    int Border2() const { return border2_; }
    // 0 <= Border1 <= Border2.
    void SetBorder1(int value);
    // Border1 <= Border2 <= Range - 1.
    void SetBorder2(int value);
    int ChosenBorder() const { return ThumbSide == thsBorder1 ? border1_ : border2_; }
    void SetChosenBorder(int value);

    // Lays the bar out for its control size (the length along the axis; the other side is
    // cy + 4) with the scroll-bar arrow width cx and scroll-bar height cy.
    void Layout(int length, int cx, int cy);
    int Thickness() const { return thickness_; }
    const TRect& Track() const { return track_; }
    const TRect& UpDown() const { return upDown_; }
    int Origin() const { return origin_; }

    // The ends of the white part along the axis, clamped into the track.
    int WhiteStart() const;
    int WhiteEnd() const;
    // The pointer's position along the axis, and whether it is drawn.
    int PointerPosition() const;
    bool PointerVisible() const;
    // The pointer's rectangle (tip at the track edge); empty when it is not drawn.
    TRect PointerRect() const;
    // Whether a press at (x, y) grabs the pointer: its rectangle widened by its own length on
    // both sides along the axis, across the whole control.
    bool HitsPointer(int x, int y) const;

    // Dragging: the press remembers the coordinate along the axis and the chosen border; a move
    // sets the border to that value plus the distance in whole increments.
    void BeginDrag(int coordinate);
    void DragTo(int coordinate);
    void EndDrag() { dragging_ = false; }
    bool Dragging() const { return dragging_; }

  private:
    int border1_ = 0;
    int border2_ = 99;
    int thickness_ = 0;
    int origin_ = 0;
    TRect track_;
    TRect upDown_;
    bool dragging_ = false;
    int dragCoordinate_ = 0;
    int dragBorder_ = 0;
};
