#pragma once
#include "image/ColorProfile.h"
#include "panorama/Panorama.h"
#include "panorama/PanoramaPoints.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;
class TTrackSizeBar;
class TPanoramaForm;

// The canvas window of the panorama editor: scroll bars and a viewport the form paints.
class TPanoramaCanvas : public QAbstractScrollArea {
  public:
    explicit TPanoramaCanvas(TPanoramaForm& form, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    TPanoramaForm& form_;
};

// One image offered to the editor: its name, the pixels it keeps while the editor and the
// composition run, and its colour profile (empty for sRGB), which it is painted from.
struct TPanoramaSource {
    std::string Name;
    std::shared_ptr<const TDIBImage> Image;
    TIccBytes Profile;
};

// The panorama editor: lays the open images out on one canvas, moves and trims them, and
// composes the framed parts into a new image. It never changes the images it shows.
class TPanoramaForm : public QDialog {
  public:
    explicit TPanoramaForm(QWidget* parent = nullptr);
    // Thumbnails for the list, in the picture's own colours (the form takes them to the
    // screen's); may be unset (the items then show no picture).
    std::function<QImage(const TDIBImage&)> MakeThumbnailImage;
    std::function<void(int topic)> OnHelp;

    void SetupPanorama(const std::vector<TPanoramaSource>& sources);
    // 0 with the composed image, -1 out of memory, -2 nothing to compose. The result is in the
    // colours of the first (active) picture, whose profile `profile` is: a picture in another
    // profile is taken into it first, so that the result looks as the editor showed it.
    int Compose(std::unique_ptr<TDIBImage>& result, TIccBytes& profile);

    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    TPanoramaTool Tool() const { return tool_; }
    void SelectPanoramaTool(TPanoramaTool tool);
    TPanoramaLayout& Layout() { return layout_; }
    TPanoramaCanvas* Canvas() const { return canvas_; }
    TTrackSizeBar* HorizontalBar() const { return horzBar_; }
    TTrackSizeBar* VerticalBar() const { return vertBar_; }
    QListWidget* ListView() const { return list_; }

    // Pointer positions relative to the editor's parts, for recorded examples.
    TPanoramaPoint DescribePoint(QPoint screen) const;
    QPoint LocatePoint(const TPanoramaPoint& point);

    // Canvas <-> client (canvas window viewport) coordinates.
    QPoint CanvasToClient(TPoint p) const;
    TPoint ClientToCanvas(QPoint p) const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class TPanoramaCanvas;
    void FormShow();
    bool FormKeyDown(QKeyEvent* event);
    void btOKClick();
    void ListViewChange(QListWidgetItem* item);
    void BarChanged(bool horizontal, bool first);
    void PaintCanvas(QPaintEvent* event);
    void CanvasMouseDown(QMouseEvent* event);
    void CanvasMouseMove(QMouseEvent* event);
    void CanvasMouseUp(QMouseEvent* event);

    void SetScrollRanges();
    void CentreOn(TPoint canvas);
    void ZoomToRect(const TRect& canvas);
    void RefreshBars();
    void ShowActiveOnBars();
    void ShowCommonFrameOnBars();
    void ChooseThumbSides(TPoint canvas, const TRect& frame);
    void RepaintCanvasRect(const TRect& canvas);
    void UpdateCaption();
    void UpdateStatus();
    QRect ClientRect(const TRect& canvas) const;
    TPanoramaGeometry CurrentGeometry() const;
    int ScrollX() const;
    int ScrollY() const;

    TPanoramaLayout layout_;
    int zoom_ = 1;
    TPanoramaTool tool_ = ptNone;
    bool shown_ = false;
    bool barChanging_ = false;
    bool updatingList_ = false;

    // Mouse state.
    bool pressed_ = false;
    bool hit_ = false;
    bool notFirst_ = false;
    QPoint pressPoint_;
    QPoint bandStart_, bandEnd_;
    bool band_ = false;
    QRect outline_;
    QPoint outlineOffset_;
    bool outlineShown_ = false;

    QButtonGroup* tools_ = nullptr;
    TTrackSizeBar* horzBar_ = nullptr;
    TTrackSizeBar* vertBar_ = nullptr;
    TPanoramaCanvas* canvas_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QStatusBar* status_ = nullptr;
    QImage buffer_;
    // Each list item's transform from its picture's profile to the screen's (null: none needed),
    // pictures of one profile sharing one; the background is sRGB.
    std::vector<std::shared_ptr<const TColorTransform>> transforms_;
    std::vector<TIccBytes> profiles_; // each list item's picture's profile
    std::shared_ptr<const TColorTransform> backgroundTransform_;
    std::vector<uint16_t> owners_; // the entry painted at each pixel of buffer_'s last area
};
