/*
 * Runs the editing dialog: tool buttons, two ruler bars, a scrolling canvas and an image list, all
 * kept in step around one arrangement, layout_, whose first entry is the active image.
 * SetupPanorama fills it, the first show picks the tool and zoom, and Compose builds the result
 * from it. Edits flow from the bars to the frames in BarChanged and back in RefreshBars, so
 * barChanging_ and updatingList_ keep one side from answering its own changes. PaintCanvas renders
 * the exposed area and converts its colours image by image.
 */
#include "panorama/ui/PanoramaForm.h"

#include "view/DisplayCache.h"

#include "panorama/ui/TrackSizeBar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list's picture taken to the screen's colours.
QImage InScreenColours(const QImage& thumbnail, const TColorTransform* transform) {
    if (!transform) return thumbnail;
    // The display transforms are made for four-byte pixels, so the picture is widened first and
    // then converted in place.
    QImage shown = thumbnail.convertToFormat(QImage::Format_RGB32);
    transform->Rows(shown.bits(), shown.bytesPerLine(), shown.bits(), shown.bytesPerLine(),
                    shown.width(), shown.height());
    return shown;
}

} // namespace

TPanoramaCanvas::TPanoramaCanvas(TPanoramaForm& form, QWidget* parent)
    : QAbstractScrollArea(parent), form_(form) {
    setObjectName("CanvasWindow");
    setFrameShape(QFrame::NoFrame);
    // PaintCanvas covers the whole exposed area itself, background included, so Qt need not fill
    // it first.
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events arrive only while a mouse button is held.
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    // SetScrollRanges computes the ranges from the viewport size. Bars that came and went would
    // change that size and so the ranges they depend on.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TPanoramaCanvas::paintEvent(QPaintEvent* event) {
    form_.PaintCanvas(event);
}
void TPanoramaCanvas::mousePressEvent(QMouseEvent* event) {
    form_.CanvasMouseDown(event);
}
void TPanoramaCanvas::mouseMoveEvent(QMouseEvent* event) {
    form_.CanvasMouseMove(event);
}
void TPanoramaCanvas::mouseReleaseEvent(QMouseEvent* event) {
    form_.CanvasMouseUp(event);
}
void TPanoramaCanvas::scrollContentsBy(int, int) {
    // PaintCanvas works out its pixels from the current scroll positions, so a scroll repaints the
    // whole viewport instead of shifting what is there.
    viewport()->update();
}

