// The frame as people see it on other screens than the one it was made on: a dark desktop
// palette and a screen scale of 2 (QT_SCALE_FACTOR, set for this program by the build). Each case
// also saves a picture of the frame into TINTWISE_SCREENSHOTS (else the working folder) for a
// person to look at.
#include "app/ui/Icons.h"
#include "app/ui/ImageWindow.h"
#include "base/ToolKind.h"
#include "regions/RefRegionList.h"
#include "support/FrameFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace {

std::string SaveFolder() {
    const QByteArray chosen = qgetenv("TINTWISE_SCREENSHOTS");
    return chosen.isEmpty() ? std::string(".") : chosen.toStdString();
}

// The contrast of two colours as the web's accessibility rules measure it (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    return p;
}

// A picture with a white reference region, so that the overlays show too.
void OpenPictureWithRegion(TfrmMDIParent& frame) {
    auto image = BlankImage(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t* px = image->TopRow(y) + 3 * x;
            px[0] = uint8_t(60 + x / 3), px[1] = uint8_t(90 + y / 3), px[2] = uint8_t(140);
        }
    TfrmMDIChild* child = frame.OpenNewImage(std::move(image));
    auto region = std::make_unique<TRefRegion>();
    region->Kind = rkRefWhite;
    region->Rect = {40, 30, 120, 90};
    child->Document().Regions.Add(std::move(region));
    emit child->regionsChanged();
    QApplication::processEvents();
}

class DarkPaletteFrame : public FrameFixture {
  protected:
    void SetUp() override {
        previous_ = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        FrameFixture::SetUp();
    }
    void TearDown() override {
        FrameFixture::TearDown();
        QApplication::setPalette(previous_);
    }
    QPalette previous_;
};

TEST_F(DarkPaletteFrame, EveryCaptionIsReadable) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) GTEST_SKIP() << "the scale-2 run";
    OpenPictureWithRegion(*window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window.get())) continue;
        const bool hasText =
            (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty()) ||
            (qobject_cast<QAbstractButton*>(w) &&
             !qobject_cast<QAbstractButton*>(w)->text().isEmpty()) ||
            qobject_cast<QGroupBox*>(w);
        if (!hasText) continue;
        const QPalette& p = w->palette();
        const QPalette::ColorGroup group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const double contrast =
            Contrast(p.color(group, w->foregroundRole()), p.color(group, w->backgroundRole()));
        // Disabled captions are meant to be faint, but still readable.
        EXPECT_GE(contrast, w->isEnabled() ? 4.5 : 2.5)
            << w->objectName().toStdString() << " (" << w->metaObject()->className() << ")";
    }
    window->grab().save(QString::fromStdString(SaveFolder() + "/frame-dark.png"));
}

class ScaledFrame : public FrameFixture {};

TEST_F(ScaledFrame, IconsAndCursorsAreDrawnForTheScreensPixels) {
    const qreal scale = window->devicePixelRatioF();
    OpenPictureWithRegion(*window);
    // A 24-point button picture has 24 x scale pixels of its own, not a blown-up 24.
    for (const char* name : {"tbZoomIn", "btWhite", "tbOpen"}) {
        const QPixmap pm = ButtonIcon(name).pixmap(QSize(24, 24), scale);
        EXPECT_EQ(pm.size(), QSize(24, 24) * scale) << name;
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), scale) << name;
    }
    const QPixmap cursor = ToolCursor(tkRefWhite).pixmap();
    EXPECT_EQ(cursor.size(), QSize(32, 32) * scale);
    window->grab().save(QString::fromStdString(
        SaveFolder() + QString("/frame-scale-%1.png").arg(scale).toStdString()));
}

} // namespace
