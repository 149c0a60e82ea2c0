/*
 * Shows one document as a zoomed, scrollable picture in an MDI sub-window and keeps the
 * sub-window's size, title and scroll bars in step with it. A zoom goes through SetScale, which
 * refreshes the scroll ranges first, so callers set scroll positions only afterwards. The document
 * announces changes through its OnChanged handler, which leads to DocumentChanged: caches are
 * dropped, a picture of another size is fitted anew, and listeners are told last. Painting
 * converts window to picture coordinates by the scroll values and draws cached tiles, then labels,
 * overlays and the rubber band. Closing passes through closeEvent, which refuses while busy and
 * otherwise asks about unsaved work.
 */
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

namespace {
// Starting size of the sub-window, used by Place until the zoom to fit gives the final one.
constexpr int kDesignedWidth = 400, kDesignedHeight = 300;

// Keeps only the last part of a path for the title: "photos/sea.jpg" gives "sea.jpg".
std::string BaseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}
} // namespace

// Wraps a bare image in a new document of its own and leaves the rest to the other constructor.
TfrmMDIChild::TfrmMDIChild(const int& currentTool, const TProgramConfiguration& config,
                           std::unique_ptr<TDIBImage> image, const std::string& name,
                           QWidget* parent)
    : TfrmMDIChild(currentTool, config, std::make_shared<TImageDocument>(std::move(image), name),
                   parent) {}

// The tool and the configuration are held by reference, so both must outlive the window, and a
// change of either takes effect without a call. OnChanged is assigned, not added to: this window
// replaces the handler the document had before.
TfrmMDIChild::TfrmMDIChild(const int& currentTool, const TProgramConfiguration& config,
                           std::shared_ptr<TImageDocument> document, QWidget* parent)
    : QAbstractScrollArea(parent), currentTool_(currentTool), config_(config),
      document_(std::move(document)) {
    // Starting with the document's own size keeps the first change that leaves the size alone from
    // refitting the window.
    shownWidth_ = ImageWidth();
    shownHeight_ = ImageHeight();
    document_->OnChanged = [this] { DocumentChanged(); };
    setObjectName("frmMDIChild");
    setFrameShape(QFrame::NoFrame);
    QPalette black = viewport()->palette();
    black.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(black);
    // paintEvent fills its clip with black itself, so Qt need not fill the background first.
    viewport()->setAutoFillBackground(false);
    // Without tracking, Qt sends move events only while a button is down, and the pixel read-out
    // and label flags would stand still.
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

TfrmMDIChild::~TfrmMDIChild() {
    // A job may keep the document after its window has gone.
    document_->OnChanged = nullptr;
}

// Handles a change of pixels, size, name, profile or saved state alike. The order matters: the
// caches go first, then size and zoom follow, and the listeners run last, so they find the window
// already up to date.
void TfrmMDIChild::DocumentChanged() {
    // Pixels may have changed in place: the screen's copy is made anew.
    displayCache_.Clear();
    // The comparison picture's tiles go too; they are rendered again at the next paint.
    beforeCache_.Clear();
    if (Image().Width() != shownWidth_ || Image().Height() != shownHeight_) {
        // What was being drawn on the old picture means nothing on the new one.
        shownWidth_ = Image().Width();
        shownHeight_ = Image().Height();
        if (RubberBand.Active()) RubberBand.End();
        dragging_ = false;
        // The window fits the new picture as it would on opening (the caption first: its
        // width sets the window's smallest size).
        UpdateCaption();
        ZoomToFit();
    }
    // Needed even when the size is the same, since the name, the profile or the saved state may be
    // what changed.
    UpdateCaption();
    viewport()->update();
    if (OnAreasChanged) OnAreasChanged();
    if (OnDocumentChanged) OnDocumentChanged();
    emit documentChanged();
}

// Null when the view is not inside an MDI sub-window; callers check for it and do without a frame.
QMdiSubWindow* TfrmMDIChild::frame() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

// The room a window may fill. Outside an MDI area a fixed 1024 × 768 stands in, so that zooming to
// fit still has a size to work with.
QSize TfrmMDIChild::documentAreaSize() const {
    QMdiSubWindow* f = frame();
    QMdiArea* area = f ? f->mdiArea() : nullptr;
    return area ? area->viewport()->size() : QSize(1024, 768);
}

void TfrmMDIChild::Place(QMdiSubWindow* subWindow, int left, int top) {
    subWindow->move(left, top);
    subWindow->resize(kDesignedWidth, kDesignedHeight);
    subWindow->show();
    // The difference between sub-window and viewport is what the borders and title bar take up. It
    // is measured once the sub-window is shown and laid out, and must be known before ZoomToFit,
    // which counts it in.
    frameWidth_ = subWindow->width() - viewport()->width();
    frameHeight_ = subWindow->height() - viewport()->height();
    UpdateCaption();
    ZoomToFit();
}

// With a title bar 24 pixels high and a caption 300 wide, the caption counts as 240 and the width
// is at least 240 + 96 + 16 = 352, the height at least 24 + 48 = 72. The style's own minimum wins
// where it is larger.
void TfrmMDIChild::UpdateMinimumSize() {
    QMdiSubWindow* f = frame();
    if (!f) return;
    // Room for the icon, the caption (long names may be cut) and the three title-bar buttons.
    const int titleHeight = f->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, f);
    const int caption = std::min(f->fontMetrics().horizontalAdvance(windowTitle()), 240);
    const int width = std::max(f->minimumSizeHint().width(), caption + 4 * titleHeight + 16);
    const int height = std::max(f->minimumSizeHint().height(), titleHeight + 48);
    f->setMinimumSize(width, height);
}

