#pragma once
#include "document/ImageDocument.h"
#include "image/DIBImage.h"
#include "regions/RefRegionList.h"
#include "regions/RegionGeometry.h"
#include "regions/ui/DrawTools.h"
#include "view/DisplayCache.h"
#include "view/ZoomGeometry.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

class QPainter;
#include <memory>
#include <string>

class QMdiSubWindow;
class QMenu;
class TSplitDivider;
struct TProgramConfiguration;

// An image window: a view of one document. Shows its image at an integer zoom with scroll bars,
// the regions, areas and cut rectangle drawn on it, reports the pixel under the mouse and asks to
// save the image before it closes. Its title carries the modified mark while it is not saved.
class TfrmMDIChild : public QAbstractScrollArea {
    Q_OBJECT
  public:
    using PixelInfoCallback = std::function<void(int x, int y, int blue, int green, int red)>;
    // Asked by the close query to save this window's image; true when it was saved.
    using SaveRequest = std::function<bool(TfrmMDIChild*)>;

    TfrmMDIChild(const int& currentTool, const TProgramConfiguration& config,
                 std::shared_ptr<TImageDocument> document, QWidget* parent = nullptr);
    TfrmMDIChild(const int& currentTool, const TProgramConfiguration& config,
                 std::unique_ptr<TDIBImage> image, const std::string& name,
                 QWidget* parent = nullptr);
    ~TfrmMDIChild() override;

    // Puts the window into the frame's document area at (left, top), sized and zoomed to fit.
    void Place(QMdiSubWindow* frame, int left, int top);

    TImageDocument& Document() const { return *document_; }
    const std::shared_ptr<TImageDocument>& SharedDocument() const { return document_; }
    TDIBImage& Image() { return document_->Image(); }
    const TDIBImage& Image() const { return document_->Image(); }
    PixelInfoCallback OnPixelInfo;
    SaveRequest OnSaveRequest;
    // A colour taken from the image with tool 7 (red in bits 0-7, green 8-15, blue 16-23).
    std::function<void(uint32_t color)> OnColorFromImage;
    // The area list gained or lost entries (the frame's "Delete all areas" follows it).
    std::function<void()> OnAreasChanged;
    // The region list gained or lost entries (the frame's "Auto" follows it).
    std::function<void()> OnRegionsChanged;
    // The document changed (its image, name or saved state), after the window followed it.
    std::function<void()> OnDocumentChanged;
    // True while the program is busy: the window then refuses to close.
    std::function<bool()> IsBusy;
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
    int ImageWidth() const { return Image().Width(); }
    int ImageHeight() const { return Image().Height(); }
    int DisplayWidth() const { return ScaledLength(ImageWidth(), scale_); }
    int DisplayHeight() const { return ScaledLength(ImageHeight(), scale_); }

    void SetScale(int scale);
    void ZoomIn() { SetScale(ZoomInScale(scale_)); }
    void ZoomOut() { SetScale(ZoomOutScale(scale_)); }
    // One zoom step in or out, keeping the middle of the visible part in the middle.
    void ZoomStepKeepingCentre(bool in);
    // One zoom step in or out, keeping the picture point under window point p (viewport
    // coordinates) where it is.
    void ZoomStepAbout(QPoint p, bool in);
    // The wheel alone zooms (as Ctrl+wheel always does); otherwise it scrolls.
    bool WheelZooms = false;
    void ZoomToRect(TZoomRect r);
    void ZoomToFit();
    void AdjustWindowToImage();
    void CenterOn(QPoint imagePoint);
    void EnsureVisible(TZoomRect r);
    QPoint ClientToImage(QPoint screenPoint) const;
    QPoint ImageToScreen(QPoint imagePoint) const;
    void UpdateCaption();
    // The close query: asks to save an unsaved image (when the configuration says so). True when
    // the window may close; it stays open either way.
    bool CloseQuery();
    // Closes the window without asking again (its query has already agreed).
    void CloseAgreed();
    // The image pixel under a window point, or (-1, -1) off the image.
    QPoint ImagePointAt(QPoint windowPoint) const;
    // Sets the cursor of the image area (the tool's cursor).
    void SetToolCursor(const QCursor& cursor);

    // Before and after: `before` is shown in place of the document's picture, over the whole
    // view, or with split left of a divider the user drags (the document's picture right of it).
    // Null shows the document's picture alone. A split needs pictures of one size.
    void SetComparison(std::shared_ptr<const TDIBImage> before, bool split);
    bool Comparing() const { return before_ != nullptr; }
    bool Split() const { return before_ && split_; }
    // The divider's place as a fraction of the view's width, 0..1.
    double DividerFraction() const { return divider_; }
    void SetDividerFraction(double fraction);

  signals:
    // The document changed (its image, name or saved state), after the window followed it.
    void documentChanged();
    // A reference region was drawn or deleted.
    void regionsChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QMdiSubWindow* frame() const;
    QSize documentAreaSize() const;
    void UpdateScrollBars();
    QPoint WindowToImagePoint(QPoint p) const;
    // Top-left window corner of the image pixel under p, for the rubber band.
    QPoint SnapToPixel(QPoint p, bool extend) const;
    bool OnImage(QPoint p) const;
    TRegionView View() const;
    // Label flags at window point p, for the tools that draw regions and areas.
    void UpdateLabelFlags(QPoint p);
    void ActivateByLabel(QPoint p);
    void FinishRegion(int tool, bool ctrl, const QRect& band);
    void FinishArea(int tool, bool ctrl, const QRect& band);
    void TakeColor(const QRect& band);
    QMenu* BuildPopupMenu(QPoint imagePoint);
    // Reports the pixel under the mouse pointer again (after the picture moved beneath it).
    void ReportPixelUnderMouse();
    // The smallest frame that still shows the caption and the title-bar buttons.
    void UpdateMinimumSize();
    // Follows a change of the document: a picture of another size is fitted anew, as on opening.
    void DocumentChanged();

    const int& currentTool_;
    const TProgramConfiguration& config_;
    std::shared_ptr<TImageDocument> document_;
    int shownWidth_ = 0, shownHeight_ = 0; // the picture size the view is laid out for
    int scale_ = 1;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool dragging_ = false;
    TRectTool RubberBand; // window coordinates
    QCursor toolCursor_;
    // The visible picture in the screen's colours, tile by tile, kept between repaints.
    TDisplayCache displayCache_;
    TDisplayCache beforeCache_;
    std::vector<uint8_t> beforeProfile_;  // the colour profile of before_
    std::vector<uint8_t> captionProfile_; // the profile the title's mark was made for
    std::string profileMark_;             // " - Adobe RGB (1998)"; empty for sRGB
    bool closeAgreed_ = false;
    int wheelZoomDelta_ = 0; // wheel turns short of a whole zoom step (touch pads)
    // Paints the picture's part that falls into the clip rectangle (window coordinates).
    void PaintPicture(QPainter& painter, const TDIBImage& picture, const QRect& clip);
    // The same through the given tiles and profile (the picture before a change has its own).
    void PaintPicture(QPainter& painter, const TDIBImage& picture, const QRect& clip,
                      TDisplayCache& cache, const std::vector<uint8_t>& profile);
    int DividerX() const;
    int DividerSpan() const;
    std::shared_ptr<const TDIBImage> before_; // shown for comparison; null: none
    bool split_ = false;
    double divider_ = 0.5;
    TSplitDivider* dividerHandle_ = nullptr;
};
