#pragma once
#include "app/ui/MainWindow.h"
#include "image/DIBImage.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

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
