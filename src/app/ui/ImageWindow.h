#pragma once
#include "image/DIBImage.h"
#include "view/ZoomGeometry.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <string>

class QMdiSubWindow;
class QMenu;
struct TProgramConfiguration;

// An image document window: owns one image, shows it at an integer zoom with scroll bars,
// reports the pixel under the mouse and asks to save the image before it closes.
class TfrmMDIChild : public QAbstractScrollArea {
    Q_OBJECT
  public:
    using PixelInfoCallback = std::function<void(int x, int y, int blue, int green, int red)>;
    // Asked by the close query to save this window's image; true when it was saved.
    using SaveRequest = std::function<bool(TfrmMDIChild*)>;

    TfrmMDIChild(const int& currentTool, const TProgramConfiguration& config,
                 std::unique_ptr<TDIBImage> image, const std::string& name,
                 QWidget* parent = nullptr);
    ~TfrmMDIChild() override;

    // Puts the window into the frame's document area at (left, top), sized and zoomed to fit.
    void Place(QMdiSubWindow* frame, int left, int top);

    TDIBImage& Image() { return *image_; }
    const TDIBImage& Image() const { return *image_; }
    std::string FileName;
    bool Saved = false;
    int WindowNumber = 0;
    TZoomRect CutRect{};
    PixelInfoCallback OnPixelInfo;
    SaveRequest OnSaveRequest;

    int Scale() const { return scale_; }
    int ImageWidth() const { return image_->Width(); }
    int ImageHeight() const { return image_->Height(); }
    int DisplayWidth() const { return ScaledLength(ImageWidth(), scale_); }
    int DisplayHeight() const { return ScaledLength(ImageHeight(), scale_); }

    void SetScale(int scale);
    void ZoomIn() { SetScale(ZoomInScale(scale_)); }
    void ZoomOut() { SetScale(ZoomOutScale(scale_)); }
    // One zoom step in or out, keeping the middle of the visible part in the middle.
    void ZoomStepKeepingCentre(bool in);
    void ZoomToRect(TZoomRect r);
    void ZoomToFit();
    void AdjustWindowToImage();
    void CenterOn(QPoint imagePoint);
    void EnsureVisible(TZoomRect r);
    // Takes a new image and name; the window counts as unsaved and shows it at 1:1.
    void ReplaceImage(std::unique_ptr<TDIBImage> image, const std::string& name);
    QPoint ClientToImage(QPoint screenPoint) const;
    QPoint ImageToScreen(QPoint imagePoint) const;
    void UpdateCaption();
    // The image pixel under a window point, or (-1, -1) off the image.
    QPoint ImagePointAt(QPoint windowPoint) const;
    // Sets the cursor of the image area (the tool's cursor).
    void SetToolCursor(const QCursor& cursor);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QMdiSubWindow* frame() const;
    QSize documentAreaSize() const;
    void UpdateScrollBars();
    QPoint WindowToImagePoint(QPoint p) const;
    // Top-left window corner of the image pixel under p, for the rubber band.
    QPoint SnapToPixel(QPoint p, bool extend) const;
    bool OnImage(QPoint p) const;
    QMenu* BuildPopupMenu(QPoint imagePoint);
    // Reports the pixel under the mouse pointer again (after the picture moved beneath it).
    void ReportPixelUnderMouse();
    // The smallest frame that still shows the caption and the title-bar buttons.
    void UpdateMinimumSize();

    const int& currentTool_;
    const TProgramConfiguration& config_;
    std::unique_ptr<TDIBImage> image_;
    int scale_ = 1;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool dragging_ = false;
    QPoint bandStart_, bandEnd_; // window coordinates
    int bandPen_ = 0;            // 0: no band
    QImage paintBuffer_;
};
