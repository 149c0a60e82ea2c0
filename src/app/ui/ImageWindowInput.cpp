// The image window's mouse: drawing and choosing regions and areas, taking colours, and its
// pop-up menu.
#include "app/ui/ImageWindow.h"

#include "app/ui/SplitDivider.h"
#include "base/Configuration.h"
#include "base/ToolKind.h"
#include "base/UserDialogs.h"
#include "correction/PixelRoutines.h"
#include "correction/WorkRect.h"
#include "image/ColorProfile.h"
#include "regions/ui/RegionOverlay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>

// Tests a viewport point against the scaled picture. A picture 300 wide, not scrolled, holds x =
// 299 but not 300. Pixel reads rely on this test.
bool TfrmMDIChild::OnImage(QPoint p) const {
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    return p.x() >= 0 && p.y() >= 0 && p.x() + sx < DisplayWidth() && p.y() + sy < DisplayHeight();
}

// Puts a band corner on the pixel grid. At scale 4 without scrolling, x = 10 lies in image pixel 2
// and gives 8; with extend it gives 12, the far edge, so that the pixel under the mouse falls
// inside the band.
QPoint TfrmMDIChild::SnapToPixel(QPoint p, bool extend) const {
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    // Keep the band on the visible part of the image.
    p.setX(std::clamp(p.x(), 0, std::min(viewport()->width(), DisplayWidth() - sx) - 1));
    p.setY(std::clamp(p.y(), 0, std::min(viewport()->height(), DisplayHeight() - sy) - 1));
    QPoint image = WindowToImagePoint(p);
    QPoint corner(ImageToWindow(image.x(), sx, scale_), ImageToWindow(image.y(), sy, scale_));
    if (extend && scale_ > 1) corner += QPoint(scale_, scale_);
    return corner;
}

namespace {
// The tools that draw regions and areas, and activate them by their labels.
bool IsLabelTool(int tool) {
    // Relies on the order of the tool constants: whatever lies between tkRefWhite and
    // tkColorRegion is treated as a region tool here and in the mouse handlers.
    return (tool >= tkRefWhite && tool <= tkColorRegion) || tool == tkInternalArea ||
           tool == tkExternalArea;
}
} // namespace