// A range is the part of the picture that does not fit: 1000 pixels shown in a view of 600 scroll
// from 0 to 400, and a picture that fits gets 0 to 0. Qt pulls a scroll position outside the new
// range back into it.
void TfrmMDIChild::UpdateScrollBars() {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, DisplayWidth() - viewport()->width()));
    v->setRange(0, std::max(0, DisplayHeight() - viewport()->height()));
    h->setPageStep(std::max(1, viewport()->width()));
    v->setPageStep(std::max(1, viewport()->height()));
    h->setSingleStep(LineIncrement(scale_));
    v->setSingleStep(LineIncrement(scale_));
}

// Both branches end with fresh scroll ranges, since AdjustWindowToImage calls UpdateScrollBars
// itself. A scroll position set before this call could be cut off by the old range.
void TfrmMDIChild::SetScale(int scale) {
    scale_ = ClampScale(scale);
    if (config_.AdjustWindowSize)
        AdjustWindowToImage();
    else
        UpdateScrollBars();
    UpdateCaption();
    viewport()->update();
}

// The middle is taken before the zoom, because the conversion uses the current scale and scroll.
// For a picture narrower than the view the picture's own middle counts: 300 pixels in a view of
// 800 give x = 150, not 400.
void TfrmMDIChild::ZoomStepKeepingCentre(bool in) {
    const QPoint middle =
        WindowToImagePoint(QPoint(std::min(viewport()->width(), DisplayWidth()) / 2,
                                  std::min(viewport()->height(), DisplayHeight()) / 2));
    in ? ZoomIn() : ZoomOut();
    CenterOn(middle);
}

void TfrmMDIChild::ZoomStepAbout(QPoint p, bool in) {
    const int from = scale_, to = in ? ZoomInScale(scale_) : ZoomOutScale(scale_);
    // At the end of the zoom range the step changes nothing, and the scroll position stays as it
    // is.
    if (to == from) return;
    // Read before SetScale, whose new ranges may move the scroll bars; ZoomAboutScroll needs the
    // positions that belong to the old scale.
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    SetScale(to);
    horizontalScrollBar()->setValue(ZoomAboutScroll(p.x(), sx, from, to));
    verticalScrollBar()->setValue(ZoomAboutScroll(p.y(), sy, from, to));
}

