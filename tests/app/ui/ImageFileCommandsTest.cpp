// Opening and saving JPEG and TIFF files through the file commands, with files made by real tools.
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Progress.h"
#include "image/TiffBinding.h"
#include "support/FrameFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Runs ImageMagick's convert; fails the test when it is missing or fails.
void Convert(const std::string& arguments) {
    // The output is thrown away, so the command itself is printed on failure. The arguments reach
    // the shell as they stand, and any quoting is up to the caller.
    const std::string command = "convert " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Answers every progress update with "stop".
class CancellingSink : public ProgressSink {
  public:
    // Installs itself and keeps the sink it replaces, which the destructor puts back. Such objects
    // must therefore end in the reverse order of their creation.
    CancellingSink() : previous_(SetProgressSink(this)) {}
    ~CancellingSink() override { SetProgressSink(previous_); }
    void Begin(const std::string&, bool) override {}
    // False is the answer that asks the running operation to stop.
    bool Step(float) override { return false; }
    void End() override {}

  private:
    ProgressSink* previous_;
};

// Runs the file commands on a main window, with most inputs made by ImageMagick rather than by the
// program's own writers, so that a mistake shared by writer and reader cannot hide.
class ImageFileCommandsTest : public FrameFixture {
  protected:
    // Set in the constructor because the base SetUp runs right after it.
    ImageFileCommandsTest() { show = false; }
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.ProgressDelay = 59;
    }
    // The library path is not part of the fixture and would outlive a test that changed it.
    // Resetting it here also covers a test that an assertion ended early.
    void TearDown() override {
        SetTiffLibraryPath("");
        FrameFixture::TearDown();
    }
};

TEST_F(ImageFileCommandsTest, OpensATiffWithItsResolution) {
    Convert("-size 30x20 gradient:red-blue -depth 8 -type TrueColor -density 300 -units "
            "PixelsPerInch -compress None " +
            File("scan.tif"));
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("scan.tif"))) << dialogs->OnlyMessage();
    TfrmMDIChild* opened = window->ActiveImageWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Image().Width(), 30);
    // 300 pixels per inch divided by 0.0254 metres per inch is 11811.02, stored as the whole
    // number 11811.
    EXPECT_EQ(opened->Image().Header->biXPelsPerMeter, 11811);
    EXPECT_EQ(opened->Image().Header->biYPelsPerMeter, 11811);
    // The top row is red, the bottom row blue.
    EXPECT_GT(opened->Image().TopRow(0)[2], 240);
    // Pixels are stored as blue, green, red, so index 0 is blue here and index 2 was red above.
    // Row 19 is the last of 20.
    EXPECT_GT(opened->Image().TopRow(19)[0], 240);
}

TEST_F(ImageFileCommandsTest, TiffsOurLibraryRefusesOpenThroughLibtiff) {
    // Kinds the library refuses open as 24-bit images; 16-bit samples leave a note in the status
    // bar. Their pixels are compared with Pillow's and ImageMagick's in OpenInteropTest.
    struct Case {
        const char* name;
        const char* options;
        // True where the status bar must name the file, which here is only the 16-bit one.
        bool note;
    };
    for (const Case& c : {Case{"palette.tif", "-type Palette -depth 8 -compress None", false},
                          Case{"cmyk.tif", "-colorspace CMYK -depth 8 -compress None", false},
                          Case{"lzw.tif", "-type TrueColor -depth 8 -compress LZW", false},
                          Case{"deep.tif", "-type TrueColor -depth 16 -compress Zip", true}}) {
        Convert(std::string("-size 16x8 gradient:red-blue ") + c.options + " " + File(c.name));
        // A note left by an earlier file must not count for this one.
        window->statusBar()->clearMessage();
        ASSERT_TRUE(window->FileCommands().OpenImageFile(File(c.name)))
            << c.name << ": " << dialogs->OnlyMessage();
        EXPECT_TRUE(dialogs->messages.empty()) << c.name;
        EXPECT_EQ(window->ActiveImageWindow()->Image().Width(), 16) << c.name;
        EXPECT_EQ(window->statusBar()->currentMessage().contains("deep.tif"), c.note) << c.name;
    }
    // A file libtiff cannot read either: one message with its name and the reason.
    std::vector<uint8_t> lzw = ReadWholeFile(File("lzw.tif"));
    // Keeps the first third of the LZW file made in the loop, so the start is real TIFF data and
    // the rest is missing.
    lzw.resize(lzw.size() / 3);
    WriteWholeFile(File("cut.tif"), lzw);
    EXPECT_FALSE(window->FileCommands().OpenImageFile(File("cut.tif")));
    EXPECT_EQ(dialogs->OnlyMessage().rfind(
                  "The file " + File("cut.tif") + " is damaged or is not a TIFF file: ", 0),
              0u)
        << dialogs->OnlyMessage();
    // Four windows from the loop; the cut file added none.
    EXPECT_EQ(window->ImageWindows().size(), 4);
}

