#pragma once
#include "examples/ShowScene.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QMdiSubWindow;
class QWidget;
class TExampleStage;

inline TRect ScreenRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QPoint ToQt(TShowPoint p) {
    return {p.X, p.Y};
}
inline TShowPoint FromQt(QPoint p) {
    return {p.x(), p.y()};
}

// What the recorder and the player see of the program at this moment: the screen, the main
// window, the lower panel, the anchored controls, the active form and the image windows with
// `addressed` (an image window that a message goes to) as the active one. `ownWindow` tells the
// examples' own windows (master, player dialog, note), which are no part of the scene.
TShowScene StageScene(TExampleStage& stage, QMdiSubWindow* addressed,
                      const std::function<bool(const QWidget*)>& ownWindow, const QWidget* master);

// Where a tagged place lies now (a menu title or item, a dialog's control).
std::optional<TShowPoint> LocateTagged(TExampleStage& stage, const TPlaceTag& tag,
                                       const std::function<bool(const QWidget*)>& ownWindow);
