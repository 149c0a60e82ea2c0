/*
 * Describes the current screen as a plain scene of rectangles, controls and image windows, and
 * finds named places on it again. StageScene takes the positions once, at the time of the call,
 * but puts callbacks into the scene that look things up when they are called: image coordinates,
 * panorama places and tagged places. The tag callback leads to LocateTagged, which searches the
 * menu bar, the open popup or the active dialog by object name. These callbacks refer to the
 * stage, so a scene must not be used after the stage is gone.
 */
#include "examples/ui/ExampleScene.h"

#include "examples/ShowList.h"
#include "examples/ui/ExampleStage.h"
#include "panorama/ui/PanoramaForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace {

// The widget's own area without a window frame; whole windows are measured with frameGeometry
// instead.
TRect ScreenRectOf(const QWidget* w) {
    return ScreenRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

// The panorama editor names its own places (its canvas scrolls and zooms).
void AddPanoramaPlaces(TShowScene& scene, TPanoramaForm* editor) {
    // The scene may outlive the editor. The guarded pointer then turns null, and the callbacks
    // return an empty place or no point.
    QPointer<TPanoramaForm> form = editor;
    scene.NamePanoramaPlace = [form](TShowPoint p) {
        TPanoramaPlace place;
        if (!form) return place;
        const TPanoramaPoint described = form->DescribePoint(ToQt(p));
        place.X = described.Point.X;
        place.Y = described.Point.Y;
        place.ScaleX = described.ScaleX;
        place.ScaleY = described.ScaleY;
        // Byte 0 holds the area and bytes 4 to 7 the zoom as a 32-bit integer, copied bytewise
        // because the array need not be aligned for one. PanoramaPoint below reads the same
        // layout, so the two must change together.
        place.AnchorData[0] = uint8_t(described.Area);
        const int32_t zoom = described.Zoom;
        std::memcpy(place.AnchorData + 4, &zoom, sizeof zoom);
        return place;
    };
    scene.PanoramaPoint = [form](const TShowCmdMouse& mouse) -> std::optional<TShowPoint> {
        if (!form) return std::nullopt;
        TPanoramaPoint described;
        described.Point = {mouse.X, mouse.Y};
        described.Area = mouse.AnchorData[0];
        int32_t zoom = 1;
        std::memcpy(&zoom, mouse.AnchorData + 4, sizeof zoom);
        described.Zoom = zoom;
        described.ScaleX = mouse.ScaleX != 0;
        described.ScaleY = mouse.ScaleY != 0;
        return FromQt(form->LocatePoint(described));
    };
}

} // namespace

