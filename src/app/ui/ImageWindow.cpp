#include "app/ui/ImageWindow.h"

#include "base/Configuration.h"
#include "base/ToolKind.h"
#include "base/UserDialogs.h"
#include "view/ViewRender.h"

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
#include <algorithm>
#include <filesystem>

namespace {
constexpr int kDesignedWidth = 400, kDesignedHeight = 300;

std::string BaseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}
} // namespace

TfrmMDIChild::TfrmMDIChild(const int& currentTool, const TProgramConfiguration& config,
                           std::unique_ptr<TDIBImage> image, const std::string& name,
                           QWidget* parent)
    : QAbstractScrollArea(parent), FileName(name), currentTool_(currentTool), config_(config),
      image_(std::move(image)) {
    setObjectName("frmMDIChild");
    setFrameShape(QFrame::NoFrame);
    QPalette black = viewport()->palette();
    black.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(black);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

TfrmMDIChild::~TfrmMDIChild() = default;

QMdiSubWindow* TfrmMDIChild::frame() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QSize TfrmMDIChild::documentAreaSize() const {
    QMdiSubWindow* f = frame();
    QMdiArea* area = f ? f->mdiArea() : nullptr;
    return area ? area->viewport()->size() : QSize(1024, 768);
}

void TfrmMDIChild::Place(QMdiSubWindow* subWindow, int left, int top) {
    subWindow->move(left, top);
    subWindow->resize(kDesignedWidth, kDesignedHeight);
    subWindow->show();
    frameWidth_ = subWindow->width() - viewport()->width();
    frameHeight_ = subWindow->height() - viewport()->height();
    UpdateCaption();
    ZoomToFit();
}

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

void TfrmMDIChild::SetScale(int scale) {
    scale_ = ClampScale(scale);
    if (config_.AdjustWindowSize)
        AdjustWindowToImage();
    else
        UpdateScrollBars();
    UpdateCaption();
    viewport()->update();
}

void TfrmMDIChild::ZoomStepKeepingCentre(bool in) {
    const QPoint middle =
        WindowToImagePoint(QPoint(std::min(viewport()->width(), DisplayWidth()) / 2,
                                  std::min(viewport()->height(), DisplayHeight()) / 2));
    in ? ZoomIn() : ZoomOut();
    CenterOn(middle);
}

void TfrmMDIChild::ZoomToRect(TZoomRect r) {
    NormalizeRect(r);
    SetScale(ZoomToRectScale(r, scale_, viewport()->width(), viewport()->height()));
    CenterOn(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

void TfrmMDIChild::ZoomToFit() {
    QSize area = documentAreaSize();
    SetScale(ZoomToFitScale(ImageWidth(), ImageHeight(), frameWidth_, frameHeight_, area.width(),
                            area.height()));
    AdjustWindowToImage();
}

void TfrmMDIChild::AdjustWindowToImage() {
    QMdiSubWindow* f = frame();
    if (!f) {
        UpdateScrollBars();
        return;
    }
    if (f->isMaximized() || f->isMinimized()) f->showNormal();
    QSize area = documentAreaSize();
    TAdjustedClient client =
        AdjustedClientSize(DisplayWidth(), DisplayHeight(), frameWidth_, frameHeight_, f->x(),
                           f->y(), area.width(), area.height());
    // No scroll bar should flash up on an axis that will fit.
    if (client.HorizontalFits) horizontalScrollBar()->setRange(0, 0);
    if (client.VerticalFits) verticalScrollBar()->setRange(0, 0);
    f->resize(std::max(client.Width, 1) + frameWidth_, std::max(client.Height, 1) + frameHeight_);
    UpdateScrollBars();
}

void TfrmMDIChild::CenterOn(QPoint p) {
    horizontalScrollBar()->setValue(CenterOnScroll(p.x(), scale_, viewport()->width()));
    verticalScrollBar()->setValue(CenterOnScroll(p.y(), scale_, viewport()->height()));
}

void TfrmMDIChild::EnsureVisible(TZoomRect r) {
    TViewState view{scale_, horizontalScrollBar()->value(), verticalScrollBar()->value(),
                    viewport()->width(), viewport()->height()};
    TViewState wanted = EnsureVisibleView(r, view);
    if (wanted.Scale != scale_) SetScale(wanted.Scale);
    horizontalScrollBar()->setValue(wanted.ScrollX);
    verticalScrollBar()->setValue(wanted.ScrollY);
}

void TfrmMDIChild::ReplaceImage(std::unique_ptr<TDIBImage> image, const std::string& name) {
    image_ = std::move(image);
    Saved = false;
    FileName = name;
    SetScale(1);
    AdjustWindowToImage();
}

QPoint TfrmMDIChild::WindowToImagePoint(QPoint p) const {
    return {WindowToImage(p.x(), horizontalScrollBar()->value(), scale_),
            WindowToImage(p.y(), verticalScrollBar()->value(), scale_)};
}

QPoint TfrmMDIChild::ClientToImage(QPoint screenPoint) const {
    return WindowToImagePoint(viewport()->mapFromGlobal(screenPoint));
}

QPoint TfrmMDIChild::ImageToScreen(QPoint imagePoint) const {
    QPoint client(ImageToWindow(imagePoint.x(), horizontalScrollBar()->value(), scale_),
                  ImageToWindow(imagePoint.y(), verticalScrollBar()->value(), scale_));
    return viewport()->mapToGlobal(client);
}

void TfrmMDIChild::UpdateCaption() {
    setWindowTitle(QString::fromStdString(BaseName(FileName) + ScaleSuffix(scale_)));
    UpdateMinimumSize();
}

void TfrmMDIChild::SetToolCursor(const QCursor& cursor) {
    viewport()->setCursor(cursor);
}

void TfrmMDIChild::scrollContentsBy(int, int) {
    viewport()->update();
    // Keys and the wheel move the picture under a resting mouse: the read-out follows.
    ReportPixelUnderMouse();
}

void TfrmMDIChild::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Tile, Cascade and dragging a corner change the visible part: the ranges follow.
    UpdateScrollBars();
}

QPoint TfrmMDIChild::ImagePointAt(QPoint p) const {
    return OnImage(p) ? WindowToImagePoint(p) : QPoint(-1, -1);
}

void TfrmMDIChild::ReportPixelUnderMouse() {
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    if (!OnPixelInfo || !viewport()->rect().contains(p) || !OnImage(p)) return;
    const QPoint ip = WindowToImagePoint(p);
    const uint8_t* pixel = image_->TopRow(ip.y()) + 3 * ip.x();
    OnPixelInfo(ip.x(), ip.y(), pixel[0], pixel[1], pixel[2]);
}

void TfrmMDIChild::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    painter.fillRect(clip, Qt::black);
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    TZoomRect scaled{clip.left() + sx, clip.top() + sy, clip.right() + 1 + sx,
                     clip.bottom() + 1 + sy};
    TPaintPlan plan = PlanPaint(scaled, scale_, ImageWidth(), ImageHeight());
    if (!plan.Empty()) {
        const int w = plan.Destination.Width(), h = plan.Destination.Height();
        if (paintBuffer_.width() < w || paintBuffer_.height() < h)
            paintBuffer_ = QImage(std::max(w, paintBuffer_.width()),
                                  std::max(h, paintBuffer_.height()), QImage::Format_RGB32);
        RenderView(*image_, plan, reinterpret_cast<uint32_t*>(paintBuffer_.bits()),
                   int(paintBuffer_.bytesPerLine() / 4));
        painter.drawImage(QPoint(plan.Destination.Left - sx, plan.Destination.Top - sy),
                          paintBuffer_, QRect(0, 0, w, h));
    }
    if (bandPen_ > 0) {
        // The band inverts what lies under it, so it shows on any picture.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, bandPen_));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(bandStart_, bandEnd_).normalized());
    }
}

bool TfrmMDIChild::OnImage(QPoint p) const {
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    return p.x() >= 0 && p.y() >= 0 && p.x() + sx < DisplayWidth() && p.y() + sy < DisplayHeight();
}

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

void TfrmMDIChild::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnImage(p) && OnPixelInfo) {
        QPoint ip = WindowToImagePoint(p);
        const uint8_t* pixel = image_->TopRow(ip.y()) + 3 * ip.x();
        OnPixelInfo(ip.x(), ip.y(), pixel[0], pixel[1], pixel[2]);
    }
    if (dragging_ && bandPen_ > 0) {
        bandEnd_ = SnapToPixel(p, true);
        viewport()->update();
    }
}

