/*
 * Turns recorded mouse commands into screen positions, pointer steps and button inputs for the
 * current window layout. CommandScreenPoint is the centre: it looks for a tagged place first, then
 * scales the stored offset, adds it to the corner its anchor names and clamps the result to the
 * screen. MoveStep then brings the pointer to such a point tick by tick, and InjectedButtons lists
 * what to press there. The functions keep no state, so a point is worked out afresh from the scene
 * given.
 */
#include "examples/PlaybackGeometry.h"

#include <algorithm>
#include <cmath>

int64_t RoundHalfEven(int64_t num, int64_t den) {
    int64_t q = num / den, r = num % den;
    // C++ division truncates towards zero, so a negative remainder is moved into 0..den - 1 for
    // the rounding test below to hold for both signs.
    if (r < 0) { // floor division
        --q;
        r += den;
    }
    // A tie goes up only from an odd quotient: 5/2 has q 2 and stays 2, 7/2 goes from 3 to 4, and
    // -5/2 is floored to -3 and goes up to -2.
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

int64_t ScaleOffset(int32_t value, int32_t current, int32_t reference) {
    if (reference <= 0) return value;
    // The product is formed in 64 bits, since two 32-bit factors can overflow an int.
    return RoundHalfEven(int64_t(value) * current, reference);
}

const TShowImageWindow* FindImageWindow(const TShowScene& scene, int number) {
    for (const TShowImageWindow& window : scene.ImageWindows)
        if (window.Number == number) return &window;
    // An unknown number falls back to the last window, so callers get null only when no image
    // window is open.
    return scene.ImageWindows.empty() ? nullptr : &scene.ImageWindows.back();
}

int RelativeBaseIndex(const TShowList& list, int index) {
    // The search starts before `index` itself, and an index past the end is cut to the list's
    // length.
    for (int i = std::min(index, list.Count()) - 1; i >= 0; --i)
        if (const TShowCmdMouse* mouse = AsMouse(list.Items(i));
            mouse && mouse->Anchor != snRelative)
            return i;
    return -1;
}

namespace {
TShowPoint Clamp(const TShowScene& scene, int64_t x, int64_t y) {
    const auto clamp = [](int64_t v, int32_t extent) {
        // The last valid pixel is extent - 1, so a width of 1024 allows 0..1023. The inner max
        // keeps the upper bound from falling below 0 for an empty screen, which std::clamp does
        // not permit.
        return int32_t(std::clamp<int64_t>(v, 0, std::max<int64_t>(extent - 1, 0)));
    };
    return {clamp(x, scene.ScreenWidth), clamp(y, scene.ScreenHeight)};
}

const TShowControl* FindControl(const TShowScene& scene, int code) {
    for (const TShowControl& control : scene.Controls)
        if (control.Code == code) return &control;
    return nullptr;
}
} // namespace

std::optional<TShowPoint> CommandScreenPoint(const TShowList& list, int index,
                                             const TShowScene& scene) {
    const TShowCmdMouse* mouse = AsMouse(list.Items(index));
    if (!mouse) return std::nullopt;
    // A named menu title, menu item or dialog control is found where it is now.
    if (const std::optional<TPlaceTag> tag = PlaceTagOf(*mouse); tag && scene.LocateTagged)
        if (const std::optional<TShowPoint> p = scene.LocateTagged(*tag))
            return Clamp(scene, p->X, p->Y);
    // The offsets are held in 64 bits so that adding a corner cannot overflow before Clamp narrows
    // the sum.
    int64_t x = mouse->X, y = mouse->Y;
    if (mouse->ScaleX) x = ScaleOffset(mouse->X, scene.InformationButtonX, list.Header.RefToolbarX);
    if (mouse->ScaleY) y = ScaleOffset(mouse->Y, scene.LowPanelHeight, list.Header.RefPanelHeight);

    const TRect& main = scene.MainWindow;
    const TShowPoint origin = scene.FrameClientOrigin;
    switch (mouse->Anchor) {
    case snTopLeft:
        return Clamp(scene, main.Left + x, main.Top + y);
    case snBottomLeft:
        return Clamp(scene, main.Left + x, int64_t(main.Bottom) + y);
    case snDialog:
        if (!scene.ActiveForm) return std::nullopt;
        return Clamp(scene, scene.ActiveForm->Left + x, scene.ActiveForm->Top + y);
    case snChildImage: {
        const TShowImageWindow* window = FindImageWindow(scene, mouse->WindowNumber);
        if (!window || !window->ImageToScreen) return std::nullopt;
        // The stored image pixels go in directly, not the scaled x and y; the window's own mapping
        // turns them into a screen point.
        const TShowPoint p = window->ImageToScreen({mouse->X, mouse->Y});
        return Clamp(scene, p.X, p.Y);
    }
    case snRelative: {
        const int base = RelativeBaseIndex(list, index);
        if (base < 0) return std::nullopt;
        // The recursion goes one level deep, because the base is by definition not snRelative. The
        // base point comes back already clamped, so the offset counts from where the pointer can
        // really be.
        const std::optional<TShowPoint> from = CommandScreenPoint(list, base, scene);
        if (!from) return std::nullopt;
        return Clamp(scene, from->X + x, from->Y + y);
    }
    case snChildTopLeft: {
        const TShowImageWindow* window = FindImageWindow(scene, mouse->WindowNumber);
        if (!window) return std::nullopt;
        // A window narrower than the recorded offset is grabbed in the middle of its width.
        if (window->Frame.Width() < x) x = window->Frame.Width() / 2;
        return Clamp(scene, int64_t(origin.X) + window->Frame.Left + x,
                     int64_t(origin.Y) + window->Frame.Top + y);
    }
    case snChildTopRight: {
        const TShowImageWindow* window = FindImageWindow(scene, mouse->WindowNumber);
        if (!window) return std::nullopt;
        // The offset counts from the right edge, so a negative x lies inside the window and
        // follows its boxes when the width changes.
        return Clamp(scene, int64_t(origin.X) + window->Frame.Right + x,
                     int64_t(origin.Y) + window->Frame.Top + y);
    }
    case snPanorama: {
        if (!scene.PanoramaPoint) return std::nullopt;
        const std::optional<TShowPoint> p = scene.PanoramaPoint(*mouse);
        if (!p) return std::nullopt;
        return Clamp(scene, p->X, p->Y);
    }
    default:
        // Control anchors double as control codes, so the anchor itself is the search key.
        if (!IsControlAnchor(mouse->Anchor)) return std::nullopt;
        if (const TShowControl* control = FindControl(scene, mouse->Anchor))
            return Clamp(scene, control->Client.Left + x, control->Client.Top + y);
        return std::nullopt;
    }
}

std::optional<TRect> EnsureVisibleArea(const TShowList& list, int index) {
    const TShowCmdMouse* move = AsMouse(list.Items(index));
    if (!move || move->Anchor != snChildImage || move->Event != meMouseMove) return std::nullopt;
    const TShowCmdMouse* next = AsMouse(list.Items(index + 1));
    if (!next) return std::nullopt;
    if (next->Event == meLButtonDown || next->Event == meRButtonDown) {
        // The command at index + 2, between press and release, is not examined.
        const TShowCmdMouse* up = AsMouse(list.Items(index + 3));
        if (!up || (up->Event != meLButtonUp && up->Event != meRButtonUp)) return std::nullopt;
        TRect area{next->X, next->Y, up->X, up->Y};
        // A drag may run leftwards or upwards, which would otherwise leave the corners swapped.
        NormalizeRect(area);
        return area;
    }
    if (next->Event == meLButtonClick || next->Event == meRButtonClick)
        return TRect{next->X, next->Y, next->X, next->Y};
    return std::nullopt;
}

int MoveTimerInterval(int speed) {
    return speed <= 1 ? 3 : speed == 2 ? 2 : 1;
}

TShowPoint MoveStep(TShowPoint pointer, TShowPoint target, int speed) {
    const long double dx = (long double)pointer.X - target.X;
    const long double dy = (long double)pointer.Y - target.Y;
    const long double length = std::sqrt(dx * dx + dy * dy);
    // At least 2 pixels are needed for progress: a diagonal step of 1 is about 0.7 on each axis
    // and would be cut to 0, leaving the pointer stuck.
    const long double step = std::max(speed, 2);
    // This also catches a pointer already on the target, where the length of 0 would be divided by
    // below.
    if (length <= step) return target;
    // step * d / length rather than (step / length) * d: a straight run then moves exactly
    // `step` pixels instead of one less through the rounding of step / length.
    return {int32_t(pointer.X - (int64_t)std::trunc(step * dx / length)),
            int32_t(pointer.Y - (int64_t)std::trunc(step * dy / length))};
}

// In each pair the first flag is Right and the second Down. Clicks expand to complete press and
// release pairs, so no button stays held after them, while a lone down relies on a later up
// command.
std::vector<TInjectedButton> InjectedButtons(uint8_t event) {
    switch (event) {
    case meLButtonDown:
        return {{false, true}};
    case meLButtonUp:
        return {{false, false}};
    case meLButtonClick:
        return {{false, true}, {false, false}};
    case meLButtonDblClk:
        return {{false, true}, {false, false}, {false, true}, {false, false}};
    case meRButtonDown:
        return {{true, true}};
    case meRButtonUp:
        return {{true, false}};
    case meRButtonClick:
        return {{true, true}, {true, false}};
    case meRButtonDblClk:
        return {{true, true}, {true, false}, {true, true}, {true, false}};
    default:
        return {};
    }
}
