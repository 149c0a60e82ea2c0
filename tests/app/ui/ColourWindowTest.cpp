// A picture in another colour space than sRGB, in the frame: its title, how it is painted, the
// conversion on opening, and Save As keeping the profile.
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ToolKind.h"
#include "geometry/ui/ColourCommands.h"
#include "image/ColorProfile.h"
#include "image/ImageFiles.h"
#include "image/JpegFile.h"
#include "support/FrameFixture.h"
#include "view/DisplayCache.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

namespace {

class ColourWindowTest : public FrameFixture {
  protected:
    // A flat colour that Adobe RGB and sRGB tell apart, saved with the Adobe RGB profile.
    std::string AdobeJpeg() {
        auto image = BlankImage(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Pixels are three bytes in the order blue, green, red, so this is blue 40, green
                // 200 and red 90.
                uint8_t* p = image->TopRow(y) + x * 3;
                p[0] = 40, p[1] = 200, p[2] = 90;
            }
        const std::string file = File("adobe.jpg");
        // Quality 100 keeps the flat colour close to what was set. The tests still read the stored
        // pixel back instead of relying on 40, 200 and 90, because JPEG is lossy.
        EXPECT_EQ(WriteJpegFile(file, *image, 100, IccProfileMarkers(adobe)), TJpegStatus::jsOk);
        return file;
    }
    // Serves both as the profile put into the file and as the value the loaded document is
    // compared with, byte for byte.
    const TIccBytes adobe = BuiltInProfileBytes(TBuiltInProfile::AdobeRgb);
};

TEST_F(ColourWindowTest, APictureInAdobeRgbIsMarkedPaintedInScreenColoursAndSavedWithItsProfile) {
    // An empty screen profile takes the profile of the machine's own monitor out of the result.
    // The expected colour below is computed with an empty target too, so both sides mean the same
    // colours.
    SetScreenProfile({});
    const std::string file = AdobeJpeg();
    ASSERT_TRUE(window->FileCommands().OpenImageFile(file)) << dialogs->OnlyMessage();
    TfrmMDIChild* child = window->ActiveImageWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->windowTitle().contains("Adobe RGB (1998)"))
        << child->windowTitle().toStdString();
    EXPECT_EQ(child->Document().ColorProfile(), adobe);

    // The window shows the colour sRGB has for it, within a level.
    const uint8_t* stored = child->Image().TopRow(10) + 10 * 3;
    // The transform works on four bytes a pixel while the image stores three, so the pixel is
    // copied out and given an opaque alpha of 255. The same buffer is then passed as source and
    // target.
    uint8_t expected[4] = {stored[0], stored[1], stored[2], 255};
    TColorTransform transform(adobe, {}, TPixelLayout::Bgra8);
    transform.Rows(expected, 0, expected, 0, 1, 1);
    const QColor shown = child->viewport()->grab().toImage().pixelColor(10, 10);
    EXPECT_LE(std::abs(shown.blue() - expected[0]), 1);
    EXPECT_LE(std::abs(shown.green() - expected[1]), 1);
    EXPECT_LE(std::abs(shown.red() - expected[2]), 1);
    // Guards the three checks above: if the two colour spaces gave nearly the same red, they would
    // pass even for a picture painted with its stored values.
    EXPECT_GT(std::abs(shown.red() - stored[2]), 10) << "painted without the transform";

    // Save As carries the profile on.
    dialogs->jpegQualityAnswers = {90};
    ASSERT_TRUE(window->FileCommands().SaveImageFile(child, File("copy.jpg")));
    std::unique_ptr<TDIBImage> copy;
    TLoadNotes notes;
    ASSERT_TRUE(LoadImageFile(File("copy.jpg"), copy, &notes));
    // The profile is read back from the written file and not from the open document, so this fails
    // if Save As leaves it out.
    EXPECT_EQ(notes.IccProfile, adobe);
}

