// "&Acquire..." against SANE's test device: the options shown before the scan and remembered per
// device; every page opens in a "New %d" window of its own.
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Progress.h"
#include "scan/Scanner.h"
#include "scan/ui/AcquireOptionsDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Lets the scan run and stops it when the given page begins.
class StopAtPage : public ProgressSink {
  public:
    explicit StopAtPage(int page)
        : stopCaption_("Scanning page " + std::to_string(page)), previous_(SetProgressSink(this)) {}
    ~StopAtPage() override { SetProgressSink(previous_); }
    void Begin(const std::string& caption, bool) override { stop_ = caption == stopCaption_; }
    bool Step(float) override { return !stop_; }
    void End() override {}

  private:
    std::string stopCaption_;
    bool stop_ = false;
    ProgressSink* previous_;
};

// SANE's test device configured in `folder` (SANE reads its configuration folder once per
// process; each test runs in a process of its own), and the user's configuration folder there.
void UseTestDevice(const TempFolder& folder) {
    const std::filesystem::path sane = std::filesystem::path(TestDataDir()) / "sane";
    std::filesystem::copy_file(sane / "test.conf", folder.File("test.conf"));
    std::ofstream(folder.File("dll.conf")) << "test\n";
    std::ofstream(folder.File("test.conf"), std::ios::app) << "mode Color\ndepth 8\n";
    setenv("SANE_CONFIG_DIR", folder.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
}

TEST(Acquire, EveryPageOpensItsOwnWindow) {
    TempFolder folder;
    UseTestDevice(folder);
    TfrmMDIParent window(folder.File("Tintwise.cfg"));
    window.Config.PromptToSave = 0;
    window.FileCommands().RunAcquireOptions = [](TAcquireOptionsDialog&) { return true; };
    ScriptedDialogs dialogs;
    SetSelectedScanSource({"test:0", "Automatic Document Feeder"});
    {
        StopAtPage stop(3); // two whole pages, then Cancel
        window.FileCommands().mnAcquireClick();
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    QList<TfrmMDIChild*> windows = window.ImageWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->Document().FileName, "New 0");
    EXPECT_EQ(windows[1]->Document().FileName, "New 1");
    EXPECT_GT(windows[1]->Image().Width(), 0);
    EXPECT_FALSE(windows[1]->Document().Saved());
}

TEST(Acquire, OptionsComeFromTheDeviceAndAreRememberedPerDevice) {
    TempFolder folder;
    UseTestDevice(folder);
    TfrmMDIParent window(folder.File("Tintwise.cfg"));
    window.Config.PromptToSave = 0;
    ScriptedDialogs dialogs;
    SetSelectedScanSource({"test:0", "Flatbed"});

    // First time: the device's own values, within what it reports; the user picks gray, 100 dpi
    // and an area of 40 x 30 mm.
    int shown = 0;
    window.FileCommands().RunAcquireOptions = [&](TAcquireOptionsDialog& d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), "Acquire");
        EXPECT_EQ(d.cmbResolution, nullptr); // the test device offers a range, not a list
        EXPECT_TRUE(d.edtResolution && d.cmbMode && d.chbWholeArea && d.edtAreaWidth);
        if (!d.edtResolution || !d.cmbMode || !d.chbWholeArea) return false;
        EXPECT_EQ(d.edtResolution->minimum(), 1);
        EXPECT_EQ(d.edtResolution->maximum(), 1200);
        EXPECT_EQ(d.edtResolution->value(), 50);
        EXPECT_EQ(d.cmbMode->count(), 2);
        EXPECT_EQ(d.cmbMode->currentText(), "Color");
        EXPECT_DOUBLE_EQ(d.edtAreaWidth->maximum(), 200.0);
        d.edtResolution->setValue(100);
        d.cmbMode->setCurrentText("Gray");
        d.chbWholeArea->setChecked(false);
        EXPECT_TRUE(d.edtAreaLeft->isEnabled());
        d.edtAreaLeft->setValue(5);
        d.edtAreaTop->setValue(10);
        d.edtAreaWidth->setValue(40);
        d.edtAreaHeight->setValue(30);
        return true;
    };
    window.FileCommands().mnAcquireClick();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    ASSERT_EQ(shown, 1);
    QList<TfrmMDIChild*> windows = window.ImageWindows();
    ASSERT_EQ(windows.size(), 1);
    // 40 x 30 mm at 100 dpi, in gray.
    const TDIBImage& page = windows[0]->Image();
    EXPECT_EQ(page.Width(), 157);
    EXPECT_EQ(page.Height(), 118);
    const uint8_t* p = page.TopRow(page.Height() / 2) + 3 * (page.Width() / 2);
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);

    // Kept in the user's configuration folder, not in Tintwise.cfg.
    TScanOptions remembered;
    ASSERT_TRUE(
        LoadScanOptions(folder.File("config/Tintwise/ScanOptions.txt"), "test:0", remembered));
    EXPECT_EQ(remembered, (TScanOptions{100, "Gray", false, {5, 10, 45, 40}}));

    // Next time the dialog shows them; Cancel scans nothing. The second device has its own.
    window.FileCommands().RunAcquireOptions = [&](TAcquireOptionsDialog& d) {
        ++shown;
        EXPECT_EQ(d.edtResolution->value(), 100);
        EXPECT_EQ(d.cmbMode->currentText(), "Gray");
        EXPECT_FALSE(d.chbWholeArea->isChecked());
        EXPECT_DOUBLE_EQ(d.edtAreaWidth->value(), 40.0);
        return false;
    };
    window.FileCommands().mnAcquireClick();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(window.ImageWindows().size(), 1);

    SetSelectedScanSource({"test:1", ""});
    window.FileCommands().RunAcquireOptions = [&](TAcquireOptionsDialog& d) {
        ++shown;
        EXPECT_EQ(d.edtResolution->value(), 50);
        EXPECT_EQ(d.cmbMode->currentText(), "Color");
        return false;
    };
    window.FileCommands().mnAcquireClick();
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(Acquire, AMissingScannerIsSaidBeforeAnyDialog) {
    TempFolder folder;
    UseTestDevice(folder);
    TfrmMDIParent window(folder.File("Tintwise.cfg"));
    ScriptedDialogs dialogs;
    SetSelectedScanSource({"nosuch:0", ""});
    bool shown = false;
    window.FileCommands().RunAcquireOptions = [&](TAcquireOptionsDialog&) { return shown = true; };
    window.FileCommands().mnAcquireClick();
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialogs.OnlyMessage(), "The scanner nosuch:0 was not found.");
    EXPECT_TRUE(window.isEnabled()); // the frame comes back after the device was looked for
}

} // namespace
