#pragma once
#include "base/Rect.h"
#include "correction/ColorArithmetic.h"
#include "image/DIBImage.h"

#include <QDockWidget>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class TfrmMDIChild;

// The levels of one picture: red, green and blue, and their sum as the luminosity.
struct THistogramSet {
    THistogram Red{}, Green{}, Blue{};
    std::array<int64_t, 256> Luminosity{};
};
// A reference region as the histogram marks it: its label and its mean channel levels.
struct THistogramMark {
    QString Label;
    int Red = 0, Green = 0, Blue = 0;
};

// The histogram of a picture, counted by the channel histogram routine; the luminosity is the
// sum of the three channels' counts.
THistogramSet PictureHistogram(const TDIBImage& image);
// The mean levels of the reference regions (white, black, gray, colour regions numbered 1, 2, ...
// in list order), each counted over its rectangle on the picture.
std::vector<THistogramMark> RegionMarks(const TDIBImage& image,
                                        const std::vector<std::pair<uint8_t, TRect>>& regions);

// Draws a histogram set with the regions' levels marked under it; hovering shows the counts of
// the level under the mouse and the values of the regions marked near it.
class THistogramView : public QWidget {
    Q_OBJECT
  public:
    explicit THistogramView(QWidget* parent = nullptr);
    void SetData(std::shared_ptr<const THistogramSet> set, std::vector<THistogramMark> marks);
    void Clear();
    const THistogramSet* Data() const { return set_.get(); }
    const std::vector<THistogramMark>& Marks() const { return marks_; }
    // The text hovering at level shows.
    QString HoverText(int level) const;
    // The level under a point of the view, -1 off the graph.
    int LevelAt(int x) const;
    QSize sizeHint() const override { return {276, 190}; }
    QSize minimumSizeHint() const override { return {140, 110}; }
    // The mouse moved to a level (-1: off the graph or away).
    std::function<void(int level)> OnHover;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QRect GraphRect() const;
    std::shared_ptr<const THistogramSet> set_;
    std::vector<THistogramMark> marks_;
};

// The dock beside the document area that shows the active image's histogram. It follows the
// active window and redraws after every change of its picture or regions; large pictures are
// counted on a worker thread, so the view never waits for it.
class THistogramDock : public QDockWidget {
    Q_OBJECT
  public:
    explicit THistogramDock(QWidget* parent = nullptr);
    // The window whose picture is shown; null shows nothing.
    void Follow(TfrmMDIChild* window);
    THistogramView* View() const { return view_; }
    // The text under the graph: the level under the mouse, else the regions' values.
    QString Readout() const;
    // True while a count runs on the worker thread.
    bool Counting() const { return counting_; }

    // Pictures of more pixels than this are counted on a worker thread.
    static constexpr int64_t kThreadedPixels = 1 << 20;

  private:
    void Recount(bool pictureChanged);
    QPointer<TfrmMDIChild> window_;
    void ShowReadout(int level);
    THistogramView* view_ = nullptr;
    QLabel* readout_ = nullptr;
    std::shared_ptr<const TDIBImage> counted_; // the picture the shown histogram belongs to
    std::shared_ptr<const THistogramSet> set_;
    uint64_t generation_ = 0;
    bool counting_ = false;
    std::vector<QMetaObject::Connection> connections_;
};