TPanoramaForm::TPanoramaForm(QWidget* parent) : QDialog(parent) {
    setObjectName("PanoramaForm");
    setWindowTitle("Panorama");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* toolPanel = new QWidget(this);
    toolPanel->setObjectName("ToolPanel");
    auto* toolRow = new QHBoxLayout(toolPanel);
    toolRow->setContentsMargins(4, 2, 4, 2);
    tools_ = new QButtonGroup(this);
    auto button = [&](const char* name, const QString& text, const QString& hint, bool checkable) {
        auto* b = new QToolButton(toolPanel);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        b->setMinimumSize(28, 26);
        toolRow->addWidget(b);
        return b;
    };
    const struct {
        const char* name;
        const char* text;
        const char* hint;
        TPanoramaTool tool;
    } buttons[] = {
        {"tbZoomIn", "+", "Zoom In", ptZoomIn},
        {"tbZoom1to1", "1:1", "1:1", ptNone},
        {"tbZoomOut", "\u2212", "Zoom Out", ptZoomOut},
        {"btHand", "Hand", "Hand tool: move and frame one image", ptHand},
        {"btHandPoint", "Frame", "Frame one image", ptFrameOne},
        {"btFrameAll", "All", "Frame all images", ptFrameAll},
    };
    for (const auto& b : buttons) {
        // The 1:1 button carries ptNone: it is not checkable and stays out of the group, so a
        // click sets the zoom and leaves the current tool alone.
        QToolButton* tb = button(b.name, b.text, b.hint, b.tool != ptNone);
        if (b.tool != ptNone) {
            // The tool's value is the button's id, which lets idClicked hand the tool back and
            // tools_->button(tool) find its button.
            tools_->addButton(tb, b.tool);
        } else {
            connect(tb, &QToolButton::clicked, this, [this] { SetZoom(1); });
        }
    }
    connect(tools_, &QButtonGroup::idClicked, this,
            [this](int id) { SelectPanoramaTool(TPanoramaTool(id)); });
    toolRow->addStretch(1);
    QToolButton* help = button("btHelp", "?", "Help", false);
    connect(help, &QToolButton::clicked, this, [this] {
        if (OnHelp) OnHelp(14);
    });

    horzBar_ = new TTrackSizeBar(this, tsbHorizontal);
    horzBar_->setObjectName("HorzTrackSizeBar");
    vertBar_ = new TTrackSizeBar(this, tsbVertical);
    vertBar_->setObjectName("VertTrackSizeBar");
    // Each border reports separately, so BarChanged learns the axis (first argument) and whether
    // the left or top edge moved (second).
    horzBar_->OnChangingBorder1 = [this] { BarChanged(true, true); };
    horzBar_->OnChangingBorder2 = [this] { BarChanged(true, false); };
    vertBar_->OnChangingBorder1 = [this] { BarChanged(false, true); };
    vertBar_->OnChangingBorder2 = [this] { BarChanged(false, false); };

    auto* canvasPanel = new QWidget(this);
    canvasPanel->setObjectName("CanvasPanel");
    auto* canvasLayout = new QGridLayout(canvasPanel);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->setSpacing(0);
    canvas_ = new TPanoramaCanvas(*this, canvasPanel);
    canvasLayout->addWidget(horzBar_, 0, 0, 1, 2);
    canvasLayout->addWidget(vertBar_, 1, 0);
    canvasLayout->addWidget(canvas_, 1, 1);
    // The bars' zero follows the image's place in the viewport, so a scroll has to move the rulers
    // too.
    connect(canvas_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { RefreshBars(); });
    connect(canvas_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { RefreshBars(); });

    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName("BottomPanel");
    auto* bottomRow = new QHBoxLayout(bottomPanel_);
    bottomRow->setContentsMargins(4, 4, 4, 4);
    list_ = new QListWidget(bottomPanel_);
    list_->setObjectName("ListView");
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setIconSize(QSize(32, 32));
    list_->setFixedHeight(84);
    bottomRow->addWidget(list_, 1);
    buttonPanel_ = new QWidget(bottomPanel_);
    buttonPanel_->setObjectName("ButtonPanel");
    auto* buttonColumn = new QVBoxLayout(buttonPanel_);
    auto* ok = new QPushButton("Start", buttonPanel_);
    ok->setObjectName("btOK");
    auto* cancel = new QPushButton("Cancel", buttonPanel_);
    cancel->setObjectName("btCancel");
    buttonColumn->addWidget(ok);
    buttonColumn->addWidget(cancel);
    bottomRow->addWidget(buttonPanel_);
    connect(ok, &QPushButton::clicked, this, &TPanoramaForm::btOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A toggled check box and a newly current item both end in ListViewChange, which tells them
    // apart by comparing the check state with the entry's Included.
    connect(list_, &QListWidget::itemChanged, this, &TPanoramaForm::ListViewChange);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { ListViewChange(item); });

    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar");
    status_->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolPanel);
    layout->addWidget(canvasPanel, 1);
    layout->addWidget(bottomPanel_);
    layout->addWidget(status_);

    // Keys reach the form before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // At the screen's top left, as wide as the screen, a little lower than the main window.
    const QRect screen =
        (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // At least 400 pixels, but never more than the screen: a parent 300 high gives 400, and one
    // 1000 high on a screen of 900 gives 900.
    const int height = parent ? std::max(400, parent->height() - 8) : screen.height() - 8;
    setGeometry(screen.left(), screen.top(), screen.width(), std::min(height, screen.height()));
    UpdateCaption();
}

