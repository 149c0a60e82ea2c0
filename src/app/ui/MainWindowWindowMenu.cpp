// The Window menu's part of the frame: tiling and cascading the image windows, closing them
// all, and the list of open windows to bring one to the front.
#include "app/WindowArrangement.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ui/CommandTable.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>

namespace {
// A window's title as its title bar shows it: the modified mark in place of the placeholder,
// and an ampersand of the name kept as it is.
QString ListedTitle(const QMdiSubWindow* window) {
    QString title = window->windowTitle();
    const QWidget* shown = window->widget() ? window->widget() : window;
    title.replace("[*]", shown->isWindowModified() ? "*" : "");
    return title.replace('&', "&&");
}
} // namespace

void TfrmMDIParent::CreateWindowList() {
    // The Window menu ends with the frame's window list, made anew each time it opens.
    QMenu* windows = commands_->Menu("mmnWindows");
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        for (QAction* item : std::as_const(windowList_))
            windows->removeAction(item);
        qDeleteAll(windowList_);
        windowList_.clear();
        const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
        if (!subs.isEmpty()) windowList_ << windows->addSeparator();
        for (int i = 0; i < subs.size(); ++i) {
            QMdiSubWindow* w = subs[i];
            QAction* item = windows->addAction(QString("&%1 %2").arg(i + 1).arg(ListedTitle(w)));
            item->setCheckable(true);
            item->setChecked(w == mdiArea_->activeSubWindow());
            connect(item, &QAction::triggered, this,
                    [this, w] { mdiArea_->setActiveSubWindow(w); });
            windowList_ << item;
        }
    });
}

namespace {
QList<QMdiSubWindow*> VisibleSubWindows(QMdiArea* area) {
    QList<QMdiSubWindow*> result;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized()) result << sub;
    return result;
}
} // namespace

void TfrmMDIParent::mnTileClick() {
    // Side by side in columns over the whole document area.
    const QList<QMdiSubWindow*> windows = VisibleSubWindows(mdiArea_);
    int minimumWidth = 1;
    for (QMdiSubWindow* sub : windows)
        minimumWidth = std::max(minimumWidth, sub->minimumWidth());
    const QSize area = mdiArea_->viewport()->size();
    const std::vector<TWindowPlace> places =
        TilePlaces(int(windows.size()), area.width(), area.height(), minimumWidth);
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized()) windows[i]->showNormal();
        windows[i]->setGeometry(places[size_t(i)].Left, places[size_t(i)].Top,
                                places[size_t(i)].Width, places[size_t(i)].Height);
    }
}
void TfrmMDIParent::mnCascadeClick() {
    // At the new-window offsets, each keeping a useful size; the active window ends in front.
    const QList<QMdiSubWindow*> windows = VisibleSubWindows(mdiArea_);
    std::vector<TWindowPlace> current;
    for (QMdiSubWindow* sub : windows) {
        QRect r = sub->isMaximized() ? sub->normalGeometry() : sub->geometry();
        // No larger than the whole picture needs.
        if (auto* child = qobject_cast<TfrmMDIChild*>(sub->widget())) {
            r.setWidth(std::min(r.width(),
                                child->DisplayWidth() + sub->width() - child->viewport()->width()));
            r.setHeight(std::min(r.height(), child->DisplayHeight() + sub->height() -
                                                 child->viewport()->height()));
        }
        current.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    const QSize area = mdiArea_->viewport()->size();
    const std::vector<TWindowPlace> places = CascadePlaces(current, area.width(), area.height());
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized()) windows[i]->showNormal();
        const TWindowPlace& place = places[size_t(i)];
        windows[i]->setGeometry(place.Left, place.Top, place.Width, place.Height);
        windows[i]->raise();
    }
    if (active) mdiArea_->setActiveSubWindow(active);
}

bool TfrmMDIParent::AskToClose(TfrmMDIChild* window) {
    // The window asked about comes to the front, so the user sees which image the question means.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        mdiArea_->setActiveSubWindow(sub);
    return window->CloseQuery();
}

bool TfrmMDIParent::CloseAllImages() {
    // The active window first, then whichever comes to the front; stop at the first refusal.
    while (TfrmMDIChild* window = ActiveImageWindow()) {
        if (!AskToClose(window)) return false;
        window->CloseAgreed();
        if (ActiveImageWindow() == window) return false; // it would not go
    }
    UpdateCommands();
    return true;
}

bool TfrmMDIParent::MayCloseAllImages() {
    // The active window first, then the others from the front to the back.
    QList<TfrmMDIChild*> windows;
    if (TfrmMDIChild* active = ActiveImageWindow()) windows << active;
    const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* w = qobject_cast<TfrmMDIChild*>((*it)->widget());
            w && !(*it)->isHidden() && !windows.contains(w))
            windows << w;
    for (TfrmMDIChild* w : windows)
        if (!AskToClose(w)) return false;
    return true;
}