TEST_F(ColourWindowTest, BeforeAConversionThePictureLooksTheSameAsAfter) {
    SetScreenProfile({});
    ASSERT_TRUE(window->FileCommands().OpenImageFile(AdobeJpeg())) << dialogs->OnlyMessage();
    TfrmMDIChild* child = window->ActiveImageWindow();
    ASSERT_NE(child, nullptr);
    // The pixel lies near the lower right corner of the 40 x 30 picture, because the comparison
    // shown later puts a label over the upper part. The same point is used for all three grabs.
    const QColor shownBefore = child->viewport()->grab().toImage().pixelColor(35, 27);
    // The conversion rewrites the pixels and removes the profile together. Doing only one of the
    // two would change what is seen on the screen.
    window->ColourCommands().mnConvertToSrgbClick();
    ASSERT_TRUE(child->Document().ColorProfile().empty());
    const QColor shownAfter = child->viewport()->grab().toImage().pixelColor(35, 27);
    // The picture before the change is shown in the profile it had then (below the label that
    // names it).
    child->SetComparison(child->Document().BeforeLastChange(), false);
    const QColor comparing = child->viewport()->grab().toImage().pixelColor(35, 27);
    for (const QColor& c : {shownAfter, comparing}) {
        // One level is allowed in each channel, since the two paths round to 8 bits at different
        // steps.
        EXPECT_LE(std::abs(c.red() - shownBefore.red()), 1);
        EXPECT_LE(std::abs(c.green() - shownBefore.green()), 1);
        EXPECT_LE(std::abs(c.blue() - shownBefore.blue()), 1);
    }
}

TEST_F(ColourWindowTest, TheSettingConvertsOnOpeningAndAnSrgbPictureIsNotMarked) {
    TColourSettings settings;
    settings.ConvertOnOpen = true;
    // The settings must be in place before the file is opened, as the conversion is part of
    // opening.
    window->SetColourSettings(settings);
    const std::string file = AdobeJpeg();
    ASSERT_TRUE(window->FileCommands().OpenImageFile(file)) << dialogs->OnlyMessage();
    TfrmMDIChild* child = window->ActiveImageWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->Document().ColorProfile().empty());
    // The dash is what sets the profile's name off in the title, so its absence means that no
    // colour space is named there.
    EXPECT_FALSE(child->windowTitle().contains("\u2013"));
    // The expected picture is made without the frame: the same file is loaded raw and converted
    // directly. Both paths start from the same decoded JPEG, so the pixels must agree exactly,
    // with no tolerance.
    std::unique_ptr<TDIBImage> raw;
    ASSERT_TRUE(LoadImageFile(file, raw));
    ASSERT_TRUE(ConvertImageToSrgb(*raw, adobe));
    EXPECT_TRUE(SamePixels(child->Image(), *raw));
    // The setting is kept beside the configuration.
    EXPECT_TRUE(LoadColourSettings(File("Tintwise.ini")).ConvertOnOpen);
}

TEST_F(ColourWindowTest, ACollectionTargetIsTakenIntoThePicturesSpace) {
    SetScreenProfile({});
    ASSERT_TRUE(window->FileCommands().OpenImageFile(AdobeJpeg())) << dialogs->OnlyMessage();
    TfrmMDIChild* child = window->ActiveImageWindow();
    ASSERT_NE(child, nullptr);
    // The target is pure green in sRGB terms, while the open picture holds Adobe RGB values.
    window->Config.RefColorR = 0, window->Config.RefColorG = 255, window->Config.RefColorB = 0;
    window->SelectTool(tkColorRegion);
    QWidget* target = child->viewport();
    // Follows Qt's rules for mouse events: a move names no button as the one that changed, and a
    // release no longer lists the button among those held.
    auto send = [&](QEvent::Type type, QPoint p) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseMove, {3, 3});
    send(QEvent::MouseButtonPress, {3, 3});
    send(QEvent::MouseMove, {10, 10});
    // The drag is sent in two moves before the release, so the tool sees a region grow from (3, 3)
    // to (20, 15) as it would under a real hand.
    send(QEvent::MouseMove, {20, 15});
    send(QEvent::MouseButtonRelease, {20, 15});
    TRefRegion* region = child->Document().Regions.Items(0);
    ASSERT_NE(region, nullptr);
    // sRGB's pure green in Adobe RGB values, as Little CMS gives it.
    const std::array<uint8_t, 3> expected = SrgbToProfile(adobe, {0, 255, 0});
    EXPECT_EQ(region->Color, MakeColorRef(expected[0], expected[1], expected[2]));
    // Green of sRGB has some red in Adobe RGB. If this value were 0, an unconverted target could
    // have passed the comparison above.
    EXPECT_NE(expected[0], 0);
}

} // namespace