// A snapshot of scale and scroll for the geometry functions; take a new one after each zoom or
// scroll.
TRegionView TfrmMDIChild::View() const {
    return {scale_, horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// Labels are measured with the window's font, the one paintEvent draws them with, so the place
// that reacts matches the label seen. The entry stays the list's own, and callers check for null.
TRefRegion* TfrmMDIChild::RegionLabelAt(int x, int y) const {
    const QFont f = font();
    return document_->Regions.Items(
        LabelIndexAt(document_->Regions, x, y, View(),
                     [&f](const std::string& text) { return LabelTextSize(f, text); }));
}

TRefRegion* TfrmMDIChild::AreaLabelAt(int x, int y) const {
    const QFont f = font();
    return document_->Areas.Items(
        LabelIndexAt(document_->Areas, x, y, View(),
                     [&f](const std::string& text) { return LabelTextSize(f, text); }));
}

// Repaints only the part the record covers at the current scale and scroll. The record need not be
// in a list any more, so this also serves for entries just removed.
void TfrmMDIChild::InvalidateRegion(const TRefRegion& record) {
    const TRect r = RegionInvalidRect(record, View(), RepaintLabelSize(font(), record));
    viewport()->update(EdgeRect(r.Left, r.Top, r.Right, r.Bottom));
}

// Does nothing without an active entry. The removed entry comes back in the result, so its old
// place can still be repainted; from RepaintFrom on, the entries that remain are repainted as
// well, and a negative index means none.
void TfrmMDIChild::DeleteActiveRegion() {
    const TDeletedEntry deleted = DeleteActiveEntry(document_->Regions);
    if (!deleted.Deleted) return;
    InvalidateRegion(deleted.Removed);
    if (deleted.RepaintFrom >= 0)
        for (int i = deleted.RepaintFrom; i < document_->Regions.Count(); ++i)
            InvalidateRegion(*document_->Regions.Items(i));
    if (OnRegionsChanged) OnRegionsChanged();
    emit regionsChanged();
}

void TfrmMDIChild::DeleteAllRegions() {
    while (!document_->Regions.Empty()) {
        // DeleteActiveRegion does nothing when no entry is active, and the loop would then never
        // end, so the first entry is made active. Listeners are told once for each region.
        if (!document_->Regions.GetActive())
            document_->Regions.SetActive(document_->Regions.Items(0));
        DeleteActiveRegion();
    }
}

void TfrmMDIChild::DeleteActiveArea() {
    const TDeletedEntry deleted = DeleteActiveEntry(document_->Areas);
    if (!deleted.Deleted) return;
    // Asked after the deletion: with no internal area left there is no hatching outside one, which
    // can change the whole view. Otherwise the removed entry and those from RepaintFrom on are
    // enough.
    if (HasInternalArea(document_->Areas)) {
        InvalidateRegion(deleted.Removed);
        for (int i = deleted.RepaintFrom; i >= 0 && i < document_->Areas.Count(); ++i)
            InvalidateRegion(*document_->Areas.Items(i));
    } else {
        viewport()->update();
    }
    if (OnAreasChanged) OnAreasChanged();
}

// Clears the list in one go, so listeners hear of it once, and not at all when it was empty
// already.
void TfrmMDIChild::DeleteAllAreas() {
    if (document_->Areas.Empty()) return;
    document_->Areas.Clear();
    viewport()->update();
    if (OnAreasChanged) OnAreasChanged();
}

// Sets both flags and the cursor for one point. ActivateByLabel and the move handler go by these
// flags and not by a new search.
void TfrmMDIChild::UpdateLabelFlags(QPoint p) {
    OverAreaLabel = AreaLabelAt(p.x(), p.y()) != nullptr;
    OverRegionLabel = RegionLabelAt(p.x(), p.y()) != nullptr;
    if (OverAreaLabel || OverRegionLabel)
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->setCursor(toolCursor_);
}

// Needs flags set for the same point, as mousePressEvent does just before. Where an area label and
// a region label overlap, the area wins. The entry that was active is repainted too, since its
// look changes.
void TfrmMDIChild::ActivateByLabel(QPoint p) {
    TRefRegionList& list = OverAreaLabel ? document_->Areas : document_->Regions;
    TRefRegion* hit = OverAreaLabel ? AreaLabelAt(p.x(), p.y()) : RegionLabelAt(p.x(), p.y());
    if (!hit) return;
    if (TRefRegion* previous = list.SetActive(hit)) InvalidateRegion(*previous);
    InvalidateRegion(*hit);
}

void TfrmMDIChild::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The read-out follows the mouse with every tool, dragging or not; OnImage keeps the pixel
    // address inside the picture.
    if (OnImage(p) && OnPixelInfo) {
        QPoint ip = WindowToImagePoint(p);
        const uint8_t* pixel = Image().TopRow(ip.y()) + PixelOffset(ip.x());
        OnPixelInfo(ip.x(), ip.y(), pixel[0], pixel[1], pixel[2]);
    }
    const int tool = currentTool_;
    // The flags stay as they were during a drag, so passing over a label does not change the
    // cursor or stop the band.
    if (!dragging_ && IsLabelTool(tool)) UpdateLabelFlags(p);
    if (!dragging_ || !RubberBand.Active()) return;
    // The region and area tools hold the band still while Ctrl is down.
    const bool held = IsLabelTool(tool) && (OverRegionLabel || OverAreaLabel ||
                                            (event->modifiers() & Qt::ControlModifier));
    if (held) return;
    // The moving corner is extended by one enlarged pixel, so the pixel under the mouse belongs to
    // the band.
    const QPoint corner = SnapToPixel(p, true);
    RubberBand.Move(corner.x(), corner.y());
}

void TfrmMDIChild::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !OnImage(p)) return;
    // Set before it is known whether a band begins. A press on a label or with a zoom-out click
    // leaves it set without a band, which mouseReleaseEvent sorts out by asking RubberBand.
    dragging_ = true;
    const int tool = currentTool_;
    if (IsLabelTool(tool)) {
        // Looked up again at the press, because the flags may be from an earlier position or from
        // before a change of tool.
        UpdateLabelFlags(p);
        if (OverAreaLabel || OverRegionLabel) {
            ActivateByLabel(p);
            return;
        }
    }
    if (tool == tkZoomOut) {
        // The image point is found before ZoomOut, as the same window point means another pixel at
        // the new scale.
        QPoint ip = WindowToImagePoint(p);
        ZoomOut();
        CenterOn(ip);
        return;
    }
    if (tool == tkZoomIn || tool == tkInternalArea || tool == tkExternalArea)
        RubberBand.PenWidth = 2;
    else if ((tool >= tkRefWhite && tool <= tkFromImage) || tool == tkCutFragment)
        RubberBand.PenWidth = 1;
    else
        return;
    // The band starts at the near corner of the pixel pressed, without the extension, so a click
    // that does not move gives an empty band.
    const QPoint start = SnapToPixel(p, false);
    RubberBand.Begin(viewport(), start.x(), start.y());
}

