#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "image/ColorProfile.h"
#include "panorama/ui/PanoramaCommands.h"
#include "panorama/ui/TrackSizeBar.h"
#include "support/MouseInput.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "view/DisplayCache.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// A 24-bit image filled with one colour.
std::unique_ptr<TDIBImage> Plain(int width, int height, uint8_t red) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            p[0] = 10, p[1] = 20, p[2] = red;
        }
    return image;
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

void Mouse(QWidget* target, QEvent::Type type, QPoint p) {
    SendMouse(target, type, p, Qt::LeftButton,
              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
}

class PanoramaEditorTest : public testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<TfrmMDIParent> frame;
    std::unique_ptr<ScriptedDialogs> dialogs;

    void SetUp() override {
        frame = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
        frame->resize(1000, 800);
        frame->show();
        QApplication::processEvents();
        dialogs = std::make_unique<ScriptedDialogs>();
        frame->OpenNewImage(Plain(100, 50, 200));
        frame->OpenNewImage(Plain(100, 50, 50));
    }
    void TearDown() override {
        frame->Config.PromptToSave = 0;
        dialogs.reset();
        frame.reset();
    }
    // Runs the editor with the given actions; returns the windows open afterwards.
    int Run(std::function<bool(TPanoramaForm&)> actions) {
        frame->PanoramaCommands().RunEditor = [&](TPanoramaForm& form) {
            form.show();
            QApplication::processEvents();
            return actions(form);
        };
        frame->PanoramaCommands().mnPanoramaClick();
        return int(frame->ImageWindows().size());
    }
};

TEST_F(PanoramaEditorTest, StartComposesTheArrangementIntoANewWindow) {
    const int windows = Run([](TPanoramaForm& form) {
        EXPECT_EQ(form.Tool(), ptHand);
        EXPECT_EQ(form.Zoom(), 1); // fits at 1:1
        EXPECT_EQ(form.windowTitle(), "Panorama (1:1)");
        // The active window comes first and lies on top; the second sits at (20, 20).
        EXPECT_EQ(form.Layout().Entries[1].Position, (TPoint{20, 20}));
        // Arrow keys move the active image, never past the origin.
        Key(form.Canvas()->viewport(), Qt::Key_Left);
        Key(form.Canvas()->viewport(), Qt::Key_Right);
        Key(form.Canvas()->viewport(), Qt::Key_Right);
        EXPECT_EQ(form.Layout().Entries[0].Position, (TPoint{2, 0}));
        return true;
    });
    ASSERT_EQ(windows, 3);
    const TDIBImage& result = frame->ActiveImageWindow()->Image();
    // From (2, 0) to (120, 70) on the canvas.
    EXPECT_EQ(result.Width(), 118);
    EXPECT_EQ(result.Height(), 70);
    EXPECT_EQ(result.TopRow(30)[3 * 28 + 2], 50); // the active image (red 50) lies on top
    EXPECT_EQ(result.TopRow(60)[3 * 110 + 2], 200);
    EXPECT_EQ(result.TopRow(60)[3 * 0 + 2], 0); // uncovered: black
}

