// "&Acquire..." against SANE's test device: every page opens in a "New %d" window of its own.
#include "app/Scanner.h"
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/Progress.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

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

TEST(Acquire, EveryPageOpensItsOwnWindow) {
    TempFolder folder;
    // SANE reads its configuration folder once per process: this test is the only one here.
    const std::filesystem::path sane = std::filesystem::path(TestDataDir()) / "sane";
    std::filesystem::copy_file(sane / "test.conf", folder.File("test.conf"));
    std::ofstream(folder.File("dll.conf")) << "test\n";
    std::ofstream(folder.File("test.conf"), std::ios::app) << "mode Color\ndepth 8\n";
    setenv("SANE_CONFIG_DIR", folder.Path().c_str(), 1);

    TfrmMDIParent window(folder.File("Tintwise.cfg"));
    window.Config.PromptToSave = 0;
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

} // namespace