void TfrmMDIChild::wheelEvent(QWheelEvent* event) {
    // Ctrl is tested first, so Ctrl with Shift zooms. Where the plain wheel zooms, Shift alone
    // still scrolls sideways.
    const Qt::KeyboardModifiers keys = event->modifiers();
    const QPoint turn = event->angleDelta();
    if ((keys & Qt::ControlModifier) || (WheelZooms && !(keys & Qt::ShiftModifier))) {
        // One step for each notch of the wheel, about the pointer.
        wheelZoomDelta_ += turn.y() != 0 ? turn.y() : turn.x();
        const QPoint at = event->position().toPoint();
        // A notch is 120 units, and what is left over waits for the next event: three touch-pad
        // turns of 50 make 150, which is one step with 30 kept. A fast turn of 240 takes two
        // steps.
        for (; wheelZoomDelta_ >= 120; wheelZoomDelta_ -= 120)
            ZoomStepAbout(at, true);
        for (; wheelZoomDelta_ <= -120; wheelZoomDelta_ += 120)
            ZoomStepAbout(at, false);
        event->accept();
    } else if (keys & Qt::ShiftModifier) {
        // Shift turns the wheel sideways.
        const int delta = turn.y() != 0 ? turn.y() : turn.x();
        QScrollBar* bar = horizontalScrollBar();
        // A notch of 120 with 3 scroll lines and a single step of 10 moves the view by 30 pixels.
        // The value is subtracted, so turning the wheel up goes left.
        bar->setValue(bar->value() -
                      delta * QApplication::wheelScrollLines() * bar->singleStep() / 120);
        event->accept();
    } else {
        QAbstractScrollArea::wheelEvent(event);
    }
}

