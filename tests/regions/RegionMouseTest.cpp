// The mouse on an image window: drawing, activating and deleting regions and areas, the cut
// rectangle and the colour taken from the image; and what the window paints for them.
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Configuration.h"
#include "base/ToolKind.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// The header's own defaults supply the bit depth. The loop runs over ImageSize(), so row padding
// gets the level too, and because all channels are equal a test needs no knowledge of their order.
std::unique_ptr<TDIBImage> Gray(int width, int height, uint8_t level) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    for (int64_t i = 0; i < image->ImageSize(); ++i)
        image->Bits[i] = level;
    return image;
}

// Drives a single image window without the main frame. Open must come first in a test, because the
// other helpers use window. Positions passed to Send and Drag are viewport pixels, while the
// rectangles in the document are image pixels, so expected values depend on the scale given to
// Open.
class RegionMouseTest : public testing::Test {
  protected:
    // Assigning this variable is how a test changes tools; the window gets no other notice. It and
    // config are declared before window, so they are destroyed after it.
    int tool = tkNone;
    TProgramConfiguration config{};
    std::unique_ptr<TfrmMDIChild> window;

    // The defaults are loaded first because they would overwrite the two settings changed below. A
    // second call replaces the window and its document, so regions and areas start empty again.
    // Events are processed last, so that the resize and the scale have taken effect before a test
    // sends mouse positions.
    void Open(int scale = 1, int width = 200, int height = 150, uint8_t level = 128) {
        SetDefaultConfiguration(config);
        config.AdjustWindowSize = 0;
        config.PromptToSave = 0;
        window = std::make_unique<TfrmMDIChild>(tool, config, Gray(width, height, level), "t.bmp");
        window->resize(420, 320);
        window->show();
        window->SetScale(scale);
        QApplication::processEvents();
    }
    void Send(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = window->viewport();
        // Qt's convention: a move names no button of its own but lists the held ones, and a
        // release names the button that is already gone from the held set.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), button, buttons, mods);
        // sendEvent delivers at once, so a test can check the document right after the call
        // without running the event loop.
        QApplication::sendEvent(target, &event);
    }
    // The modifiers go with the release alone; the press and the moves carry none. Equal from and
    // to make a click, which still includes a move to the same point.
    void Drag(int t, QPoint from, QPoint to, Qt::KeyboardModifiers releaseMods = Qt::NoModifier) {
        tool = t;
        Send(QEvent::MouseMove, from);
        Send(QEvent::MouseButtonPress, from);
        Send(QEvent::MouseMove, to);
        Send(QEvent::MouseButtonRelease, to, releaseMods);
    }
    QImage Grab() {
        // Pending layout and paint work is finished first, so the picture shows the final state.
        // The fixed format gives opaque pixels that compare directly with qRgb values, and two
        // grabs can be compared as whole images.
        QApplication::processEvents();
        return window->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Four drags leave three entries, since the second white takes the place of the first. The list
// order is white, black, colour although the colour region was drawn first, so the position
// follows the kind and not the time of drawing.
TEST_F(RegionMouseTest, ASecondReferenceWhiteReplacesTheFirst) {
    Open();
    Drag(tkColorRegion, {100, 100}, {120, 110});
    Drag(tkRefWhite, {10, 10}, {30, 40});
    Drag(tkRefBlack, {40, 10}, {50, 20});
    Drag(tkRefWhite, {60, 60}, {70, 90});
    ASSERT_EQ(window->Document().Regions.Count(), 3);
    EXPECT_EQ(window->Document().Regions.Items(0)->Kind, rkRefWhite);
    // At 1:1 without scrolling, window and image coordinates are the same, so the drag's corners
    // appear unchanged.
    EXPECT_EQ(window->Document().Regions.Items(0)->Rect, (TRect{60, 60, 70, 90}));
    EXPECT_TRUE(window->Document().Regions.Items(0)->Active);
    EXPECT_EQ(window->Document().Regions.GetActive(), window->Document().Regions.Items(0));
    EXPECT_EQ(window->Document().Regions.Items(1)->Kind, rkRefBlack);
    EXPECT_EQ(window->Document().Regions.Items(2)->Kind, rkColorRegion);
}

TEST_F(RegionMouseTest, ClicksAndCtrl) {
    Open(-2); // at 1:2 a window pixel is two image pixels
    Drag(tkRefWhite, {10, 10}, {10, 10});
    ASSERT_EQ(window->Document().Regions.Count(), 1);
    // The click at (10, 10) gives the empty rectangle (20, 20, 20, 20). A region is grown to one
    // image pixel, hence 21 for the exclusive right and bottom.
    EXPECT_EQ(window->Document().Regions.Items(0)->Rect, (TRect{20, 20, 21, 21}));

    // Areas differ from regions here: a click makes none, not even one of a single pixel.
    Drag(tkInternalArea, {30, 30}, {30, 30});
    EXPECT_TRUE(window->Document().Areas.Empty());

    Drag(tkCutFragment, {5, 5}, {40, 30});
    EXPECT_EQ(window->Document().CutRect, (TRect{10, 10, 80, 60}));
    // A click with the cut tool clears the rectangle drawn just before.
    Drag(tkCutFragment, {20, 20}, {20, 20});
    EXPECT_EQ(window->Document().CutRect.Width(), 0);

    // Ctrl on the release: the band goes, nothing is made.
    Drag(tkRefGray, {50, 50}, {70, 70}, Qt::ControlModifier);
    Drag(tkExternalArea, {50, 50}, {70, 70}, Qt::ControlModifier);
    EXPECT_EQ(window->Document().Regions.Count(), 1);
    EXPECT_TRUE(window->Document().Areas.Empty());

    // Ctrl held while moving keeps the band where it was.
    tool = tkRefGray;
    // Sent by hand because Drag can't put Ctrl on a move. The press lies clear of the white
    // region's label at window (10, 10), so it starts a band.
    Send(QEvent::MouseButtonPress, {10, 40});
    Send(QEvent::MouseMove, {20, 50});
    Send(QEvent::MouseMove, {60, 80}, Qt::ControlModifier);
    // The release has no Ctrl and lies at (60, 80), yet the region ends at (20, 50), the last move
    // without Ctrl. The stored rectangle therefore comes from the band and not from the release
    // point: (10, 40) to (20, 50) doubles to (20, 80, 40, 100).
    Send(QEvent::MouseButtonRelease, {60, 80});
    EXPECT_EQ(window->Document().Regions.FindKind(rkRefGray)->Rect, (TRect{20, 80, 40, 100}));
}

TEST_F(RegionMouseTest, APressOnALabelActivatesInsteadOfDrawing) {
    Open();
    Drag(tkColorRegion, {10, 10}, {60, 60});
    Drag(tkColorRegion, {100, 10}, {160, 60});
    Drag(tkColorRegion, {10, 80}, {60, 120});
    EXPECT_EQ(window->Document().Regions.GetActive(), window->Document().Regions.Items(2));
    // The press is one pixel inside the second region's top-left corner, where its label starts.
    // The long drag that follows must not create a region.
    Drag(tkColorRegion, {101, 11}, {150, 100}); // on the label "2"
    EXPECT_EQ(window->Document().Regions.Count(), 3);
    EXPECT_EQ(window->Document().Regions.GetActive(), window->Document().Regions.Items(1));

    // Areas are tested first, with any area or region tool.
    Drag(tkExternalArea, {120, 70}, {180, 140});
    // The press hits the area's label one pixel inside its corner. Even with a region tool
    // selected no white region appears, so the count stays at three.
    Drag(tkRefWhite, {121, 71}, {130, 80});
    EXPECT_EQ(window->Document().Regions.Count(), 3);
    EXPECT_EQ(window->Document().Areas.Count(), 1);

    // Deleting the active colour region renumbers the rest; the one before becomes active.
    window->DeleteActiveRegion();
    // The active entry was still index 1, since pressing the area's label left the active region
    // alone. After its removal index 0 is active, and the former third region, with top 80, has
    // moved to index 1.
    ASSERT_EQ(window->Document().Regions.Count(), 2);
    EXPECT_EQ(window->Document().Regions.GetActive(), window->Document().Regions.Items(0));
    EXPECT_EQ(window->Document().Regions.Items(1)->Rect.Top, 80);
    window->DeleteAllRegions();
    window->DeleteAllAreas();
    EXPECT_TRUE(window->Document().Regions.Empty());
    EXPECT_TRUE(window->Document().Areas.Empty());
}

TEST_F(RegionMouseTest, ToolSevenTakesTheColourAndReplaceImageEmptiesTheLists) {
    Open(2);
    uint32_t taken = 0;
    window->OnColorFromImage = [&](uint32_t color) { taken = color; };
    Drag(tkFromImage, {20, 20}, {40, 40});
    // The picture is one flat gray, so the result is the same however many pixels of the rectangle
    // are used.
    EXPECT_EQ(taken, MakeColorRef(128, 128, 128));
    EXPECT_TRUE(window->Document().Regions.Empty()); // nothing stored on the image

    // The callbacks are attached after the first drag, so the counts start with the white region.
    // The cut rectangle raises neither of them.
    int areaChanges = 0, regionChanges = 0;
    window->OnAreasChanged = [&] { ++areaChanges; };
    window->OnRegionsChanged = [&] { ++regionChanges; };
    Drag(tkRefWhite, {20, 20}, {40, 40});
    Drag(tkInternalArea, {50, 50}, {80, 80});
    Drag(tkCutFragment, {50, 50}, {80, 80});
    EXPECT_EQ(areaChanges, 1);
    EXPECT_EQ(regionChanges, 1);
    window->Document().Replace(Gray(50, 50, 10), "New 1", "Resize");
    EXPECT_TRUE(window->Document().Regions.Empty());
    EXPECT_TRUE(window->Document().Areas.Empty());
    EXPECT_EQ(window->Document().CutRect, TRect{});
    // The second change comes from Replace, which reports the emptied areas to the listener.
    EXPECT_EQ(areaChanges, 2);
}

// What is painted: frames, labels and hatching, checked at 1:2 and at 3:1.
TEST_F(RegionMouseTest, PaintsFramesLabelsAndHatching) {
    for (int scale : {-2, 3}) {
        // The picture must cover the sampled points, which reach x = 210 and y = 150. At 1:2 a 600
        // x 400 image fills 300 x 200 window pixels; at 3:1 a 200 x 150 image fills 600 x 450.
        Open(scale, scale < 0 ? 600 : 200, scale < 0 ? 400 : 150, 128);
        const QImage plain = Grab();
        const QRgb gray = plain.pixel(100, 100);
        Drag(tkRefWhite, {20, 20}, {80, 70});
        Drag(tkExternalArea, {150, 20}, {210, 90});
        const QImage drawn = Grab();
        // The label's white background at the region's top-left corner.
        const TRect corner = window->Document().Regions.Items(0)->Rect;
        // The corner is mapped back from the stored rectangle instead of using 20 directly: 20 is
        // no multiple of 3, so at 3:1 the region may start a little beside the press.
        const int lx = ImageToWindow(corner.Left, 0, scale),
                  ly = ImageToWindow(corner.Top, 0, scale);
        EXPECT_EQ(drawn.pixel(lx, ly), qRgb(255, 255, 255)) << scale;
        EXPECT_NE(drawn.pixel(lx - 1, ly - 1), qRgb(255, 255, 255)) << scale;
        // The region's frame: along its bottom edge some pixels differ from the picture.
        int frame = 0;
        // A column counts once if row 69 or row 70 changed, because at 3:1 the edge need not fall
        // on row 70. More than 10 of the 48 columns are asked for, which leaves room for gaps in
        // the frame.
        for (int x = 30; x < 78; ++x)
            frame += drawn.pixel(x, 70) != gray || drawn.pixel(x, 69) != gray;
        EXPECT_GT(frame, 10) << scale;
        EXPECT_EQ(drawn.pixel(60, 50), gray) << scale; // the inside stays the picture
        // The external area is hatched inside, not outside.
        int hatched = 0;
        // Thirty pixels of one row inside the area are sampled. More than one white pixel means
        // there are hatch lines; fewer than thirty means the area isn't simply filled.
        for (int x = 170; x < 200; ++x)
            hatched += drawn.pixel(x, 60) == qRgb(255, 255, 255);
        EXPECT_GT(hatched, 1) << scale;
        EXPECT_LT(hatched, 30) << scale;
        EXPECT_EQ(drawn.pixel(120, 120), gray) << scale;

        // An internal area hatches everything outside it.
        Drag(tkInternalArea, {20, 100}, {90, 150});
        const QImage inner = Grab();
        EXPECT_EQ(inner.pixel(50, 130), gray) << scale;
        int outside = 0;
        // The same row 120 was plain at x = 120 while there was only the external area. Now it
        // lies outside the internal one and must show white lines.
        for (int x = 100; x < 140; ++x)
            outside += inner.pixel(x, 120) == qRgb(255, 255, 255);
        EXPECT_GT(outside, 1) << scale;

        window->DeleteAllAreas();
        window->DeleteAllRegions();
        // The whole picture must match the first grab, so no trace of frame, label or hatching may
        // remain.
        EXPECT_EQ(Grab(), plain) << scale;
    }
}

// The frame's "Delete all areas" button follows the active window's areas, and keeps the colour
// tool 7 takes.
TEST(MainWindowRegions, DeleteAllAreasAndTheTakenColour) {
    // Locals are destroyed in reverse order: dialogs puts the previous handler back, then the
    // frame goes, and the folder with its configuration file goes last.
    TempFolder folder;
    auto frame = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
    frame->resize(1000, 800);
    frame->show();
    QApplication::processEvents();
    ScriptedDialogs dialogs;
    TfrmMDIChild* child = frame->OpenImageWindow(Gray(200, 150, 90), "a.bmp");
    auto* button = frame->findChild<QAbstractButton*>("btDeleteAreas");
    // Fatal because the pointer is used on the next line.
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());

    // Here the tool is chosen through the frame, as its own buttons would need, instead of through
    // a variable shared with the window.
    auto drag = [&](int tool, QPoint from, QPoint to) {
        frame->SelectTool(tool);
        QWidget* target = child->viewport();
        for (auto [type, p] :
             {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to},
              std::pair{QEvent::MouseButtonRelease, to}}) {
            QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                 : Qt::MouseButtons(Qt::LeftButton),
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    };
    drag(tkExternalArea, {10, 10}, {50, 50});
    EXPECT_TRUE(button->isEnabled());
    // click() does nothing on a disabled button, so the deletion also depends on the button having
    // been enabled by the drag.
    button->click();
    EXPECT_TRUE(child->Document().Areas.Empty());
    EXPECT_FALSE(button->isEnabled());

    drag(tkFromImage, {60, 60}, {70, 70});
    EXPECT_TRUE(frame->HasImageColor);
    EXPECT_EQ(frame->ImageColor, MakeColorRef(90, 90, 90));
    // Set before the frame is destroyed at the end of the scope, so that closing doesn't ask about
    // saving.
    frame->Config.PromptToSave = 0;
}

} // namespace