// Adds each source that has an image to transforms_, profiles_, the list and the arrangement in
// the same order, because an entry's ItemIndex looks it up in all of them. A source must be
// skipped in all four or in none. The arrangement borrows the pixels, so the sources' images must
// outlive its use.
void TPanoramaForm::SetupPanorama(const std::vector<TPanoramaSource>& sources) {
    // Creating and checking items fires itemChanged; the flag keeps ListViewChange out while the
    // arrangement is still being filled.
    updatingList_ = true;
    // Images with equal profiles share one transform, so it is built once per distinct profile.
    std::vector<std::pair<TIccBytes, std::shared_ptr<const TColorTransform>>> made;
    const auto transformOf = [&made](const TIccBytes& profile) {
        for (const auto& [known, transform] : made)
            if (known == profile) return transform;
        std::shared_ptr<const TColorTransform> transform =
            MakeDisplayTransform(profile, TPixelLayout::Bgra8);
        made.emplace_back(profile, transform);
        return transform;
    };
    // Pixels that no image covers go through the transform of the empty profile.
    backgroundTransform_ = transformOf({});
    for (const TPanoramaSource& source : sources) {
        if (!source.Image || !source.Image->Header) continue;
        transforms_.push_back(transformOf(source.Profile));
        profiles_.push_back(source.Profile);
        auto* item = new QListWidgetItem(QString::fromStdString(source.Name), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        if (MakeThumbnailImage) {
            const QImage thumbnail = MakeThumbnailImage(*source.Image);
            if (!thumbnail.isNull())
                item->setIcon(QIcon(
                    QPixmap::fromImage(InScreenColours(thumbnail, transforms_.back().get()))));
        }
        layout_.AddImage(source.Name, source.Image->Header, source.Image->Bits);
    }
    updatingList_ = false;
    SetScrollRanges();
}

int TPanoramaForm::Compose(std::unique_ptr<TDIBImage>& result, TIccBytes& profile) {
    // Works on a copy of the entries: Header and Bits are redirected below, and the editor's own
    // arrangement must keep pointing at the original images.
    std::vector<TImagePanoramaData> entries = layout_.Entries;
    const auto profileOf = [this](const TImagePanoramaData& e) {
        return size_t(e.ItemIndex) < profiles_.size() ? profiles_[size_t(e.ItemIndex)]
                                                      : TIccBytes();
    };
    // The first entry's profile becomes the result's, and entries with another profile are
    // converted to it.
    profile = entries.empty() ? TIccBytes() : profileOf(entries.front());
    // Converted copies stand in for the pictures of other profiles while the result is made.
    std::vector<std::unique_ptr<TDIBImage>> converted;
    for (TImagePanoramaData& e : entries) {
        if (!e.Included || !e.Header || !e.Bits || e.Header->biBitCount != 24) continue;
        const TIccBytes own = profileOf(e);
        if (own == profile) continue;
        const TColorTransform transform(own, profile, TPixelLayout::Bgr8);
        if (!transform.Valid()) continue; // a profile that cannot be used stands for sRGB
        auto copy = std::make_unique<TDIBImage>();
        // Uses the same code as ComposePanorama for a failed allocation, so the caller handles
        // both alike.
        if (!copy->Allocate(*e.Header)) return -1;
        transform.Rows(e.Bits, RowStrideOf(*e.Header), copy->Bits, copy->RowStride(), e.Width(),
                       e.Height());
        e.Header = copy->Header;
        e.Bits = copy->Bits;
        // Moving the pointer leaves the image where it is, so the entry's Header and Bits stay
        // valid while the vector grows. The vector must live until ComposePanorama returns.
        converted.push_back(std::move(copy));
    }
    return ComposePanorama(entries, result);
}

void TPanoramaForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets the tool and zoom; hiding and showing the dialog again keeps what
    // the user chose.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TPanoramaForm::FormShow() {
    if (QAbstractButton* hand = tools_->button(ptHand)) hand->setChecked(true);
    SelectPanoramaTool(ptHand);
    const TRect box = layout_.BoundingBox();
    // The opening zoom needs the viewport's laid-out size, which is why it is chosen on show and
    // not in the constructor.
    SetZoom(OpeningPanoramaZoom(box.Width(), box.Height(), canvas_->viewport()->width(),
                                canvas_->viewport()->height()));
}

