/*
 * Ties reference reports, chart picking and measured corrections to the main window.
 * WireReferences sets up callbacks and two menu commands once; the work happens later, when a
 * report arrives, a row is hovered or a command is chosen. The dock's callbacks share one state
 * object that remembers which document the last report was about, so hovering and solving act on
 * that document and not on whichever window is active. Chart picking goes from clicked corners
 * through a queued dialog to new colour regions in the document, while the measuring command
 * copies regions and current settings into a correction file.
 */
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/UserDialogs.h"
#include "base/ui/CommandTable.h"
#include "batch/CorrectionFile.h"
#include "correction/OperationPanel.h"
#include "correction/ReferenceSettingsFile.h"
#include "correction/ui/ChartDialog.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CorrectionCommands.h"
#include "correction/ui/ReferencesDock.h"
#include "document/HistorySetting.h"
#include "regions/RefRegionList.h"
#include "regions/ui/CornerPicker.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace {

// The outline of a reference region over an image window while its row is pointed at.
class TRegionOutline : public QWidget {
  public:
    // The viewport becomes the parent, so the outline is destroyed together with the image window.
    // A child added to a parent that is already visible stays hidden until show() is called.
    TRegionOutline(TfrmMDIChild& window, const TRect& rect)
        : QWidget(window.viewport()), window_(window), rect_(rect) {
        // Clicks and moves pass through to the picture underneath, which would otherwise be
        // blocked by this widget covering the viewport.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window.viewport()->rect());
        show();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // The corners are converted from image coordinates at every paint, so a repaint after
        // scrolling or zooming draws the frame at the region's current place.
        const QPoint a = mapFromGlobal(window_.ImageToScreen({rect_.Left, rect_.Top}));
        const QPoint b = mapFromGlobal(window_.ImageToScreen({rect_.Right, rect_.Bottom}));
        QPainter p(this);
        // The frame is moved outwards: corners at (10,10) and (50,40) give a rectangle from (8,8)
        // to (51,41). The dashed black line over the wide yellow one keeps it visible on both
        // light and dark pictures.
        const QRect r = QRect(a, b).adjusted(-2, -2, 1, 1);
        p.setPen(QPen(QColor(255, 200, 0), 3));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(r);
    }

  private:
    // A plain reference is enough because the outline is a child of this window's viewport and
    // does not outlive it.
    TfrmMDIChild& window_;
    TRect rect_;
};

// What the dock's report belongs to.
struct TReferenceState {
    // Weak, so a report does not keep a closed document alive; lock() then gives null and the
    // callbacks find no window.
    std::weak_ptr<TImageDocument> Source;
    bool InPlace = false;
    // Becomes null by itself when the viewport destroys the outline, so deleting it again later
    // does nothing.
    QPointer<TRegionOutline> Outline;
    QPointer<TCornerPicker> Picker; // the chart's corners being clicked
};

} // namespace