TEST_F(ImageFileCommandsTest, CancelledTiffReadOpensNothingAndSaysNothing) {
    Convert("-size 40x40 xc:green -depth 8 -type TrueColor -compress None " + File("green.tif"));
    // Created after the file is made and alive to the end of the test, so the read below is told
    // to stop at its first progress step.
    CancellingSink cancel;
    EXPECT_FALSE(window->FileCommands().OpenImageFile(File("green.tif")));
    // Stopping was the user's choice, so it is not reported as an error.
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(window->ImageWindows().isEmpty());
}

TEST_F(ImageFileCommandsTest, TiffAndJpegRoundTripsThroughTheCommands) {
    Convert("-size 24x16 gradient:yellow-navy -depth 8 -type TrueColor " + File("source.bmp"));
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("source.bmp")));
    TfrmMDIChild* source = window->ActiveImageWindow();

    // Saving over an existing file keeps its permissions.
    std::ofstream(File("copy.tif")) << "old";
    // Only the owner may read and write, which is narrower than what a new file usually gets, so a
    // save that replaces the file without carrying the permissions over shows up.
    std::filesystem::permissions(File("copy.tif"), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
    ASSERT_TRUE(window->FileCommands().SaveImageFile(source, File("copy.tif")));
    EXPECT_EQ(std::filesystem::status(File("copy.tif")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("copy.tif")));
    TfrmMDIChild* tiff = window->ActiveImageWindow();
    // TIFF keeps the pixels exactly, so all 16 rows are compared over their 24 * 3 = 72 bytes.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(std::memcmp(tiff->Image().TopRow(y), source->Image().TopRow(y), 24 * 3), 0);

    // JPEG asks for the quality and keeps the answer; an upper-case extension is still JPEG.
    dialogs->jpegQualityAnswers = {90};
    ASSERT_TRUE(window->FileCommands().SaveImageFile(source, File("COPY.JPG")));
    EXPECT_EQ(window->Config.JpegQuality, 90);
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("COPY.JPG")));
    // JPEG changes pixel values, so only the size is compared.
    EXPECT_EQ(window->ActiveImageWindow()->Image().Height(), 16);
}

TEST_F(ImageFileCommandsTest, CancelledTiffSaveKeepsTheOldFile) {
    Convert("-size 24x16 xc:white " + File("white.bmp"));
    ASSERT_TRUE(window->FileCommands().OpenImageFile(File("white.bmp")));
    TfrmMDIChild* image = window->ActiveImageWindow();
    ASSERT_TRUE(window->FileCommands().SaveImageFile(image, File("kept.tif")));
    const auto before = std::filesystem::file_size(File("kept.tif"));
    {
        // The block ends the sink before the checks, so the earlier sink is back by then.
        CancellingSink cancel;
        EXPECT_FALSE(window->FileCommands().SaveImageFile(image, File("kept.tif")));
    }
    EXPECT_TRUE(dialogs->messages.empty());
    // A write that stopped halfway into the old file would show in its size.
    EXPECT_EQ(std::filesystem::file_size(File("kept.tif")), before);
    // white.bmp, kept.tif and the recent files' list beside the configuration: no temporary file
    // is left.
    EXPECT_EQ(folder.Names().size(), 3u);
}

TEST_F(ImageFileCommandsTest, MissingTiffLibrary) {
    Convert("-size 8x8 xc:red -depth 8 -type TrueColor -compress None " + File("red.tif"));
    Convert("-size 8x8 xc:red " + File("red.bmp"));
    // Both pictures are made before this point; from here on the library cannot be loaded, as its
    // folder does not exist.
    SetTiffLibraryPath(File("absent/libtintwise-tiff.so"));
    EXPECT_FALSE(window->FileCommands().OpenImageFile(File("red.tif")));
    // The message gives the library's file name without the folder.
    EXPECT_EQ(dialogs->OnlyMessage(), "Error of loading libtintwise-tiff.so.");
    // BMP keeps working.
    EXPECT_TRUE(window->FileCommands().OpenImageFile(File("red.bmp")));
}

} // namespace
