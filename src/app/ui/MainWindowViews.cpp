#include "app/RecentFiles.h"
#include "app/ui/CompareCommands.h"
#include "app/ui/FileCommands.h"
#include "app/ui/HistogramDock.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/RecentFilesMenu.h"
#include "base/ui/CommandTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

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

} // namespace

// The histogram dock, before and after, and Open Recent.
void TfrmMDIParent::WireViews() {
    // The histogram of the active image, beside the document area.
    auto* histogram = new THistogramDock(this);
    addDockWidget(Qt::RightDockWidgetArea, histogram);
    auto follow = [this, histogram] { histogram->Follow(ActiveImageWindow()); };
    connect(mdiArea_, &QMdiArea::subWindowActivated, histogram, [this, histogram, follow] {
        follow();
        // A window that is closing is still listed while it goes; look again once it has gone.
        QTimer::singleShot(0, histogram, follow);
    });
    QMenu* windows = commands_->Menu("mmnWindows");
    windows->addSeparator();
    windows->addAction(histogram->toggleViewAction());
    WireReferences();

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
    QAbstractButton* hold = commands_->Button("tbBeforeAfter");
    hold->setIcon(CompareIcon(false));
    connect(hold, &QAbstractButton::pressed, compare, [compare] { compare->HoldBefore(true); });
    connect(hold, &QAbstractButton::released, compare, [compare] { compare->HoldBefore(false); });
    QAbstractButton* split = commands_->Button("tbSplitView");
    split->setIcon(CompareIcon(true));
    split->setCheckable(true);
    connect(split, &QAbstractButton::toggled, compare,
            [compare](bool on) { compare->SetSplit(on); });

    // File > Open Recent, after "Open image...".
    auto* recent = new TRecentFilesMenu(
        RecentFilesPathBeside(configFile_),
        [this](const std::string& file) { return fileCommands_->OpenImageFile(file); }, this);
    fileCommands_->OnFileUsed = [recent](const std::string& file) { recent->FileUsed(file); };
    commands_->Menu("mmnFile")->insertMenu(commands_->Action("mnSaveAs"), recent);
}
