// The table of image file types: extensions, the dialogs' filters and the messages built from it.
#include "image/ImageFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ImageFiles, ExtensionsInAnyCaseChooseTheFormat) {
    struct Case {
        const char* name;
        TImageFormat format;
    };
    // Only the extension of the last path component counts: dir.jpg/x has its dot in the folder
    // name, and e.jpg.txt ends in .txt, so neither is a JPEG.
    for (const Case& c : {Case{"a.bmp", TImageFormat::Bmp},
                          {"a.DIB", TImageFormat::Bmp},
                          {"/x/b.jpg", TImageFormat::Jpeg},
                          {"b.JPEG", TImageFormat::Jpeg},
                          {"b.Jpe", TImageFormat::Jpeg},
                          {"c.tif", TImageFormat::Tiff},
                          {"c.TIFF", TImageFormat::Tiff},
                          {"d.png", TImageFormat::Unknown},
                          {"noext", TImageFormat::Unknown},
                          {"dir.jpg/x", TImageFormat::Unknown},
                          {"e.jpg.txt", TImageFormat::Unknown}})
        EXPECT_EQ(FormatOfFileName(c.name), c.format) << c.name;
}

TEST(ImageFiles, FiltersSeparatePatternsWithBlanks) {
    const std::vector<std::string> filters = ImageFileFilters(false);
    // An assertion that stops the test, because the lines below index the four entries.
    ASSERT_EQ(filters.size(), 4u);
    // The combined entry comes first and lists the patterns in the order of the single formats
    // after it.
    EXPECT_EQ(filters[0], "All formats (*.bmp *.dib *.jpg *.jpeg *.jpe *.tif *.tiff)");
    EXPECT_EQ(filters[1], "Bitmaps (*.bmp *.dib)");
    EXPECT_EQ(filters[2], "JPEG (*.jpg *.jpeg *.jpe)");
    EXPECT_EQ(filters[3], "TIFF (*.tif *.tiff)");
    for (const std::string& filter : filters)
        EXPECT_EQ(filter.find(';'), std::string::npos) << filter;
}

TEST(ImageFiles, UnknownExtensionsAreNamedNeverSilent) {
    TempFolder folder;
    const std::string png = folder.File("photo.png");
    // The file exists and can be read, so the refusal can only be due to its extension.
    std::ofstream(png) << "not for us";
    ScriptedDialogs dialogs;
    std::unique_ptr<TDIBImage> image;
    EXPECT_FALSE(LoadImageFile(png, image));
    EXPECT_EQ(dialogs.OnlyMessage(),
              "Cannot open " + png +
                  ": the extension .png is not an image type the program reads. It opens BMP "
                  "(.bmp, .dib), JPEG (.jpg, .jpeg, .jpe) and TIFF (.tif, .tiff) files.");

    // Emptied so that OnlyMessage below sees the message of the save alone.
    dialogs.messages.clear();
    TBitmapInfoHeader header;
    header.biWidth = header.biHeight = 2;
    TDIBImage picture;
    // A valid picture, which leaves the missing extension as the reason for the refusal.
    ASSERT_TRUE(picture.Allocate(header));
    TProgramConfiguration config{};
    EXPECT_FALSE(SaveImageFileAs(folder.File("photo"), picture, config));
    EXPECT_EQ(dialogs.OnlyMessage(),
              "Cannot save " + folder.File("photo") +
                  ": a name without an extension is not an image type the program writes. It "
                  "saves BMP (.bmp, .dib), JPEG (.jpg, .jpeg, .jpe) and TIFF (.tif, .tiff) files; "
                  "please add one of these extensions to the name.");
    // The one name is photo.png, written above by the test itself.
    EXPECT_EQ(folder.Names().size(), 1u); // nothing was written
}

TEST(ImageFiles, UnreadableFilesSayWhyInTheSameWordsForEveryFormat) {
    // Permission bits do not stop root from reading, so the expected failure would not happen.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    for (const char* name : {"locked.bmp", "locked.jpg", "locked.tiff"}) {
        const std::string file = folder.File(name);
        std::ofstream(file) << "secret";
        // Mode 0 takes the read permission from the owner too. It is set after the contents are
        // written, as the file could not be opened for writing afterwards.
        chmod(file.c_str(), 0);
        // A new recorder for each file, so that each format has to give exactly one message of its
        // own.
        ScriptedDialogs dialogs;
        std::unique_ptr<TDIBImage> image;
        EXPECT_FALSE(LoadImageFile(file, image)) << name;
        EXPECT_EQ(dialogs.OnlyMessage(), "Cannot read the file " + file + ": permission denied.");
    }
}

} // namespace
