#include "app/RecentFiles.h"
#include "app/ui/CompareCommands.h"
#include "app/ui/FileCommands.h"
#include "app/ui/HistogramDock.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/RecentFilesMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The tool-bar pictures of before and after: a picture half dull, half bright, and one parted by
// a line.
QIcon CompareIcon(bool split) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(3, 4, 9, 16, QColor(150, 140, 120));
    p.fillRect(12, 4, 9, 16, QColor(90, 170, 230));
    p.setPen(Qt::black);
    p.drawRect(3, 4, 18, 16);
    if (split) {
        p.fillRect(11, 1, 2, 22, Qt::white);
        p.drawLine(10, 1, 10, 22);
        p.drawLine(13, 1, 13, 22);
    }
    return QIcon(pixmap);
}

const char* const kEyedropperHint =
    "Eyedropper: shows the color under the mouse pointer in the status bar and takes nothing. "
    "To add a color from the image to the collection, use \"Extract new color from image\" in "
    "the lower panel.";

} // namespace

// The histogram dock, before and after, Open Recent and the tool bar's hints.
void TfrmMDIParent::WireViews() {
    // interim: replaced by the frame's AnchorControl
    QToolBar* bar = findChild<QToolBar*>("ToolBar", Qt::FindDirectChildrenOnly);
    QMenu* fileMenu = menuBar()->findChild<QMenu*>("mmnFile");

    // The histogram of the active image, beside the document area.
    auto* histogram = new THistogramDock(this);
    addDockWidget(Qt::RightDockWidgetArea, histogram);
    auto follow = [this, histogram] { histogram->Follow(ActiveImageWindow()); };
    connect(mdiArea_, &QMdiArea::subWindowActivated, histogram, [this, histogram, follow] {
        follow();
        // A window that is closing is still listed while it goes; look again once it has gone.
        QTimer::singleShot(0, histogram, follow);
    });
    connect(windowMenu_, &QMenu::aboutToShow, histogram, [this, histogram] {
        windowMenu_->addSeparator();
        windowMenu_->addAction(histogram->toggleViewAction());
    });

    // Before and after: held on the tool-bar button or the backslash key, or split.
    auto* compare = new TCompareCommands(
        [this] { return ActiveImageWindow(); },
        [this](const QString& note) { statusBar()->showMessage(note, 5000); }, this);
    compare->IsBusy = [this] { return IsBusy(); };
    qApp->installEventFilter(compare);
    // Once the activation is over: a result window learns its source only after it has opened.
    connect(mdiArea_, &QMdiArea::subWindowActivated, compare, [compare] {
        QTimer::singleShot(0, compare, [compare] { compare->ActiveWindowChanged(); });
    });
    if (bar) {
        bar->addSeparator();
        QAbstractButton* hold = ToolButton(
            bar, "tbBeforeAfter",
            "Before and after: hold to see the image as it was before its last change (\\ key)");
        hold->setIcon(CompareIcon(false));
        connect(hold, &QAbstractButton::pressed, compare, [compare] { compare->HoldBefore(true); });
        connect(hold, &QAbstractButton::released, compare,
                [compare] { compare->HoldBefore(false); });
        QAbstractButton* split = ToolButton(
            bar, "tbSplitView",
            "Split view: the image before its last change left of a line you drag, after it right");
        split->setIcon(CompareIcon(true));
        split->setCheckable(true);
        connect(split, &QAbstractButton::toggled, compare,
                [compare](bool on) { compare->SetSplit(on); });
    }

    // File > Open Recent, after "Open image...".
    auto* recent = new TRecentFilesMenu(
        RecentFilesPathBeside(configFile_),
        [this](const std::string& file) { return fileCommands_->OpenImageFile(file); }, this);
    fileCommands_->OnFileUsed = [recent](const std::string& file) { recent->FileUsed(file); };
    if (fileMenu) fileMenu->insertMenu(actions_.value("mnSaveAs"), recent);

    // The eyedropper starts nothing: its hint says what it is for and where the picker is.
    if (QAbstractButton* eyedropper = buttons_.value("tbEyedropper"))
        eyedropper->setToolTip(kEyedropperHint);
}