// Takes image coordinates, with corners in any order, so a band drawn up or to the left works as
// well. The centring comes after SetScale because it needs the new scale, viewport and ranges.
void TfrmMDIChild::ZoomToRect(TZoomRect r) {
    NormalizeRect(r);
    SetScale(ZoomToRectScale(r, scale_, viewport()->width(), viewport()->height()));
    CenterOn(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

// The window is adjusted here whatever the configuration says: with AdjustWindowSize off, SetScale
// only refreshes the scroll bars.
void TfrmMDIChild::ZoomToFit() {
    QSize area = documentAreaSize();
    SetScale(ZoomToFitScale(ImageWidth(), ImageHeight(), frameWidth_, frameHeight_, area.width(),
                            area.height()));
    AdjustWindowToImage();
}

// Sizes the sub-window around the scaled picture, as far as the document area allows from its
// present position. Without a sub-window there is nothing to resize and only the ranges follow.
void TfrmMDIChild::AdjustWindowToImage() {
    QMdiSubWindow* f = frame();
    if (!f) {
        UpdateScrollBars();
        return;
    }
    // Restored first, so that the position read below and the new size are those of a normal
    // window.
    if (f->isMaximized() || f->isMinimized()) f->showNormal();
    QSize area = documentAreaSize();
    TAdjustedClient client =
        AdjustedClientSize(DisplayWidth(), DisplayHeight(), frameWidth_, frameHeight_, f->x(),
                           f->y(), area.width(), area.height());
    // No scroll bar should flash up on an axis that will fit.
    if (client.HorizontalFits) horizontalScrollBar()->setRange(0, 0);
    if (client.VerticalFits) verticalScrollBar()->setRange(0, 0);
    // The client part is kept at 1 pixel or more in each direction before the frame is added back.
    f->resize(std::max(client.Width, 1) + frameWidth_, std::max(client.Height, 1) + frameHeight_);
    // Called here as well as from resizeEvent, since Qt sends no resize event when the size stays
    // the same, yet the scale may have changed.
    UpdateScrollBars();
}

// The scroll bars hold the result within their ranges, so a point near the picture's edge comes
// only as close to the middle as scrolling allows.
void TfrmMDIChild::CenterOn(QPoint p) {
    horizontalScrollBar()->setValue(CenterOnScroll(p.x(), scale_, viewport()->width()));
    verticalScrollBar()->setValue(CenterOnScroll(p.y(), scale_, viewport()->height()));
}

// Scrolls, and changes the scale if it must, to bring the image rectangle into view. SetScale is
// skipped for an unchanged scale because it may resize the window; the scroll values follow it so
// that they meet the new ranges.
void TfrmMDIChild::EnsureVisible(TZoomRect r) {
    TViewState view{scale_, horizontalScrollBar()->value(), verticalScrollBar()->value(),
                    viewport()->width(), viewport()->height()};
    TViewState wanted = EnsureVisibleView(r, view);
    if (wanted.Scale != scale_) SetScale(wanted.Scale);
    horizontalScrollBar()->setValue(wanted.ScrollX);
    verticalScrollBar()->setValue(wanted.ScrollY);
}

// Takes viewport coordinates and does not check them against the picture; where the result indexes
// pixels, callers test OnImage first or clamp the point.
QPoint TfrmMDIChild::WindowToImagePoint(QPoint p) const {
    return {WindowToImage(p.x(), horizontalScrollBar()->value(), scale_),
            WindowToImage(p.y(), verticalScrollBar()->value(), scale_)};
}

// Unlike WindowToImagePoint, this takes a global screen position and maps it into the viewport
// first.
QPoint TfrmMDIChild::ClientToImage(QPoint screenPoint) const {
    return WindowToImagePoint(viewport()->mapFromGlobal(screenPoint));
}

QPoint TfrmMDIChild::ImageToScreen(QPoint imagePoint) const {
    QPoint client(ImageToWindow(imagePoint.x(), horizontalScrollBar()->value(), scale_),
                  ImageToWindow(imagePoint.y(), verticalScrollBar()->value(), scale_));
    return viewport()->mapToGlobal(client);
}

void TfrmMDIChild::UpdateCaption() {
    // A picture in another space than sRGB says which in its title.
    if (captionProfile_ != document_->ColorProfile()) {
        // The profile is examined again only when its bytes differ from the last ones, as this
        // runs at every zoom step. An empty profile equals the starting value and leaves the mark
        // empty.
        captionProfile_ = document_->ColorProfile();
        profileMark_ = CheckProfile(captionProfile_) == TProfileCheck::Srgb
                           ? std::string()
                           : " \u2013 " + ProfileCaption(captionProfile_);
    }
    // Qt shows an asterisk in place of "[*]" while the window is marked modified and nothing
    // otherwise, so the placeholder must stay in the title.
    setWindowTitle(
        QString::fromStdString(BaseName(document_->FileName) + ScaleSuffix(scale_) + profileMark_) +
        "[*]");
    setWindowModified(!document_->Saved());
    // The smallest width depends on the title just set.
    UpdateMinimumSize();
}

// The cursor is also kept, because UpdateLabelFlags swaps it for an arrow over a label and must
// bring it back.
void TfrmMDIChild::SetToolCursor(const QCursor& cursor) {
    toolCursor_ = cursor;
    viewport()->setCursor(cursor);
}

// The distances are not needed: paintEvent reads the new scroll positions and draws from tiles
// already in the cache.
void TfrmMDIChild::scrollContentsBy(int, int) {
    viewport()->update();
    // Keys and the wheel move the picture under a resting mouse: the read-out follows.
    ReportPixelUnderMouse();
}

void TfrmMDIChild::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Tile, Cascade and dragging a corner change the visible part: the ranges follow.
    UpdateScrollBars();
    if (dividerHandle_ && Split()) dividerHandle_->Place(DividerX(), viewport()->height());
}

QPoint TfrmMDIChild::ImagePointAt(QPoint p) const {
    return OnImage(p) ? WindowToImagePoint(p) : QPoint(-1, -1);
}

// Asks for the pointer's position, as no mouse event has come. Nothing is reported when the
// pointer is outside the viewport or off the picture, where reading a pixel would leave the image.
void TfrmMDIChild::ReportPixelUnderMouse() {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    if (!OnPixelInfo || !viewport()->rect().contains(p) || !OnImage(p)) return;
    const QPoint ip = WindowToImagePoint(p);
    // The bytes lie in the order blue, green, red, the same order OnPixelInfo takes.
    const uint8_t* pixel = Image().TopRow(ip.y()) + PixelOffset(ip.x());
    OnPixelInfo(ip.x(), ip.y(), pixel[0], pixel[1], pixel[2]);
}

// Tells the two pictures apart by address, not by content, and gives each its own tiles and
// profile, so that tiles of one never show up in the other.
void TfrmMDIChild::PaintPicture(QPainter& painter, const TDIBImage& picture, const QRect& clip) {
    if (before_ && &picture == before_.get())
        PaintPicture(painter, picture, clip, beforeCache_, beforeProfile_);
    else
        PaintPicture(painter, picture, clip, displayCache_, document_->ColorProfile());
}

void TfrmMDIChild::PaintPicture(QPainter& painter, const TDIBImage& picture, const QRect& clip,
                                TDisplayCache& cache, const std::vector<uint8_t>& profile) {
    if (clip.isEmpty()) return;
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    // Shifts the clip by the scroll position into scaled picture coordinates. QRect's right and
    // bottom are the last pixels inside, so 1 is added: a clip of x 0 to 99 scrolled by 40 becomes
    // 40 to 140, its end not included.
    TZoomRect scaled{clip.left() + sx, clip.top() + sy, clip.right() + 1 + sx,
                     clip.bottom() + 1 + sy};
    // Tiles kept from earlier paints are copied as they are; only missing ones are rendered,
    // through the transform into the screen's colours where one is needed.
    cache.SetPictureProfile(profile);
    cache.Paint(picture, scale_, scaled, [&](const TDisplayTile& tile) {
        // Only the overlap of the tile with the clip is drawn; a tile may reach beyond it on any
        // side.
        const TZoomRect part{
            std::max(tile.Area.Left, scaled.Left), std::max(tile.Area.Top, scaled.Top),
            std::min(tile.Area.Right, scaled.Right), std::min(tile.Area.Bottom, scaled.Bottom)};
        if (part.Width() <= 0 || part.Height() <= 0) return;
        // This QImage only refers to the tile's memory and must not outlive the callback. The
        // stride counts pixels, hence the factor of 4 bytes.
        const QImage pixels(reinterpret_cast<const uchar*>(tile.Pixels.data()), tile.Drawn.Width(),
                            tile.Drawn.Height(), tile.Stride * 4, QImage::Format_RGB32);
        // The target goes back to window coordinates by taking off the scroll, while the source is
        // counted from the corner of Drawn, where the pixel data begins.
        painter.drawImage(QPoint(part.Left - sx, part.Top - sy), pixels,
                          QRect(part.Left - tile.Drawn.Left, part.Top - tile.Drawn.Top,
                                part.Width(), part.Height()));
    });
}

void TfrmMDIChild::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, Qt::black);
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    if (Split()) {
        // The picture before the change left of the divider, the current one right of it.
        const int x = DividerX();
        // The left part ends at x - 1 and the right one begins at x, so they neither overlap nor
        // leave a gap. A part outside the clip comes out empty and is skipped.
        PaintPicture(painter, *before_, clip.intersected(QRect(0, 0, x, viewport()->height())));
        PaintPicture(painter, Image(),
                     clip.intersected(QRect(x, 0, viewport()->width() - x, viewport()->height())));
    } else {
        PaintPicture(painter, before_ ? *before_ : Image(), clip);
    }
    if (before_) {
        // Says which picture is which, in the corners the divider separates.
        painter.setFont(font());
        const QFontMetrics metrics(font());
        auto label = [&](const QString& text, int left) {
            const QRect box(left, 4, metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
            painter.fillRect(box, QColor(0, 0, 0, 160));
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, text);
        };
        label("Before", 4);
        // "After" at the right edge of the visible picture, clear of the divider.
        const int right = std::min(viewport()->width(), DisplayWidth() - sx);
        if (Split())
            label("After",
                  std::max(DividerX() + 6, right - 4 - metrics.horizontalAdvance("After") - 10));
    }
    // Regions, areas and the cut rectangle over the picture, in scaled coordinates.
    const TOverlayScene scene{&document_->Regions, &document_->Areas, document_->CutRect, scale_,
                              DisplayWidth(),      DisplayHeight()};
    // Overlays are given in scaled picture coordinates, so the painter is shifted by the scroll
    // and the clip the other way. The shift is undone afterwards because the rubber band works in
    // window coordinates.
    painter.translate(-sx, -sy);
    PaintRegionOverlays(painter, scene, clip.translated(sx, sy), font());
    painter.resetTransform();
    RubberBand.Paint(painter);
}