void TfrmMDIChild::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !OnImage(p)) return;
    dragging_ = true;
    const int tool = currentTool_;
    if (tool == tkZoomOut) {
        QPoint ip = WindowToImagePoint(p);
        ZoomOut();
        CenterOn(ip);
        return;
    }
    if (tool == tkZoomIn || tool == tkInternalArea || tool == tkExternalArea)
        bandPen_ = 2;
    else if ((tool >= tkRefWhite && tool <= tkFromImage) || tool == tkCutFragment)
        bandPen_ = 1;
    else
        return;
    bandStart_ = bandEnd_ = SnapToPixel(p, false);
    viewport()->update();
}

void TfrmMDIChild::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    const int pen = bandPen_;
    bandPen_ = 0;
    viewport()->update();
    if (currentTool_ != tkZoomIn || pen == 0) return;
    const QRect band = QRect(bandStart_, bandEnd_);
    const int tolerance = ClickTolerance(scale_);
    if (std::abs(bandEnd_.x() - bandStart_.x()) <= tolerance &&
        std::abs(bandEnd_.y() - bandStart_.y()) <= tolerance) {
        QPoint ip = WindowToImagePoint(event->position().toPoint());
        ZoomIn();
        CenterOn(ip);
        return;
    }
    QPoint a = WindowToImagePoint(band.topLeft()), b = WindowToImagePoint(bandEnd_);
    ZoomToRect({a.x(), a.y(), b.x(), b.y()});
}