TShowScene StageScene(TExampleStage& stage, QMdiSubWindow* addressed,
                      const std::function<bool(const QWidget*)>& ownWindow, const QWidget* master) {
    QMainWindow& frame = stage.Window();
    TShowScene scene;
    if (QScreen* screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen()) {
        scene.ScreenWidth = screen->geometry().width();
        scene.ScreenHeight = screen->geometry().height();
    }
    scene.MainWindow = ScreenRect(frame.frameGeometry());
    QWidget* area = stage.ImageArea().viewport();
    scene.FrameClientOrigin = FromQt(area->mapToGlobal(QPoint(0, 0)));
    if (QWidget* panel = stage.LowerPanel()) {
        scene.LowPanelTop = panel->mapToGlobal(QPoint(0, 0)).y();
        scene.LowPanelHeight = panel->height();
    }
    // This x counts from the button's parent widget, unlike the panel's top above, which is a
    // screen position.
    if (QWidget* information = stage.AnchorControl(snInformation))
        scene.InformationButtonX = information->x();
    // A modal window comes before the active one. The main window, the examples' own windows,
    // popups and tooltips are left out, so that ActiveForm keeps its default while one of them is
    // in front.
    QWidget* active = QApplication::activeModalWidget();
    if (!active) active = QApplication::activeWindow();
    if (active && active != &frame && !ownWindow(active) && active->windowType() != Qt::Popup &&
        active->windowType() != Qt::ToolTip) {
        scene.ActiveForm = ScreenRect(active->frameGeometry());
        scene.ActiveFormIsDialog = qobject_cast<QDialog*>(active) != nullptr;
        if (auto* editor = dynamic_cast<TPanoramaForm*>(active)) AddPanoramaPlaces(scene, editor);
    }
    if (master && master->isVisible()) scene.MasterWindow = ScreenRect(master->frameGeometry());
    // ownWindow is copied because the caller's function may be gone by the time of the call; the
    // stage is held by reference.
    scene.LocateTagged = [&stage, ownWindow](const TPlaceTag& tag) {
        return LocateTagged(stage, tag, ownWindow);
    };
    for (int code = kFirstControlAnchor; code <= kLastControlAnchor; ++code)
        if (QWidget* w = stage.AnchorControl(code)) {
            TShowControl control;
            control.Code = code;
            control.Client = ScreenRectOf(w);
            // Hidden controls are listed too, marked as not visible; only codes without a widget
            // are missing from the list.
            control.Visible = w->isVisible();
            // The operation box's list, while dropped down, counts as the box.
            if (auto* combo = qobject_cast<QComboBox*>(w);
                combo && combo->view() && combo->view()->isVisible())
                control.DropDown = ScreenRect(combo->view()->window()->frameGeometry());
            scene.Controls.push_back(control);
        }
    std::vector<TStageImage> windows = stage.ImageWindows();
    QMdiSubWindow* first = addressed ? addressed : stage.ActiveImageWindow();
    const auto at = std::find_if(windows.begin(), windows.end(), [first](const TStageImage& w) {
        return first && w.Frame == first;
    });
    // Brings the addressed window, or else the active one, to the front and keeps the order of the
    // others: A, B, C, D with C addressed becomes C, A, B, D. If it is not found, the stage's
    // order stays.
    if (at != windows.end()) std::rotate(windows.begin(), at, at + 1);
    for (const TStageImage& image : windows) {
        if (!image.Frame) continue;
        TShowImageWindow window;
        window.Number = image.Number;
        window.Frame = ScreenRect(image.Frame->geometry());
        // The mapping is copied into the callback, since the local list of windows ends with this
        // function.
        window.ImageToScreen = [map = image.ImageToScreen](TShowPoint p) {
            return FromQt(map(ToQt(p)));
        };
        window.ScreenToImage = [map = image.ClientToImage](TShowPoint p) {
            return FromQt(map(ToQt(p)));
        };
        scene.ImageWindows.push_back(std::move(window));
    }
    return scene;
}

std::optional<TShowPoint> LocateTagged(TExampleStage& stage, const TPlaceTag& tag,
                                       const std::function<bool(const QWidget*)>& ownWindow) {
    // Names go through PlaceTagName here just as they did when the tag was recorded, so both sides
    // are compared in the same form.
    const auto named = [&tag](const QObject* object) {
        return object && !object->objectName().isEmpty() &&
               PlaceTagName(object->objectName().toStdString()) == tag.Name;
    };
    switch (tag.Kind) {
    case ptkMenuTitle: {
        QMenuBar* bar = stage.Window().menuBar();
        // A title is known by the object name of its menu, not of its action, as in the recorder.
        // Actions without a menu never match.
        for (QAction* action : bar->actions())
            if (action->isVisible() && named(action->menu())) {
                const QRect r = bar->actionGeometry(action);
                if (r.isEmpty() || !bar->isVisible()) return std::nullopt;
                return FromQt(bar->mapToGlobal(r.center()));
            }
        return std::nullopt;
    }
    case ptkMenuItem: {
        // Only the popup now active is searched, so the menu has to be open before its items can
        // be found.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return std::nullopt;
        for (QAction* action : menu->actions())
            if (action->isVisible() && named(action)) {
                const QRect r = menu->actionGeometry(action);
                if (r.isEmpty()) return std::nullopt;
                return FromQt(menu->mapToGlobal(r.center()));
            }
        return std::nullopt;
    }
    case ptkDialogControl: {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) dialog = QApplication::activeWindow();
        if (!dialog || dialog == &stage.Window() || ownWindow(dialog)) return std::nullopt;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isVisible() && named(w)) {
                // The recorded point is kept inside the control, which may be smaller now: in a
                // control 80 wide, X = 95 becomes 79. A width of 0 gives 0.
                const QPoint inside(std::clamp<int>(tag.X, 0, std::max(w->width() - 1, 0)),
                                    std::clamp<int>(tag.Y, 0, std::max(w->height() - 1, 0)));
                return FromQt(w->mapToGlobal(inside));
            }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
