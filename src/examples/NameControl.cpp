/*
 * Turns a screen point into an anchor and an offset from it, the reverse of CommandScreenPoint,
 * which adds the offset back during playback. NameControlAt tries the candidates in a fixed order
 * and the first that applies wins. Differences are taken in 64 bits and narrowed in Place, which
 * leaves both scale flags at 1 unless a caller changes them.
 */
#include "examples/NameControl.h"

#include "examples/PlaybackGeometry.h"

#include <algorithm>
#include <cstring>

namespace {
TNamedPlace Place(uint8_t anchor, int64_t x, int64_t y) {
    TNamedPlace place;
    place.Anchor = anchor;
    place.X = int32_t(x);
    place.Y = int32_t(y);
    return place;
}

TNamedPlace NameOnImageWindow(const TShowScene& scene, const TShowImageWindow& window, TShowPoint p,
                              const TNamingMessage& message) {
    const TShowPoint origin = scene.FrameClientOrigin;
    // Measured from the right edge, so the offset does not depend on the window's width: with
    // origin 10, Frame.Right 700 and the pointer at 690, X is -20.
    if (message.NonClientLeftPress && IsWindowBox(message.HitTest))
        return Place(snChildTopRight, int64_t(p.X) - origin.X - window.Frame.Right,
                     int64_t(p.Y) - origin.Y - window.Frame.Top);
    if (message.ClientMouse && window.ScreenToImage) {
        const TShowPoint pixel = window.ScreenToImage(p);
        TNamedPlace place = Place(snChildImage, pixel.X, pixel.Y);
        // These are image pixels, not layout distances, and CommandScreenPoint hands them to
        // ImageToScreen unscaled.
        place.ScaleX = place.ScaleY = 0;
        return place;
    }
    return Place(snChildTopLeft, int64_t(p.X) - origin.X - window.Frame.Left,
                 int64_t(p.Y) - origin.Y - window.Frame.Top);
}

TNamedPlace NameOnControls(const TShowScene& scene, TShowPoint p) {
    // Code order decides, not what lies on top: a hidden control wins over a visible one with a
    // higher code.
    const TShowControl* best = nullptr;
    for (const TShowControl& control : scene.Controls) {
        if (!IsControlAnchor(control.Code)) continue;
        const bool hit =
            Contains(control.Client, p) || (control.DropDown && Contains(*control.DropDown, p));
        // The strict comparison keeps the first of two controls with equal codes, the one
        // FindControl also returns on playback.
        if (hit && (!best || control.Code < best->Code)) best = &control;
    }
    if (best)
        return Place(uint8_t(best->Code), int64_t(p.X) - best->Client.Left,
                     int64_t(p.Y) - best->Client.Top);
    if (p.Y < scene.LowPanelTop)
        return Place(snTopLeft, int64_t(p.X) - scene.MainWindow.Left,
                     int64_t(p.Y) - scene.MainWindow.Top);
    return Place(snBottomLeft, int64_t(p.X) - scene.MainWindow.Left,
                 int64_t(p.Y) - scene.MainWindow.Bottom);
}
} // namespace

TNamedPlace NameControlAt(const TShowScene& scene, const TShowList& list, TShowPoint p,
                          const TNamingMessage& message, uint8_t preset) {
    // Tested before the presets and the dialog, so an active panorama editor overrides both.
    if (scene.PanoramaActive()) {
        const TPanoramaPlace named = scene.NamePanoramaPlace(p);
        TNamedPlace place = Place(snPanorama, named.X, named.Y);
        place.ScaleX = named.ScaleX;
        place.ScaleY = named.ScaleY;
        std::memcpy(place.AnchorData, named.AnchorData, sizeof place.AnchorData);
        return place;
    }
    if (preset == snTopLeft)
        return Place(snTopLeft, int64_t(p.X) - scene.MainWindow.Left,
                     int64_t(p.Y) - scene.MainWindow.Top);
    if (preset == snRelative) {
        // If the last non-relative command resolves to (300, 200) and p is (340, 260), the stored
        // offset is (40, 60). Without a base, or a position for it, the search below runs.
        const int base = RelativeBaseIndex(list, list.Count());
        if (base >= 0)
            if (const std::optional<TShowPoint> from = CommandScreenPoint(list, base, scene))
                return Place(snRelative, int64_t(p.X) - from->X, int64_t(p.Y) - from->Y);
    }
    if (scene.ActiveForm && scene.ActiveFormIsDialog)
        return Place(snDialog, int64_t(p.X) - scene.ActiveForm->Left,
                     int64_t(p.Y) - scene.ActiveForm->Top);
    if (message.Target == TMessageTarget::ActiveImage)
        if (const TShowImageWindow* window = scene.ActiveImage())
            return NameOnImageWindow(scene, *window, p, message);
    return NameOnControls(scene, p);
}
