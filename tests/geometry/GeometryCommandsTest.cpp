// The geometry commands through the main window's menu, tool bar and Start button.
#include "geometry/ui/GeometryCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Progress.h"
#include "geometry/Geometry.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Answers every progress update with "stop", and remembers the runs it saw.
class CancellingSink : public ProgressSink {
  public:
    // SetProgressSink hands back the sink it replaces, and the destructor reinstalls that one.
    // Nested sinks must therefore be destroyed in reverse order of creation.
    CancellingSink() : previous_(SetProgressSink(this)) {}
    ~CancellingSink() override { SetProgressSink(previous_); }
    void Begin(const std::string& caption, bool cancellable) override {
        captions.push_back(caption);
        this->cancellable.push_back(cancellable);
    }
    bool Step(float) override { return false; }
    void End() override {}
    std::vector<std::string> captions;
    std::vector<bool> cancellable;

  private:
    ProgressSink* previous_;
};

std::unique_ptr<TDIBImage> Picture(int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    // About 300 and 200 dots per inch. The two differ so that a quarter turn, which has to
    // exchange them, can be told from one that forgets to.
    h.biXPelsPerMeter = 11811;
    h.biYPelsPerMeter = 7874;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    // A row of 30 pixels takes 90 bytes and is padded to 92. The padding is cleared because the
    // tests compare whole buffers.
    std::memset(image->Bits, 0, size_t(image->ImageSize()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->TopRow(y) + 3 * x;
            // At 30 x 20 blue reaches 203, green 95, and red runs from 181 to 229, so nothing
            // wraps. Blue and red differ in every pixel, so a conversion to gray always changes
            // the picture.
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t(200 + x - y);
        }
    // These values let the tests see what a command carries over: turns and gray keep the mark and
    // the points, a cut keeps the points but clears the mark.
    image->Corrected = true;
    image->WhitePoint = {240, 230, 220};
    image->BlackPoint = {3, 4, 5};
    return image;
}

// Runs `act` on the modal dialog as soon as it shows.
void OnDialog(std::function<void(QWidget&)> act) {
    // A modal dialog blocks the call that opens it, so this must be set up before the command is
    // triggered; the timer then fires in the dialog's own event loop. The function is captured by
    // value because OnDialog has returned by that time.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

void Press(QWidget& dialog, const char* button) {
    auto* b = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Runs a real main window holding one saved 30 x 20 picture, and reaches the commands by object
// name through its actions and buttons, as a user would. ScriptedDialogs collects the program's
// messages, so a test can also demand that there were none. The member window is the usual source
// of a command; it is not deleted here, as it goes with the frame.
class GeometryCommandsTest : public testing::Test {
  public:
    TempFolder folder;
    std::unique_ptr<TfrmMDIParent> frame;
    std::unique_ptr<ScriptedDialogs> dialogs;
    TfrmMDIChild* window = nullptr;

    void SetUp() override {
        frame = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
        frame->Config.PromptToSave = 0;
        frame->Config.ProgressDelay = 59;
        dialogs = std::make_unique<ScriptedDialogs>();
        window = frame->OpenImageWindow(Picture(30, 20), "photo.bmp");
        // Starting from a saved document, a later Saved() of false can only come from the command
        // under test.
        window->Document().MarkSaved();
    }
    void TearDown() override {
        // Taken down in the reverse of the order in SetUp.
        dialogs.reset();
        frame.reset();
    }
    void Trigger(const char* name) {
        auto* action = frame->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        // Triggering a disabled action does nothing in Qt, so without this check a test expecting
        // no change would pass although the command never ran. Click does the same for buttons.
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    void Click(const char* name) {
        auto* button = frame->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    int Windows() const { return int(frame->ImageWindows().size()); }
    TDIBImage& Active() const { return frame->ActiveImageWindow()->Image(); }
};

TEST_F(GeometryCommandsTest, RotateAndResizeIntoANewWindowOrInPlace) {
    struct Case {
        const char* action;
        int width, height;
    };
    for (bool newWindow : {true, false})
        for (const Case& c :
             {Case{"mnRotate90", 20, 30}, {"mnRotate180", 30, 20}, {"mnRotate270", 20, 30}}) {
            SCOPED_TRACE(std::string(c.action) + (newWindow ? " new window" : " in place"));
            frame->Config.CreateNewWindow = newWindow;
            // Each case starts from a fresh window, because a quarter turn in place leaves the
            // previous one at 20 x 30. The windows are counted only after this one is open.
            window = frame->OpenImageWindow(Picture(30, 20), "photo.bmp");
            window->Document().MarkSaved();
            const int before = Windows();
            Trigger(c.action);
            EXPECT_TRUE(dialogs->messages.empty());
            EXPECT_EQ(Windows(), before + (newWindow ? 1 : 0));
            TDIBImage& result = Active();
            EXPECT_EQ(result.Width(), c.width);
            EXPECT_EQ(result.Height(), c.height);
            EXPECT_TRUE(result.Corrected);
            // The source's points, in place too.
            EXPECT_EQ(result.WhitePoint, (TPixelColor{240, 230, 220}));
            EXPECT_EQ(result.BlackPoint, (TPixelColor{3, 4, 5}));
            if (newWindow) {
                EXPECT_EQ(window->Image().Width(), 30); // the source is unchanged
                EXPECT_NE(frame->ActiveImageWindow(), window);
            } else {
                EXPECT_EQ(frame->ActiveImageWindow(), window);
                EXPECT_FALSE(window->Document().Saved());
                // A search from the end limited to position 0 can match only at the very start, so
                // this asks whether the name begins with "New ".
                EXPECT_EQ(window->Document().FileName.rfind("New ", 0), 0u)
                    << window->Document().FileName;
            }
        }

    frame->Config.CreateNewWindow = 0;
    OnDialog([](QWidget& dialog) {
        // Only the width is typed; the height has to follow from the proportions.
        dialog.findChild<QLineEdit*>("edtWidth")->setText("15");
        Press(dialog, "btOK");
    });
    const int before = Windows();
    Trigger("mnImageResize");
    EXPECT_EQ(Windows(), before);
    EXPECT_EQ(Active().Width(), 15);
    // The window holds the 20 x 30 image of the last turn: with "Proportions" on (the default)
    // the height is round(15 / (20 / 30)) = round(22.5) = 22, halves to even.
    EXPECT_EQ(Active().Height(), 22);
    // The last turn in place was by 270 degrees and exchanged the resolutions, so the horizontal
    // one is now the 7874 that Picture set as vertical. Resizing must not alter it.
    EXPECT_EQ(Active().Header->biXPelsPerMeter, 7874);
    EXPECT_EQ(Active().WhitePoint, (TPixelColor{240, 230, 220}));

    OnDialog([](QWidget& dialog) { Press(dialog, "btCancel"); });
    Trigger("mnImageResize");
    EXPECT_EQ(Active().Width(), 15);
}

TEST_F(GeometryCommandsTest, CancelLeavesEverythingAsItWas) {
    frame->Config.CreateNewWindow = 1;
    CancellingSink sink;
    // The sink answers the first step of each run with a stop. The three captions below prove that
    // all three commands really began and did not just fail to run.
    Trigger("mnRotate90");
    Trigger("mnConvertToGray");
    window->Document().CutRect = {1, 1, 11, 6};
    frame->SelectTool(tkCutFragment);
    Click("btStart");
    EXPECT_EQ(sink.captions, (std::vector<std::string>{"Rotating image", "Converting image to gray",
                                                       "Cutting fragment"}));
    EXPECT_EQ(sink.cancellable, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Windows(), 1);
    EXPECT_TRUE(dialogs->messages.empty());
    auto original = Picture(30, 20);
    // The comparison is with a newly made picture, not with a copy of the window's own.
    EXPECT_EQ(std::memcmp(window->Image().Bits, original->Bits, size_t(original->ImageSize())), 0);
    EXPECT_EQ(window->Document().CutRect, (TRect{1, 1, 11, 6}));
    EXPECT_TRUE(window->Document().Saved());
    EXPECT_EQ(frame->CurrentTool(), tkCutFragment); // a cancelled cut keeps its tool

    // In place the gray conversion cannot be cancelled, so it finishes.
    frame->Config.CreateNewWindow = 0;
    Trigger("mnConvertToGray");
    // The sink still answers "stop", but this run is announced as one that cannot be cancelled.
    EXPECT_FALSE(sink.cancellable.back());
}

TEST_F(GeometryCommandsTest, CutWithStartAndTheCutTool) {
    // Start with nothing to cut says so and gives back the tool the user had before.
    frame->SelectTool(tkRefWhite);
    frame->SelectTool(tkCutFragment);
    frame->Config.CreateNewWindow = 1;
    Click("btStart");
    EXPECT_EQ(dialogs->OnlyMessage(), "No cut rectangle selected");
    EXPECT_EQ(dialogs->messages[0].kind, "Warning");
    EXPECT_EQ(Windows(), 1);
    EXPECT_EQ(frame->CurrentTool(), tkRefWhite);

    dialogs->messages.clear();
    frame->SelectTool(tkNone);
    frame->SelectTool(tkCutFragment);
    window->Document().CutRect = {2, 3, 12, 8};
    Click("btStart");
    EXPECT_EQ(frame->CurrentTool(), tkNone); // the cut is done: the next Start corrects
    EXPECT_TRUE(dialogs->messages.empty());
    ASSERT_EQ(Windows(), 2);
    EXPECT_EQ(Active().Width(), 10);
    EXPECT_EQ(Active().Height(), 5);
    EXPECT_FALSE(Active().Corrected);
    EXPECT_EQ(Active().WhitePoint, (TPixelColor{240, 230, 220}));
    // The rectangle starts at column 2 and row 3, hence row 3 of the source plus 6 bytes; its 10
    // columns make 30 bytes.
    EXPECT_EQ(std::memcmp(Active().TopRow(0), window->Image().TopRow(3) + 6, 30), 0);
    // A finished cut clears the rectangle in the source document, whereas a cancelled one keeps
    // it.
    EXPECT_TRUE(IsEmptyRect(window->Document().CutRect));

    // In place; Start with another tool does not cut.
    frame->Config.CreateNewWindow = 0;
    // The active window is now the 10 x 5 cut, not the source, and the next cut is made in it.
    frame->ActiveImageWindow()->Document().CutRect = {0, 0, 4, 2};
    frame->SelectTool(tkNone);
    Click("btStart");
    // The width is still 10 although a cut rectangle is set: Start with no tool chosen left it
    // alone.
    EXPECT_EQ(Active().Width(), 10);
    frame->SelectTool(tkCutFragment);
    Click("btStart");
    EXPECT_EQ(Windows(), 2);
    EXPECT_EQ(Active().Width(), 4);
    EXPECT_EQ(Active().Height(), 2);
    EXPECT_FALSE(Active().Corrected);
}

TEST_F(GeometryCommandsTest, GrayIntoANewWindowOrInPlace) {
    frame->Config.CreateNewWindow = 1;
    Trigger("mnConvertToGray");
    ASSERT_EQ(Windows(), 2);
    // The pixel at column 5, row 4 holds blue 35, green 20 and red 201. Weighted 11, 59 and 30 in
    // a hundred, that makes 75.95.
    const uint8_t* p = Active().TopRow(4) + 3 * 5;
    const uint8_t* s = window->Image().TopRow(4) + 3 * 5;
    // Pixels are stored blue first while GrayOf takes red first, hence the reversed indices.
    EXPECT_EQ(p[0], GrayOf(s[2], s[1], s[0]));
    EXPECT_EQ(p[1], p[0]);
    EXPECT_EQ(p[2], p[0]);
    EXPECT_TRUE(Active().Corrected);
    EXPECT_NE(s[0], s[2]); // the source stays in colour

    frame->Config.CreateNewWindow = 0;
    // This window already holds the gray picture. Converting it once more must still count as a
    // change and mark the document unsaved.
    window = frame->ActiveImageWindow();
    window->Document().MarkSaved();
    Trigger("mnConvertToGray");
    EXPECT_EQ(Windows(), 2);
    EXPECT_FALSE(window->Document().Saved());
    EXPECT_TRUE(window->Image().Corrected);
    EXPECT_EQ(window->Image().WhitePoint, (TPixelColor{240, 230, 220}));
}

TEST_F(GeometryCommandsTest, ResolutionAndInformation) {
    OnDialog([](QWidget& dialog) {
        dialog.findChild<QRadioButton*>("rbUser")->click();
        dialog.findChild<QLineEdit*>("edtHorizontal")->setText("72");
        dialog.findChild<QLineEdit*>("edtVertical")->setText("150");
        Press(dialog, "btOK");
    });
    // Copied, since the command changes the window's own header.
    const TBitmapInfoHeader before = *window->Image().Header;
    Trigger("mnResolution");
    // 72 and 150 dots per inch divided by 0.0254 metres are 2834.6 and 5905.5, rounded to the
    // nearest. Two different values show that the axes are not mixed up.
    EXPECT_EQ(window->Image().Header->biXPelsPerMeter, 2835);
    EXPECT_EQ(window->Image().Header->biYPelsPerMeter, 5906);
    // Only the header changed, but that is still a change that would be lost on closing.
    EXPECT_FALSE(window->Document().Saved());
    Trigger("mnUndo");
    EXPECT_EQ(window->Image().Header->biXPelsPerMeter, before.biXPelsPerMeter);
    EXPECT_TRUE(window->Document().Saved());
    // The choice of source is kept in the configuration, outside the document's history, so Undo
    // does not take it back.
    EXPECT_EQ(frame->Config.ResolutionSource, 2);
    EXPECT_EQ(Windows(), 1);

    QString fullSize;
    // The label is read while the dialog is open, as the dialog runs inside the Click below. The
    // variable captured by reference is therefore still alive.
    OnDialog([&fullSize](QWidget& dialog) {
        fullSize = dialog.findChild<QLabel*>("lbFullSize")->text();
        Press(dialog, "btOK");
    });
    Click("tbInformation");
    // The sum is 1880 bytes, with rows of 90 bytes padded to 92.
    EXPECT_EQ(fullSize, "2 K"); // 40 + 92 x 20 bytes
}

TEST_F(GeometryCommandsTest, NothingWithoutAnImageWindow) {
    frame->CloseAllImages();
    ASSERT_EQ(Windows(), 0);
    for (const char* name : {"mnRotate90", "mnImageResize", "mnConvertToGray", "mnResolution"})
        EXPECT_FALSE(frame->findChild<QAction*>(name)->isEnabled()) << name;
    // The disabled actions would keep the calls away, so the commands are called directly here.
    // That reaches their own handling of a missing window.
    auto* commands =
        static_cast<TGeometryCommands*>(frame->findChild<QObject*>("GeometryCommands"));
    ASSERT_NE(commands, nullptr);
    commands->RotateCommand(0);
    commands->mnImageResizeClick();
    commands->CutFragmentCommand();
    commands->mnConvertToGrayClick();
    commands->mnResolutionClick();
    commands->tbInformationClick();
    EXPECT_EQ(Windows(), 0);
    EXPECT_TRUE(dialogs->messages.empty());
}

} // namespace

namespace {
// The whole state Undo must give back: size, header, pixel bytes and the window's name.
struct Pixels {
    TBitmapInfoHeader header;
    std::vector<uint8_t> bytes;
    std::string name;
    bool operator==(const Pixels& o) const {
        // Comparing the header bytes takes in the resolution fields, so an Undo that restored the
        // pixels but not the resolution would be noticed.
        return std::memcmp(&header, &o.header, sizeof header) == 0 && bytes == o.bytes &&
               name == o.name;
    }
};
Pixels PixelsOf(TfrmMDIChild& w) {
    const TDIBImage& image = w.Image();
    // Header, pixels and name are copied, so the snapshot stays valid when the command replaces
    // the image.
    return {*image.Header, {image.Bits, image.Bits + image.ImageSize()}, w.Document().FileName};
}
} // namespace

TEST_F(GeometryCommandsTest, EveryChangeInPlaceIsUndoneBitForBitAndRedone) {
    struct Case {
        const char* step;
        // The steps receive the fixture as an argument because the lambdas in the table capture
        // nothing.
        std::function<void(GeometryCommandsTest&)> run;
    };
    const Case cases[] = {
        {"Rotate 90°", [](GeometryCommandsTest& t) { t.Trigger("mnRotate90"); }},
        {"Rotate 180°", [](GeometryCommandsTest& t) { t.Trigger("mnRotate180"); }},
        {"Rotate 270°", [](GeometryCommandsTest& t) { t.Trigger("mnRotate270"); }},
        {"Resize",
         [](GeometryCommandsTest& t) {
             OnDialog([](QWidget& dialog) {
                 dialog.findChild<QLineEdit*>("edtWidth")->setText("17");
                 Press(dialog, "btOK");
             });
             t.Trigger("mnImageResize");
         }},
        {"Convert to Grayscale", [](GeometryCommandsTest& t) { t.Trigger("mnConvertToGray"); }},
        {"Cut fragment",
         [](GeometryCommandsTest& t) {
             t.window->Document().CutRect = {2, 3, 12, 9};
             // Called directly, without choosing the cut tool or pressing Start.
             t.frame->GeometryCommands().CutFragmentCommand();
         }},
    };
    frame->Config.CreateNewWindow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A new window for each step, so its history holds just that step and one Undo must leave
        // the action disabled.
        window = frame->OpenImageWindow(Picture(30, 20), "photo.bmp");
        window->Document().MarkSaved();
        const Pixels before = PixelsOf(*window);
        c.run(*this);
        ASSERT_EQ(frame->ActiveImageWindow(), window);
        const Pixels after = PixelsOf(*window);
        // Without a real difference the comparison after Undo would prove nothing.
        ASSERT_FALSE(after == before);
        EXPECT_TRUE(window->isWindowModified());
        auto* undo = frame->findChild<QAction*>("mnUndo");
        EXPECT_EQ(undo->text().toStdString(), std::string("&Undo ") + c.step);

        Trigger("mnUndo");
        EXPECT_TRUE(PixelsOf(*window) == before);
        // Undoing back to the state that was marked saved makes the document count as saved again,
        // and the window loses its modified mark. Redo leads away from that state, so the document
        // is unsaved once more.
        EXPECT_TRUE(window->Document().Saved());
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_FALSE(undo->isEnabled());
        Trigger("mnRedo");
        EXPECT_TRUE(PixelsOf(*window) == after);
        EXPECT_FALSE(window->Document().Saved());
    }
}