// A command row names only the fields it uses; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The References dock under the histogram, the report's settings and its one-click offer.
void TfrmMDIParent::WireReferences() {
    auto* dock = new TReferencesDock(this);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    commands_->Menu("mmnWindows")->addAction(dock->toggleViewAction());

    const std::string settingsFile = SettingsPathBeside(configFile_);
    // A reference to the settings held by the correction commands: loading, saving and the
    // callbacks below all work on that one object, and it stays valid in the lambdas after this
    // method returns.
    TReferenceSettings& settings = correctionCommands_->ReferenceSettings();
    settings = LoadReferenceSettings(settingsFile);
    auto save = [settingsFile, &settings] {
        if (!SaveReferenceSettings(settingsFile, settings))
            ShowError("Cannot write " + settingsFile + ".");
    };
    saveReferenceSettings_ = save;
    if (colCorParam_) colCorParam_->AttachReferenceSettings(settings, save);

    // Held by shared pointer because the callbacks that use it run long after this method has
    // ended.
    auto state = std::make_shared<TReferenceState>();
    // Gives the first window showing the document, or null for a null document or one that no
    // window shows any more.
    auto windowOf = [this](const std::shared_ptr<TImageDocument>& document) -> TfrmMDIChild* {
        for (TfrmMDIChild* w : ImageWindows())
            if (document && w->SharedDocument() == document) return w;
        return nullptr;
    };
    correctionCommands_->OnReferenceReport =
        [this, dock, state, &settings](const TReferenceReport& report,
                                       const std::shared_ptr<TImageDocument>& source,
                                       bool inPlace) {
            // The old outline marks a row of the previous report, so it goes before the new report
            // is shown.
            delete state->Outline;
            state->Source = source;
            state->InPlace = inPlace;
            dock->ShowReport(report, settings.Threshold);
            if (report.Line.empty())
                statusBar()->clearMessage();
            else
                statusBar()->showMessage(QString::fromStdString(report.Line));
        };
    dock->OnHoverRow = [dock, state, windowOf](int row) {
        // Removed first, so leaving the rows also clears the frame. With three rows, 0 to 2 draw a
        // new outline, while -1 or 3 only remove the old one.
        delete state->Outline;
        TfrmMDIChild* window = windowOf(state->Source.lock());
        if (row < 0 || row >= int(dock->Report().Rows.size()) || !window) return;
        state->Outline = new TRegionOutline(*window, dock->Report().Rows[size_t(row)].Rect);
    };
    // One click: the joint solve becomes the choice and the source is corrected with it, in
    // place of the correction the report was about.
    dock->OnSolveTogether = [this, state, windowOf, save, &settings] {
        if (IsBusy()) return;
        const std::shared_ptr<TImageDocument> source = state->Source.lock();
        TfrmMDIChild* window = windowOf(source);
        // The choice is stored and saved even if the source's window has been closed; only the new
        // correction is skipped then. It must be set before the start below, which is to run with
        // it.
        settings.Analysis = acTogether;
        save();
        ColCorParam()->ShowReferenceSettings();
        // A window found here also proves that source is not null, which the undo below relies on.
        if (!window) return;
        // In place, the correction the report was about is taken back first (when it is still
        // the last step).
        if (state->InPlace && source->UndoName() == ImageOperationName(Config.ImageOperation))
            source->Undo();
        // btStartClick is given no window, so the report's source is made the active one first.
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            mdiArea_->setActiveSubWindow(sub);
        correctionCommands_->btStartClick();
    };

    // Image > "Reference chart...": the chart's four corners are clicked on the picture, then the
    // chart dialog (where they can be typed too) makes its patches colour regions with its colours.
    auto openChart = [this](QPointer<TfrmMDIChild> window,
                            const std::array<TChartPoint, 4>* placed) {
        // The call is queued by a timer, so the window may have been closed in the meantime.
        if (!window) return;
        TChartDialog dialog(window->ImageWidth(), window->ImageHeight(), window->Document().CutRect,
                            this, placed);
        // The dialog runs its own event loop, during which the image window can be closed; the
        // pointer is therefore tested again before the document is touched.
        if (dialog.exec() != QDialog::Accepted || !window) return;
        TImageDocument& document = window->Document();
        TRefRegion* last = nullptr;
        for (const TChartRegion& r : dialog.Regions()) {
            auto record = std::make_unique<TRefRegion>();
            record->Rect = r.Rect;
            record->Kind = rkColorRegion;
            record->Color = MakeColorRef(r.Rgb[0], r.Rgb[1], r.Rgb[2]);
            // The list takes ownership of the record, and the returned pointer is kept so that the
            // last region added becomes the active one. If the dialog gives no regions, the active
            // region stays as it was.
            last = document.Regions.Add(std::move(record));
        }
        if (last) document.Regions.SetActive(last);
        if (window->OnRegionsChanged) window->OnRegionsChanged();
        emit window->regionsChanged();
        window->viewport()->update();
    };
    auto pickCorners = [this, state, openChart] {
        TfrmMDIChild* active = ActiveImageWindow();
        if (!active) return;
        // Only one picker exists at a time. Deleting the old one clears its prompt through the
        // destroyed handler, so this has to come before the new prompt is shown.
        delete state->Picker;
        const QPointer<TfrmMDIChild> window = active;
        auto* picker = new TCornerPicker(
            active->viewport(),
            [window](QPoint p) {
                // A click beside the picture places the corner on its edge.
                const QPoint i = window->ClientToImage(window->viewport()->mapToGlobal(p));
                return QPoint(std::clamp(i.x(), 0, window->ImageWidth()),
                              std::clamp(i.y(), 0, window->ImageHeight()));
            },
            [window](QPoint i) {
                return window->viewport()->mapFromGlobal(window->ImageToScreen(i));
            });
        state->Picker = picker;
        // Closing the window while the corners are clicked ends the prompt with it.
        connect(picker, &QObject::destroyed, this, [this] {
            // Only the picker's own prompt is cleared, other messages stay. The prefix must match
            // the beginning of the prompt text below, so change both together.
            if (statusBar()->currentMessage().startsWith("Click the chart's"))
                statusBar()->clearMessage();
        });
        auto prompt = [this](int placed) {
            statusBar()->showMessage(
                QString("Click the chart's %1 corner. Backspace takes a corner back, Enter types "
                        "the corners, Esc cancels.")
                    .arg(TCornerPicker::CornerName(placed)));
        };
        prompt(0);
        auto finish = [this, picker, window, openChart](bool placed) {
            statusBar()->clearMessage();
            std::array<TChartPoint, 4> corners;
            for (size_t i = 0; i < 4; ++i)
                corners[i] = {double(picker->Corners()[i].x()), double(picker->Corners()[i].y())};
            picker->hide();
            // Deferred deletion, because this runs inside a callback of the picker itself.
            picker->deleteLater();
            // The dialog opens once the click or key that ended the picking has returned.
            QTimer::singleShot(0, this, [openChart, window, corners, placed] {
                // The pointer aims at the copy of the corners held by the timer's lambda, which
                // exists while the dialog runs. Null tells the dialog that no corners were
                // clicked.
                openChart(window, placed ? &corners : nullptr);
            });
        };
        picker->OnPlaced = [prompt, finish](int placed) {
            // The count of placed corners is also the index of the next one: after two, prompt(2)
            // asks for the third, and the fourth opens the dialog.
            if (placed < 4)
                prompt(placed);
            else
                finish(true);
        };
        picker->OnTypeInstead = [finish] { finish(false); };
        picker->OnCancelled = [this, picker] {
            statusBar()->clearMessage();
            picker->hide();
            picker->deleteLater();
        };
    };
    commands_->Add({.Item = "mnReferenceChart",
                    .Menu = "mmnImage",
                    .Caption = "Reference c&hart...",
                    .Needs = kNeedsImage,
                    .Handler = pickCorners,
                    .SeparatorBefore = true});

    // File > "Save regions to measure each file...": a correction file that keeps the active
    // picture's reference regions, so that a batch measures them anew in every file.
    commands_->Add(
        {.Item = "mnSaveMeasureCorrection",
         .Menu = "mmnFile",
         .Caption = "Save regions to &measure each file...",
         .Needs = kNeedsImage,
         .Handler =
             [this] {
                 TfrmMDIChild* window = ActiveImageWindow();
                 if (!window) return;
                 TImageDocument& document = window->Document();
                 const TReferenceInput input =
                     ReferenceInputOf(window->Image(), &document.Regions, &document.Areas);
                 // Tested before the file dialog, so nobody chooses a name for a file that would
                 // have nothing to measure.
                 if (input.Regions.empty()) {
                     ShowWarning("Draw the reference regions to measure in every file first.");
                     return;
                 }
                 const QString name = QFileDialog::getSaveFileName(
                     this, "Save Regions to Measure", QString(), "Correction (*.twcorr)");
                 if (name.isEmpty()) return;
                 std::string file = name.toStdString();
                 if (!file.ends_with(kCorrectionFileExtension)) file += kCorrectionFileExtension;
                 const TReferenceSettings& settings = correctionCommands_->ReferenceSettings();
                 TCorrectionFile c;
                 // Fixed to correcting the image, whatever operation the lower panel has selected.
                 c.Operation = ioCorrectImage;
                 TMeasureEachFile m;
                 m.Regions = input.Regions;
                 // The levels and flags are copied as they stand now, so later changes in the
                 // panel do not alter the saved file. Comparing with zero stores any nonzero
                 // setting as true.
                 m.AutoPermitted = Config.AutoCorrection != 0;
                 m.WhiteLevel = Config.WhiteLevel, m.BlackLevel = Config.BlackLevel;
                 m.WhiteHuesContrast = Config.WhiteHuesContrast != 0;
                 m.BlackHuesContrast = Config.BlackHuesContrast != 0;
                 m.WhiteSheet = Config.WhiteSheet != 0, m.BlackPaint = Config.BlackPaint != 0;
                 m.RefColorMode = Config.RefColorMode;
                 m.Threshold = settings.Threshold;
                 m.GrayLevel = settings.GrayLevel;
                 c.Measure = m;
                 std::string message;
                 if (!SaveCorrectionFile(file, c, message)) ShowError(message);
             },
         .Before = "mnSelectSource"});
}