QMenu* TfrmMDIChild::BuildPopupMenu(QPoint imagePoint) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Regions and areas come with the drawing tools; until then there are none to delete.
    for (const char* text : {"&Delete active region", "Delete &all regions", "Delete active a&rea",
                             "D&elete all areas"})
        menu->addAction(text)->setEnabled(false);
    menu->addSeparator();
    // A zoom chosen here keeps the point where the menu was opened in the middle of the window.
    auto zoomTo = [this, imagePoint](int scale) {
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
    for (int s : {1, 2, 4, 6, 8, 10, 12, 14, 16})
        connect(zoomOut->addAction(s == 1 ? QString("1:1") : QString("1:%1").arg(s)),
                &QAction::triggered, this, [zoomTo, s] { zoomTo(s == 1 ? 1 : -s); });
    menu->addSeparator();
    menu->addAction("&Cancel");
    return menu;
}

void TfrmMDIChild::contextMenuEvent(QContextMenuEvent* event) {
    BuildPopupMenu(ImagePointAt(viewport()->mapFromGlobal(event->globalPos())))
        ->popup(event->globalPos());
}

void TfrmMDIChild::closeEvent(QCloseEvent* event) {
    if (config_.PromptToSave && !Saved) {
        TAnswer answer = AskYesNoCancel("Tintwise 3.86", "Save [" + FileName + "] before closing?");
        // A save that was cancelled or failed keeps the window, so no work is lost.
        if (answer == TAnswer::Cancel ||
            (answer == TAnswer::Yes && !(OnSaveRequest && OnSaveRequest(this)))) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
