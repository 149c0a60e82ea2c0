#pragma once
#include "image/DIBImage.h"
#include "regions/RefRegionList.h"
#include "regions/RegionGeometry.h"
#include "regions/ui/DrawTools.h"
#include "view/ZoomGeometry.h"

#include <QAbstractScrollArea>
#include <QCursor>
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
    // A colour taken from the image with tool 7 (red in bits 0-7, green 8-15, blue 16-23).
    std::function<void(uint32_t color)> OnColorFromImage;
    // The area list gained or lost entries (the frame's "Delete all areas" follows it).
    std::function<void()> OnAreasChanged;

    // Reference regions and areas drawn on the image, in image pixels.
    TRefRegionList Regions;
    TRefRegionList Areas;
    // The mouse rests on a region label or an area label.
    bool OverRegionLabel = false, OverAreaLabel = false;
    // The region or area whose label contains the window point; the last entry wins.
    TRefRegion* RegionLabelAt(int x, int y) const;
    TRefRegion* AreaLabelAt(int x, int y) const;
    // Repaints the record's frame and label.
    void InvalidateRegion(const TRefRegion& record);
    void DeleteActiveRegion();
    void DeleteAllRegions();
    void DeleteActiveArea();
    void DeleteAllAreas();

    int Scale() const { return scale_; }
    int ImageWidth() const { return image_->Width(); }
    int ImageHeight() const { return image_->Height(); }
    int DisplayWidth() const { return ScaledLength(ImageWidth(), scale_); }
    int DisplayHeight() const { return ScaledLength(ImageHeight(), scale_); }

    void SetScale(int scale);
    void ZoomIn() { SetScale(ZoomInScale(scale_)); }
    void ZoomOut() { SetScale(ZoomOutScale(scale_)); }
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

  private:
    QMdiSubWindow* frame() const;
    QSize documentAreaSize() const;
    void UpdateScrollBars();
    QPoint WindowToImagePoint(QPoint p) const;
    // Top-left window corner of the image pixel under p, for the rubber band.
    QPoint SnapToPixel(QPoint p, bool extend) const;
    bool OnImage(QPoint p) const;
    QMenu* BuildPopupMenu();
    TRegionView View() const;
    // Label flags at window point p, for the tools that draw regions and areas.
    void UpdateLabelFlags(QPoint p);
    void ActivateByLabel(QPoint p);
    void FinishRegion(int tool, bool ctrl, const QRect& band);
    void FinishArea(int tool, bool ctrl, const QRect& band);
    void TakeColor(const QRect& band);

    const int& currentTool_;
    const TProgramConfiguration& config_;
    std::unique_ptr<TDIBImage> image_;
    int scale_ = 1;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool dragging_ = false;
    TRectTool RubberBand; // window coordinates
    QCursor toolCursor_;
    QImage paintBuffer_;
};