// Only asks and never closes. A "Yes" without a save handler counts as not saved and keeps the
// window open.
bool TfrmMDIChild::CloseQuery() {
    if (config_.PromptToSave && !document_->Saved()) {
        TAnswer answer =
            AskYesNoCancel("Tintwise 3.86", "Save [" + document_->FileName + "] before closing?");
        // A save that was cancelled or failed keeps the window, so no work is lost.
        if (answer == TAnswer::Cancel ||
            (answer == TAnswer::Yes && !(OnSaveRequest && OnSaveRequest(this))))
            return false;
    }
    return true;
}

// The flag makes closeEvent skip the question. It is taken back when the close is refused, for
// instance while the program is busy, so that a later close asks again.
void TfrmMDIChild::CloseAgreed() {
    closeAgreed_ = true;
    if (QMdiSubWindow* sub = frame()) {
        if (!sub->close()) closeAgreed_ = false;
    } else if (!close()) {
        closeAgreed_ = false;
    }
}

// Busy comes first and holds even for an agreed close; no question is asked then.
void TfrmMDIChild::closeEvent(QCloseEvent* event) {
    if (IsBusy && IsBusy())
        event->ignore();
    else if (closeAgreed_ || CloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmMDIChild::SetComparison(std::shared_ptr<const TDIBImage> before, bool split) {
    // A split lays the two pictures over each other pixel for pixel: only pictures of one size.
    if (before && split && (before->Width() != ImageWidth() || before->Height() != ImageHeight()))
        before = nullptr;
    // Set before the profile, Split() and the divider below, which all depend on it. A split of
    // pictures of different size has become null by now and ends the comparison.
    before_ = std::move(before);
    split_ = split;
    // The picture before the last change is in the profile it had then; a source window's
    // picture in that window's.
    const std::shared_ptr<TImageDocument> source = document_->Source.lock();
    // The profile is found by which picture this is, compared by pointer: the one before the last
    // change, the source's snapshot, or else one taken to share the document's profile.
    beforeProfile_ = !before_ ? std::vector<uint8_t>{}
                     : before_ == document_->BeforeLastChange()
                         ? document_->BeforeLastChangeProfile()
                     : source && before_ == source->Snapshot() ? source->ColorProfile()
                                                               : document_->ColorProfile();
    beforeCache_.Clear();
    if (Split()) {
        if (!dividerHandle_) {
            // Made at the first split and afterwards only hidden and shown again. A drag comes
            // back as x in the viewport and is turned into a fraction, so the divider keeps its
            // relative place when the view changes size.
            dividerHandle_ = new TSplitDivider(viewport());
            dividerHandle_->OnMoved = [this](int x) {
                SetDividerFraction(double(x) / DividerSpan());
            };
        }
        dividerHandle_->Place(DividerX(), viewport()->height());
        dividerHandle_->show();
    } else if (dividerHandle_) {
        dividerHandle_->hide();
    }
    viewport()->update();
}

// With the divider at 0.5, a picture 600 wide in a view of 800 gives 300, the middle of the
// picture.
int TfrmMDIChild::DividerX() const {
    // A fraction of the visible picture, which may be narrower than the view.
    return int(std::lround(divider_ * DividerSpan()));
}

// At least 1, because the divider's position is divided by it.
int TfrmMDIChild::DividerSpan() const {
    return std::max(1, std::min(viewport()->width(), DisplayWidth()));
}

// Limits the fraction to 0 to 1, so a drag to x = -20 puts the divider at the left edge.
void TfrmMDIChild::SetDividerFraction(double fraction) {
    divider_ = std::clamp(fraction, 0.0, 1.0);
    if (dividerHandle_ && Split()) dividerHandle_->Place(DividerX(), viewport()->height());
    viewport()->update();
}