int TPanoramaForm::ScrollX() const {
    return canvas_->horizontalScrollBar()->value();
}
int TPanoramaForm::ScrollY() const {
    return canvas_->verticalScrollBar()->value();
}

QPoint TPanoramaForm::CanvasToClient(TPoint p) const {
    // At zoom 2 with a scroll position of 10, canvas 30 gives 60 - 10 = 50; at zoom -4 it gives 7
    // - 10 = -3, left of the view.
    return {CanvasToScreen(p.X, zoom_) - ScrollX(), CanvasToScreen(p.Y, zoom_) - ScrollY()};
}

TPoint TPanoramaForm::ClientToCanvas(QPoint p) const {
    // The scroll position is added before scaling, since it counts screen pixels: at zoom 3,
    // client 4 with scroll 1 gives 5 / 3 = 1.
    return {ScreenToCanvas(p.x() + ScrollX(), zoom_), ScreenToCanvas(p.y() + ScrollY(), zoom_)};
}

QRect TPanoramaForm::ClientRect(const TRect& r) const {
    const QPoint a = CanvasToClient({r.Left, r.Top}), b = CanvasToClient({r.Right, r.Bottom});
    // A QRect made from two points includes both, while TRect's right and bottom are exclusive,
    // hence the step back by one: canvas 0 to 10 at zoom 2 covers client pixels 0 to 19.
    return QRect(a, b - QPoint(1, 1));
}

void TPanoramaForm::UpdateCaption() {
    setWindowTitle("Panorama" + QString::fromStdString(PanoramaZoomText(zoom_)));
}

void TPanoramaForm::SetZoom(int zoom) {
    // Must come first, since the caption, the scroll ranges and the bars all read zoom_.
    zoom_ = NormalizePanoramaZoom(zoom);
    UpdateCaption();
    SetScrollRanges();
    canvas_->viewport()->update();
    // Called directly because valueChanged, which also refreshes the bars, fires only when a
    // scroll value really changes.
    RefreshBars();
}

void TPanoramaForm::SetScrollRanges() {
    const TRect box = layout_.BoundingBox();
    const int increment = PanoramaScrollIncrement(zoom_);
    QScrollBar* h = canvas_->horizontalScrollBar();
    QScrollBar* v = canvas_->verticalScrollBar();
    const int width = canvas_->viewport()->width(), height = canvas_->viewport()->height();
    // The range leaves 40 screen pixels free beyond the far edge: a box ending at canvas 1000 at
    // zoom -2 in a view 400 wide gives 500 + 40 - 400 = 140. It starts at 0 because positions are
    // never negative.
    h->setRange(0, std::max(0, CanvasToScreen(box.Right, zoom_) + 40 - width));
    v->setRange(0, std::max(0, CanvasToScreen(box.Bottom, zoom_) + 40 - height));
    h->setPageStep(std::max(1, width));
    v->setPageStep(std::max(1, height));
    h->setSingleStep(increment);
    v->setSingleStep(increment);
}

void TPanoramaForm::CentreOn(TPoint p) {
    // The scroll bar clamps the value to its range, so a point near the canvas edge may end up off
    // centre.
    canvas_->horizontalScrollBar()->setValue(
        CentredScrollPosition(p.X, zoom_, canvas_->viewport()->width()));
    canvas_->verticalScrollBar()->setValue(
        CentredScrollPosition(p.Y, zoom_, canvas_->viewport()->height()));
    ShowActiveOnBars();
}