TEST_F(PanoramaEditorTest, CancelAndUncheckingEverythingOpenNothing) {
    EXPECT_EQ(Run([](TPanoramaForm&) { return false; }), 2);
    EXPECT_EQ(Run([](TPanoramaForm& form) {
                  for (int i = 0; i < form.ListView()->count(); ++i)
                      form.ListView()->item(i)->setCheckState(Qt::Unchecked);
                  EXPECT_FALSE(form.HorizontalBar()->isEnabled());
                  return true;
              }),
              2);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(PanoramaEditorTest, BarsTrimTheFrameAndTheHandMovesTheImage) {
    Run([](TPanoramaForm& form) {
        TTrackSizeBar* bar = form.HorizontalBar();
        EXPECT_EQ(bar->Border2(), 99);
        // Ctrl + Left moves the chosen (right) edge in; Ctrl + Right takes it back to the full
        // width.
        Key(form.Canvas()->viewport(), Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(form.Layout().Entries[0].Frame.Right, 99);
        Key(form.Canvas()->viewport(), Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(form.Layout().Entries[0].Frame.Right, 100);

        // Drag the second image (at 20, 20) by 30 pixels to the right with the hand.
        QWidget* canvas = form.Canvas()->viewport();
        const QPoint start = form.CanvasToClient({110, 65});
        Mouse(canvas, QEvent::MouseButtonPress, start);
        EXPECT_EQ(form.Layout().Entries[0].Position, (TPoint{20, 20})); // now in front
        Mouse(canvas, QEvent::MouseMove, start + QPoint(30, 0));
        Mouse(canvas, QEvent::MouseButtonRelease, start + QPoint(30, 0));
        EXPECT_EQ(form.Layout().Entries[0].Position, (TPoint{50, 20}));
        // A drag past the origin stops there.
        const QPoint again = form.CanvasToClient({60, 30});
        Mouse(canvas, QEvent::MouseButtonPress, again);
        Mouse(canvas, QEvent::MouseMove, again - QPoint(500, 500));
        Mouse(canvas, QEvent::MouseButtonRelease, again - QPoint(500, 500));
        EXPECT_EQ(form.Layout().Entries[0].Position, (TPoint{0, 0}));
        return false;
    });
}

TEST_F(PanoramaEditorTest, ZoomToolsAndCommonFrame) {
    Run([](TPanoramaForm& form) {
        form.findChild<QToolButton*>("tbZoomIn")->click();
        QWidget* canvas = form.Canvas()->viewport();
        // At 1:1 a purely horizontal band has no height: one step in, no division by zero.
        Mouse(canvas, QEvent::MouseButtonPress, {10, 10});
        Mouse(canvas, QEvent::MouseMove, {60, 10});
        Mouse(canvas, QEvent::MouseButtonRelease, {60, 10});
        EXPECT_EQ(form.Zoom(), 2);
        Mouse(canvas, QEvent::MouseButtonPress, {10, 10});
        Mouse(canvas, QEvent::MouseButtonRelease, {10, 10});
        EXPECT_EQ(form.Zoom(), 3);
        form.findChild<QToolButton*>("tbZoom1to1")->click();
        EXPECT_EQ(form.Zoom(), 1);

        // Frame all: Ctrl + Left trims the common frame's right edge; leaving the tool trims
        // every included frame to it.
        form.findChild<QToolButton*>("btFrameAll")->click();
        EXPECT_EQ(form.HorizontalBar()->Border2(), 119);
        for (int i = 0; i < 10; ++i)
            Key(canvas, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(form.Layout().CommonFrame(), (TRect{0, 0, 110, 70}));
        form.findChild<QToolButton*>("btHand")->click();
        EXPECT_EQ(form.Layout().Entries[1].Frame, (TRect{0, 0, 90, 50}));
        EXPECT_EQ(form.Layout().Entries[0].Frame, (TRect{0, 0, 100, 50}));
        return false;
    });
}

TEST_F(PanoramaEditorTest, PicturesOfTwoProfilesArePaintedListedAndComposedEachInItsOwnColours) {
    SetScreenProfile({});
    const TIccBytes profiles[2] = {BuiltInProfileBytes(TBuiltInProfile::AdobeRgb),
                                   BuiltInProfileBytes(TBuiltInProfile::ProPhotoRgb)};
    // The pictures' red tells them apart; each looks as it does converted to sRGB on its own.
    std::array<uint8_t, 3> expected[256];
    TIccBytes profileOf[256];
    for (int i = 0; i < 2; ++i) {
        TImageDocument& document = frame->ImageWindows()[size_t(i)]->Document();
        document.SetColorProfile(profiles[i]);
        std::unique_ptr<TDIBImage> alone = Plain(1, 1, document.Image().TopRow(0)[2]);
        ASSERT_TRUE(ConvertImageToSrgb(*alone, profiles[i]));
        const uint8_t* p = alone->TopRow(0);
        expected[document.Image().TopRow(0)[2]] = {p[2], p[1], p[0]};
        profileOf[document.Image().TopRow(0)[2]] = profiles[i];
    }
    const auto near = [](QRgb shown, const std::array<uint8_t, 3>& rgb, int levels = 1) {
        return std::abs(qRed(shown) - rgb[0]) <= levels &&
               std::abs(qGreen(shown) - rgb[1]) <= levels &&
               std::abs(qBlue(shown) - rgb[2]) <= levels;
    };
    std::vector<std::pair<TPoint, uint8_t>> points; // a canvas point of each picture, its red
    uint8_t firstRed = 0;
    const int windows = Run([&](TPanoramaForm& form) {
        firstRed = form.Layout().Entries.front().Bits[2];
        const QImage canvas = form.Canvas()->viewport()->grab().toImage();
        for (const TImagePanoramaData& e : form.Layout().Entries) {
            // A point of each picture that no other covers: the first lies on top.
            const TRect placed = e.PlacedFrame();
            const TPoint inside = &e == &form.Layout().Entries.front()
                                      ? TPoint{placed.Left + 5, placed.Top + 5}
                                      : TPoint{placed.Right - 5, placed.Bottom - 5};
            const uint8_t red = e.Bits[2];
            SCOPED_TRACE(red);
            points.emplace_back(inside, red);
            const QRgb shown = canvas.pixel(form.CanvasToClient(inside));
            EXPECT_TRUE(near(shown, expected[red]))
                << qRed(shown) << " " << qGreen(shown) << " " << qBlue(shown);
            const QImage thumbnail =
                form.ListView()->item(e.ItemIndex)->icon().pixmap(32, 32).toImage();
            const QRgb listed = thumbnail.pixel(16, 16);
            EXPECT_TRUE(near(listed, expected[red]))
                << qRed(listed) << " " << qGreen(listed) << " " << qBlue(listed);
        }
        return true;
    });
    // The result is in the first picture's profile and looks as the editor showed it (within
    // the rounding of a second conversion).
    ASSERT_EQ(windows, 3);
    const TImageDocument& result = frame->ActiveImageWindow()->Document();
    EXPECT_EQ(result.ColorProfile(), profileOf[firstRed]);
    TDIBImage shown;
    ASSERT_TRUE(shown.AllocateLike(result.Image()));
    std::memcpy(shown.Bits, result.Image().Bits, size_t(result.Image().ImageSize()));
    ASSERT_TRUE(ConvertImageToSrgb(shown, result.ColorProfile()));
    for (const auto& [point, red] : points) {
        SCOPED_TRACE(red);
        const uint8_t* p = shown.TopRow(point.Y) + PixelOffset(point.X);
        EXPECT_TRUE(near(qRgb(p[2], p[1], p[0]), expected[red], 2))
            << int(p[2]) << " " << int(p[1]) << " " << int(p[0]);
    }
}

} // namespace