// Ends the drag and hands the band to the tool chosen at this moment. The flag is cleared before
// the test for a band, so a press that began none leaves nothing behind.
void TfrmMDIChild::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    if (!RubberBand.Active()) return; // a press on a label, or a tool without a band
    // Both points are read before End() closes the band; the zoom tool needs them apart from the
    // rectangle.
    const QPoint start = RubberBand.StartPoint(), end = RubberBand.CurrentPoint();
    const QRect band = RubberBand.End();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int tool = currentTool_;
    if (tool >= tkRefWhite && tool <= tkColorRegion) {
        FinishRegion(tool, ctrl, band);
    } else if (tool == tkInternalArea || tool == tkExternalArea) {
        FinishArea(tool, ctrl, band);
    } else if (tool == tkFromImage) {
        TakeColor(band);
    } else if (tool == tkCutFragment) {
        // Even an empty rectangle: a click clears the cut rectangle.
        document_->CutRect = WindowRectToImage(
            {band.left(), band.top(), band.left() + band.width(), band.top() + band.height()},
            View());
        // The old and the new cut rectangle may lie anywhere, so the whole view is repainted.
        viewport()->update();
    } else if (tool == tkZoomIn) {
        // Movement within the tolerance on both axes counts as a click and zooms one step about
        // the pixel; a longer move on either axis zooms to the band.
        const int tolerance = ClickTolerance(scale_);
        if (std::abs(end.x() - start.x()) <= tolerance &&
            std::abs(end.y() - start.y()) <= tolerance) {
            QPoint ip = WindowToImagePoint(event->position().toPoint());
            ZoomIn();
            CenterOn(ip);
            return;
        }
        // Both corners are turned into image points while the old scale still holds; ZoomToRect
        // puts them in order.
        QPoint a = WindowToImagePoint(start), b = WindowToImagePoint(end);
        ZoomToRect({a.x(), a.y(), b.x(), b.y()});
    }
}

namespace {
// The right and bottom edges lie just past the band: left 10 and width 20 give 30, where
// QRect::right() would give 29.
TRect BandRect(const QRect& band) {
    return {band.left(), band.top(), band.left() + band.width(), band.top() + band.height()};
}
} // namespace

// Ctrl held at the release drops the band without a region. A plain click still makes one, since
// the empty rectangle is grown first.
void TfrmMDIChild::FinishRegion(int tool, bool ctrl, const QRect& band) {
    if (ctrl) return;
    auto record = std::make_unique<TRefRegion>();
    record->Rect = GrowEmptyRect(WindowRectToImage(BandRect(band), View()));
    record->Kind = uint8_t(RegionKindOfTool(tool));
    if (record->Kind == rkColorRegion) {
        // The target is an sRGB colour of the collection: in the picture's own values it is
        // the same colour whatever space the picture is in.
        const std::array<uint8_t, 3> target = SrgbToProfile(
            document_->ColorProfile(), {config_.RefColorR, config_.RefColorG, config_.RefColorB});
        record->Color = MakeColorRef(target[0], target[1], target[2]);
    }
    // Kept before the record is moved into the list, because the unique pointer is empty
    // afterwards.
    TRefRegion* added = record.get();
    if (record->Kind == rkColorRegion) {
        document_->Regions.Add(std::move(record));
    } else {
        // The copy has the new region's kind and receives the replaced one's rectangle, so that
        // its old place can be repainted. Colour regions skip this and are simply added to those
        // present.
        TRefRegion old = *record;
        if (document_->Regions.ReplaceKind(std::move(record), old.Rect)) InvalidateRegion(old);
    }
    if (TRefRegion* previous = document_->Regions.SetActive(added)) InvalidateRegion(*previous);
    InvalidateRegion(*added);
    if (OnRegionsChanged) OnRegionsChanged();
    emit regionsChanged();
}