void TPanoramaForm::ZoomToRect(const TRect& r) {
    // The zoom goes first: the scroll ranges and the centring in CentreOn both depend on the new
    // value.
    SetZoom(
        ZoomToCanvasRect(r, zoom_, canvas_->viewport()->width(), canvas_->viewport()->height()));
    CentreOn({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

void TPanoramaForm::SelectPanoramaTool(TPanoramaTool tool) {
    // Leaving the frame-all tool is what cuts the images to the common frame; until then the frame
    // only limits what is painted. Choosing the same tool again cuts nothing.
    if (tool_ == ptFrameAll && tool != ptFrameAll) {
        layout_.ApplyCommonFrame();
        canvas_->viewport()->update();
    }
    tool_ = tool;
    // Keeps the button in step when code picks the tool. Checking it this way does not fire
    // idClicked, so the call does not come back here.
    if (QAbstractButton* b = tools_->button(tool)) b->setChecked(true);
    // Indexed by the tool's value, so the order must match TPanoramaTool.
    static const Qt::CursorShape cursors[] = {Qt::ArrowCursor,        Qt::CrossCursor,
                                              Qt::CrossCursor,        Qt::OpenHandCursor,
                                              Qt::PointingHandCursor, Qt::SizeAllCursor};
    canvas_->viewport()->setCursor(cursors[tool]);
    UpdateStatus();
    canvas_->viewport()->update();
    RefreshBars();
}

void TPanoramaForm::UpdateStatus() {
    status_->showMessage(tool_ == ptFrameAll
                             ? "Use Ctrl + ARROW keys to frame all images"
                             : "Use ARROW keys to move the active image; Use Ctrl + ARROW keys to "
                               "resize the active image");
}

void TPanoramaForm::RefreshBars() {
    // While BarChanged runs, the bar is the source of the change and must not be overwritten with
    // values worked back from the frame.
    if (barChanging_) return;
    if (tool_ == ptFrameAll)
        ShowCommonFrameOnBars();
    else
        ShowActiveOnBars();
}

void TPanoramaForm::ShowActiveOnBars() {
    if (layout_.Entries.empty()) {
        horzBar_->setEnabled(false);
        vertBar_->setEnabled(false);
        return;
    }
    const TImagePanoramaData& e = layout_.Entries.front();
    horzBar_->setEnabled(e.Included);
    vertBar_->setEnabled(e.Included);
    const QPoint origin = CanvasToClient(e.Position);
    // One step of the bar is one canvas pixel when enlarged (4 screen pixels at zoom 4), otherwise
    // one screen pixel.
    const int increment = zoom_ >= 2 ? zoom_ : 1;
    struct {
        TTrackSizeBar* bar;
        int start, length, edge1, edge2;
    } axes[] = {{horzBar_, origin.x(), e.Width(), e.Frame.Left, e.Frame.Right},
                {vertBar_, origin.y(), e.Height(), e.Frame.Top, e.Frame.Bottom}};
    for (const auto& a : axes) {
        a.bar->SetStartPosition(a.start);
        a.bar->SetRange(CanvasToScreen(a.length, zoom_));
        // The range and the borders limit one another, so the order matters. Border1 drops to 0
        // first: going from 50..80 to 10..30, a Border1 still at 50 would keep Border2 from
        // reaching 30.
        a.bar->SetBorder1(0);
        a.bar->SetBorder2(Border2FromFrameEdge(a.edge2, zoom_));
        a.bar->SetBorder1(Border1FromFrameEdge(a.edge1, zoom_));
        a.bar->SetIncrement(increment);
    }
    // Its list item is selected and current.
    updatingList_ = true;
    // Making the item current fires currentItemChanged; with updatingList_ set, ListViewChange
    // does not take it for a user's choice.
    if (QListWidgetItem* item = list_->item(e.ItemIndex)) {
        list_->setCurrentItem(item);
        item->setSelected(true);
    }
    updatingList_ = false;
}

void TPanoramaForm::ShowCommonFrameOnBars() {
    const TRect box = layout_.BoundingBox();
    // May recompute the cached frame from the placed frames when it is empty.
    const TRect frame = layout_.CommonFrame();
    horzBar_->setEnabled(!IsEmptyRect(box));
    vertBar_->setEnabled(!IsEmptyRect(box));
    const QPoint b1 = CanvasToClient({box.Left, box.Top}),
                 b2 = CanvasToClient({box.Right, box.Bottom});
    const QPoint f1 = CanvasToClient({frame.Left, frame.Top}),
                 f2 = CanvasToClient({frame.Right, frame.Bottom});
    const int increment = zoom_ >= 2 ? zoom_ : 1;
    struct {
        TTrackSizeBar* bar;
        int start, end, edge1, edge2;
    } axes[] = {{horzBar_, b1.x(), b2.x(), f1.x(), f2.x()},
                {vertBar_, b1.y(), b2.y(), f1.y(), f2.y()}};
    for (const auto& a : axes) {
        a.bar->SetStartPosition(a.start);
        a.bar->SetRange(a.end - a.start);
        a.bar->SetBorder1(0);
        // Borders count from the bounding box's edge, and Border2 is inclusive. With the box at
        // client 20 to 420 and the frame at 60 to 300, the range is 400 and the borders are 40 and
        // 279.
        a.bar->SetBorder2(a.edge2 - a.start - 1);
        a.bar->SetBorder1(a.edge1 - a.start);
        a.bar->SetIncrement(increment);
    }
}

void TPanoramaForm::RepaintCanvasRect(const TRect& r) {
    // Below 1:1 ClientRect rounds the far edge down while RenderPanorama rounds it up: canvas 30
    // at zoom -4 gives 7 against 8. The extra pixel on each side takes in that last column or row.
    canvas_->viewport()->update(ClientRect(r).adjusted(-1, -1, 1, 1));
}

void TPanoramaForm::BarChanged(bool horizontal, bool first) {
    TTrackSizeBar* bar = horizontal ? horzBar_ : vertBar_;
    barChanging_ = true;
    // Border2 is an inclusive position, so one is added to get the exclusive edge.
    const int border = first ? bar->Border1() : bar->Border2() + 1;
    if (tool_ == ptFrameAll) {
        // The common frame's edge follows the client point StartPosition + border.
        TRect frame = layout_.CommonFrame();
        const TRect old = frame;
        const int client = bar->StartPosition() + border;
        // Only the coordinate along the bar's axis is used; the 0 for the other is a filler.
        const int canvas =
            horizontal ? ClientToCanvas({client, 0}).X : ClientToCanvas({0, client}).Y;
        int& edge =
            horizontal ? (first ? frame.Left : frame.Right) : (first ? frame.Top : frame.Bottom);
        edge = canvas;
        layout_.SetCommonFrame(frame);
        RepaintCanvasRect(UnionRect(old, frame));
    } else if (!layout_.Entries.empty() && layout_.Entries.front().Included) {
        TImagePanoramaData& e = layout_.Entries.front();
        const TRect old = e.PlacedFrame();
        int& edge = horizontal ? (first ? e.Frame.Left : e.Frame.Right)
                               : (first ? e.Frame.Top : e.Frame.Bottom);
        // Here the bar's zero is the image's own corner, so the border converts straight to image
        // pixels without the scroll position.
        edge = first ? FrameEdgeFromBorder1(bar->Border1(), zoom_)
                     : FrameEdgeFromBorder2(bar->Border2(), zoom_);
        // The old frame is included because a shrinking frame uncovers pixels that must be
        // redrawn.
        RepaintCanvasRect(UnionRect(old, e.PlacedFrame()));
    }
    // Paints at once instead of queuing an update, so the picture keeps up with the border while
    // it is dragged.
    canvas_->viewport()->repaint();
    barChanging_ = false;
}

void TPanoramaForm::PaintCanvas(QPaintEvent* event) {
    QPainter painter(canvas_->viewport());
    const QRect clip = event->rect();
    const int sx = ScrollX(), sy = ScrollY();
    // Scaled coordinates are client pixels plus the scroll position. QRect's right and bottom are
    // inclusive, hence the added 1.
    TRect area{clip.left() + sx, clip.top() + sy, clip.right() + 1 + sx, clip.bottom() + 1 + sy};
    if (zoom_ >= 2) {
        // Whole canvas pixels only.
        area.Left -= ((area.Left % zoom_) + zoom_) % zoom_;
        // The double remainder stays at or above 0 even for a negative coordinate, so near edges
        // always round down: at zoom 4, 10 becomes 8 and -3 becomes -4.
        area.Top -= ((area.Top % zoom_) + zoom_) % zoom_;
        // Far edges move to the next whole canvas pixel, and one further when already on a
        // boundary: at zoom 4, 18 becomes 20 and 20 becomes 24.
        area.Right = area.Right - ((area.Right % zoom_) + zoom_) % zoom_ + zoom_;
        area.Bottom = area.Bottom - ((area.Bottom % zoom_) + zoom_) % zoom_ + zoom_;
    }
    // The buffer only grows, so small repaints reuse it. Its row length can therefore exceed the
    // area's width, and the renderer is given the real stride, in pixels.
    if (buffer_.width() < area.Width() || buffer_.height() < area.Height())
        buffer_ = QImage(std::max(area.Width(), buffer_.width()),
                         std::max(area.Height(), buffer_.height()), QImage::Format_RGB32);
    const int w = area.Width(), h = area.Height();
    // Unlike the buffer, the owner rows are packed at exactly w entries each.
    owners_.resize(size_t(w) * size_t(h));
    RenderPanorama(layout_.Entries, area, zoom_, 0xFFFFFFFFu,
                   reinterpret_cast<uint32_t*>(buffer_.bits()), int(buffer_.bytesPerLine() / 4),
                   owners_.data());
    // Each picture's pixels go through its own transform, a run of one picture at a time.
    const auto transformOf = [this](uint16_t entry) -> const TColorTransform* {
        if (entry == kPanoramaBackground) return backgroundTransform_.get();
        const size_t item = size_t(layout_.Entries[size_t(entry)].ItemIndex);
        // A null transform leaves the pixels as they were rendered.
        return item < transforms_.size() ? transforms_[item].get() : nullptr;
    };
    for (int y = 0; y < h; ++y) {
        const uint16_t* owner = owners_.data() + size_t(y) * size_t(w);
        uint8_t* row = buffer_.scanLine(y);
        for (int x = 0; x < w;) {
            int end = x + 1;
            while (end < w && owner[end] == owner[x])
                ++end;
            // Converts the run in place; with a single row, the strides of 0 are never stepped
            // over.
            if (const TColorTransform* transform = transformOf(owner[x]))
                transform->Rows(row + size_t(x) * 4, 0, row + size_t(x) * 4, 0, end - x, 1);
            x = end;
        }
    }
    if (tool_ == ptFrameAll) {
        // Only what will be composed is seen.
        painter.fillRect(clip, Qt::white);
        // Outside the common frame the white fill stays visible, since the picture is clipped to
        // the frame.
        painter.setClipRect(ClientRect(layout_.CommonFrame()));
    }
    // Rounding to whole canvas pixels can start the area left of or above the exposed rectangle,
    // so the picture is placed by the area's corner and not by the clip's.
    painter.drawImage(QPoint(area.Left - sx, area.Top - sy), buffer_,
                      QRect(0, 0, area.Width(), area.Height()));
    // The band and the outline may reach beyond the common frame, so the clip is lifted first.
    painter.setClipping(false);

    // The band and the outline invert what lies under them, so they show on any picture.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White has every colour bit set, so the exclusive or flips them all; a black pen would change
    // nothing.
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // The band's end may lie left of or above its start; normalizing swaps the corners as needed.
    if (band_) painter.drawRect(QRect(bandStart_, bandEnd_).normalized());
    if (outlineShown_) painter.drawRect(outline_.translated(outlineOffset_));
}

void TPanoramaForm::ListViewChange(QListWidgetItem* item) {
    if (updatingList_ || !item || layout_.Entries.empty()) return;
    // The list keeps its order while entries are restacked, so the row has to be looked up as an
    // item index.
    const int index = layout_.EntryOfItem(list_->row(item));
    if (index < 0) return;
    TImagePanoramaData& e = layout_.Entries[size_t(index)];
    const bool checked = item->checkState() == Qt::Checked;
    if (checked != e.Included) {
        // Copied before SetIncluded, which reorders the entries and leaves e referring to
        // whichever entry then sits at that index.
        const TRect frame = e.PlacedFrame();
        layout_.SetIncluded(index, checked);
        // The cached frame was built from the previous set of included images; forgetting it makes
        // CommonFrame work it out again.
        layout_.ForgetCommonFrame();
        RepaintCanvasRect(frame);
        // The bounding box counts included images only, so the scrollable extent may have changed.
        SetScrollRanges();
    } else if (item->isSelected() && index != 0 && e.Included) {
        // Reached only when the check state is unchanged: selecting an included image that is not
        // in front makes it the active one.
        layout_.MoveToFront(index);
        RepaintCanvasRect(layout_.Entries.front().PlacedFrame());
    }
    canvas_->viewport()->update();
    RefreshBars();
}

void TPanoramaForm::btOKClick() {
    // Start ends the dialog without a change of tool, so the cut that SelectPanoramaTool would
    // make is done here, before the caller composes from the frames.
    if (tool_ == ptFrameAll) layout_.ApplyCommonFrame();
    accept();
}

TPanoramaGeometry TPanoramaForm::CurrentGeometry() const {
    auto rectOf = [](const QWidget* w) {
        const QPoint a = w->mapToGlobal(QPoint(0, 0));
        // Screen coordinates with exclusive right and bottom edges, as TRect has them elsewhere.
        return TRect{a.x(), a.y(), a.x() + w->width(), a.y() + w->height()};
    };
    TPanoramaGeometry g;
    // For a window, x() and y() include its frame, so the size is taken from frameGeometry() to
    // match.
    g.Form = {x(), y(), x() + frameGeometry().width(), y() + frameGeometry().height()};
    g.ButtonPanel = rectOf(buttonPanel_);
    g.ListView = rectOf(list_);
    g.Canvas = rectOf(canvas_->viewport());
    const TRect h = rectOf(horzBar_), v = rectOf(vertBar_);
    const TRect hu = horzBar_->Model().UpDown(), vu = vertBar_->Model().UpDown();
    g.HorizontalBar = h;
    // The bar's model gives the up-down rectangle relative to the bar, so the bar's screen corner
    // is added.
    g.HorizontalUpDown = {h.Left + hu.Left, h.Top + hu.Top, h.Left + hu.Right, h.Top + hu.Bottom};
    g.VerticalBar = v;
    g.VerticalUpDown = {v.Left + vu.Left, v.Top + vu.Top, v.Left + vu.Right, v.Top + vu.Bottom};
    g.BottomPanelTop = bottomPanel_->mapToGlobal(QPoint(0, 0)).y();
    g.Zoom = zoom_;
    g.ScrollX = ScrollX();
    g.ScrollY = ScrollY();
    return g;
}

TPanoramaPoint TPanoramaForm::DescribePoint(QPoint screen) const {
    return DescribePanoramaPoint({screen.x(), screen.y()}, CurrentGeometry());
}

QPoint TPanoramaForm::LocatePoint(const TPanoramaPoint& point) {
    const bool onCanvas = point.Area == 4 || point.Area == 7 || point.Area == 8;
    // The zoom is restored before the geometry is read, because that geometry records the zoom and
    // the scroll positions the point is located with.
    if (onCanvas && point.Zoom < 0 && point.Zoom != zoom_) SetZoom(point.Zoom);
    TPanoramaGeometry g = CurrentGeometry();
    const TPoint s = LocatePanoramaPoint(point, g);
    if (onCanvas) {
        // LocatePanoramaPoint changes only the local copy g; setting the scroll bars makes the
        // canvas match the returned point.
        canvas_->horizontalScrollBar()->setValue(g.ScrollX);
        canvas_->verticalScrollBar()->setValue(g.ScrollY);
        RefreshBars();
    }
    return {s.X, s.Y};
}
