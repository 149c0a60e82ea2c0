#pragma once
#include "app/ui/MainWindow.h"
#include "image/DIBImage.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// A 24-bit picture of the size, its pixels for the caller to fill.
inline std::unique_ptr<TDIBImage> BlankImage(int width, int height) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    return image;
}

// A picture of the size whose bytes count up in sevens from seed, so that any two differ.
inline std::unique_ptr<TDIBImage> MakeImage(int width, int height, uint8_t seed = 0) {
    auto image = BlankImage(width, height);
    for (int64_t i = 0; i < image->ImageSize(); ++i)
        image->Bits[i] = uint8_t(i * 7 + seed);
    return image;
}

// The two pictures have the same size and the same pixels (row padding aside).
inline bool SamePixels(const TDIBImage& a, const TDIBImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.TopRow(y), b.TopRow(y), size_t(a.Width()) * 3) != 0) return false;
    return true;
}

// The frame as a user meets it: its configuration file in a temporary folder, shown offscreen
// at a usual size (unless a test turns that off in its constructor), and every question it asks
// answered from a script. It goes without asking to save.
class FrameFixture : public testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<TfrmMDIParent> window;
    std::unique_ptr<ScriptedDialogs> dialogs;
    bool show = true;
    QSize size{1000, 800};

    void SetUp() override {
        window = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
        if (show) {
            window->resize(size);
            window->show();
            QApplication::processEvents();
        }
        dialogs = std::make_unique<ScriptedDialogs>(); // after the frame, so it answers
    }
    void TearDown() override {
        window->Config.PromptToSave = 0;
        dialogs.reset();
        window.reset();
    }
    std::string File(const std::string& name) const { return folder.File(name); }
};