// An empty band adds nothing here, so a click with an area tool has no effect, unlike with a
// region tool.
void TfrmMDIChild::FinishArea(int tool, bool ctrl, const QRect& band) {
    if (ctrl || band.width() <= 0 || band.height() <= 0) return;
    auto record = std::make_unique<TRefRegion>();
    record->Rect = WindowRectToImage(BandRect(band), View());
    record->Kind = uint8_t(RegionKindOfTool(tool));
    TRefRegion* added = document_->Areas.Add(std::move(record));
    TRefRegion* previous = document_->Areas.SetActive(added);
    if (added->Kind == rkInternalArea) {
        viewport()->update(); // the hatching outside internal areas changes everywhere
    } else {
        // An external area changes only its own place, so repainting it and the entry that was
        // active before is enough.
        if (previous) InvalidateRegion(*previous);
        InvalidateRegion(*added);
    }
    if (OnAreasChanged) OnAreasChanged();
}

// A click is grown to a small rectangle so that it has pixels to measure, then clipped to the
// picture; if nothing remains, no colour is reported. Red goes into the lowest byte: red 255,
// green 128, blue 0 make 33023.
void TfrmMDIChild::TakeColor(const QRect& band) {
    const TRect rect = ClipRect(GrowEmptyRect(WindowRectToImage(BandRect(band), View())),
                                ImageWidth(), ImageHeight());
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const TPixelColor color = DominantMeanColor(Image(), rect);
    if (OnColorFromImage) OnColorFromImage(MakeColorRef(color.Red, color.Green, color.Blue));
}

// The menu deletes itself when it closes, so the caller must not keep or delete it. Which entries
// are enabled is settled here, so a new menu is built for each opening.
QMenu* TfrmMDIChild::BuildPopupMenu(QPoint imagePoint) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
        const char* text;
        bool enabled;
        void (TfrmMDIChild::*handler)();
    } items[] = {
        {"&Delete active region", document_->Regions.GetActive() != nullptr,
         &TfrmMDIChild::DeleteActiveRegion},
        {"Delete &all regions", !document_->Regions.Empty(), &TfrmMDIChild::DeleteAllRegions},
        {"Delete active a&rea", document_->Areas.GetActive() != nullptr,
         &TfrmMDIChild::DeleteActiveArea},
        {"D&elete all areas", !document_->Areas.Empty(), &TfrmMDIChild::DeleteAllAreas},
    };
    for (const auto& item : items) {
        QAction* action = menu->addAction(item.text);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this, item.handler);
    }
    menu->addSeparator();
    // A zoom chosen here keeps the point where the menu was opened in the middle of the window.
    auto zoomTo = [this, imagePoint](int scale) {
        // The scale goes first, since centring uses it. Opened off the picture, the point is (-1,
        // -1) and the view is not centred.
        SetScale(scale);
        if (imagePoint.x() >= 0) CenterOn(imagePoint);
    };
    QMenu* zoomIn = menu->addMenu("Zoom &In");
    zoomIn->setObjectName("mnZoomIn");
    for (int s : {1, 2, 4, 6, 8, 10, 12, 14, 16})
        connect(zoomIn->addAction(QString("%1:1").arg(s)), &QAction::triggered, this,
                [zoomTo, s] { zoomTo(s); });
    QMenu* zoomOut = menu->addMenu("Zoom &Out");
    zoomOut->setObjectName("mnZoomOut");
    // Reductions are negative scales: "1:4" sets -4, while "1:1" sets 1, the same as in the other
    // menu.
    for (int s : {1, 2, 4, 6, 8, 10, 12, 14, 16})
        connect(zoomOut->addAction(s == 1 ? QString("1:1") : QString("1:%1").arg(s)),
                &QAction::triggered, this, [zoomTo, s] { zoomTo(s == 1 ? 1 : -s); });
    menu->addSeparator();
    // Has no handler; choosing it just closes the menu.
    menu->addAction("&Cancel");
    return menu;
}

// The image point is fixed when the menu opens, and popup() returns at once without waiting for a
// choice.
void TfrmMDIChild::contextMenuEvent(QContextMenuEvent* event) {
    BuildPopupMenu(ImagePointAt(viewport()->mapFromGlobal(event->globalPos())))
        ->popup(event->globalPos());
}
