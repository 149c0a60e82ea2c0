#include "regions/ui/DrawTools.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A plain canvas of one colour that draws a tool's shape at the end of its paint.
class Canvas : public QWidget {
  public:
    Canvas(QColor background, const TDrawTool& tool) : background_(background), tool_(tool) {
        resize(60, 40);
    }
    QImage Grab() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), background_);
        tool_.Paint(painter);
    }

  private:
    QColor background_;
    const TDrawTool& tool_;
};

// Whether any pixel of the row from x0 to x1 (exclusive) differs between the two images.
bool RowDiffers(const QImage& a, const QImage& b, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

int ContrastTo(QRgb pixel, QColor background) {
    return std::max({std::abs(qRed(pixel) - background.red()),
                     std::abs(qGreen(pixel) - background.green()),
                     std::abs(qBlue(pixel) - background.blue())});
}

TEST(DrawTools, RubberBandShowsOnAnyBackgroundAndLeavesNothingBehind) {
    for (QColor background : {QColor(0, 0, 0), QColor(255, 255, 255), QColor(128, 128, 128)}) {
        TRectTool band;
        Canvas canvas(background, band);
        const QImage before = canvas.Grab();
        band.Begin(&canvas, 40, 30);
        band.Move(30, 20);
        band.Move(10, 5); // drawn from (10, 5) to (40, 30), exclusive right and bottom
        const QImage during = canvas.Grab();
        // Along every edge, some pixel stands out clearly from the background.
        int top = 0, left = 0, right = 0, bottom = 0;
        for (int x = 10; x < 40; ++x) {
            top = std::max(top, ContrastTo(during.pixel(x, 5), background));
            bottom = std::max(bottom, ContrastTo(during.pixel(x, 29), background));
        }
        for (int y = 5; y < 30; ++y) {
            left = std::max(left, ContrastTo(during.pixel(10, y), background));
            right = std::max(right, ContrastTo(during.pixel(39, y), background));
        }
        EXPECT_GE(std::min({top, left, right, bottom}), 120) << background.name().toStdString();
        // Nothing outside the band, nothing inside it.
        EXPECT_EQ(during.pixel(9, 5), before.pixel(9, 5));
        EXPECT_EQ(during.pixel(40, 30), before.pixel(40, 30));
        EXPECT_EQ(during.pixel(20, 15), before.pixel(20, 15));

        EXPECT_EQ(band.End(), QRect(10, 5, 30, 25));
        EXPECT_FALSE(band.Active());
        EXPECT_EQ(canvas.Grab(), before);
    }
}

TEST(DrawTools, ConstRectToolMovesItsShapeWithoutResizing) {
    TConstRectTool tool;
    tool.Shape = QRect(5, 5, 10, 8);
    tool.PenWidth = 2;
    Canvas canvas(Qt::white, tool);
    const QImage before = canvas.Grab();
    tool.Begin(&canvas, 20, 20);
    EXPECT_TRUE(RowDiffers(canvas.Grab(), before, 5, 5, 15)); // shown in place at the start
    tool.Move(25, 17);
    tool.Move(27, 18);
    const QImage during = canvas.Grab();
    EXPECT_FALSE(RowDiffers(during, before, 5, 5, 12));
    EXPECT_TRUE(RowDiffers(during, before, 3, 12, 22)); // the top edge moved by (7, -2)
    EXPECT_FALSE(RowDiffers(during, before, 3, 22, 30));
    tool.End();
    EXPECT_EQ(tool.Offset, QPoint(7, -2));
    EXPECT_EQ(tool.Shape, QRect(12, 3, 10, 8));
    EXPECT_EQ(canvas.Grab(), before);
}

} // namespace
