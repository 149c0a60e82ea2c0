// The Select Source dialog over SANE's frontend-tester devices.
#include "scan/ui/SelectSourceDialog.h"
#include "support/ScriptedDialogs.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

int argc = 1;
char arg0[] = "scanner_ui_tests";
char* argv[] = {arg0, nullptr};

// Answers the dialog the command is about to show.
// Answers the dialog once it shows; the command lists the devices on a worker thread first, so
// the dialog may come a little later. Gives up after a while when none comes.
void AnswerDialogSoon(bool accept) {
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, accept] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TSelectSourceDialog*>(w); d && d->isVisible()) {
                accept ? d->accept() : d->reject();
                timer->deleteLater();
                return;
            }
        if (++*tries > 500) timer->deleteLater();
    });
    timer->start(10);
}

TEST(SelectSourceDialog, ChoosesDeviceAndDocumentSourceAndKeepsThem) {
    QApplication app(argc, argv);
    // SANE keeps the configuration folder of its first use, so this one folder serves throughout.
    namespace fs = std::filesystem;
    fs::path source = fs::path(TestDataDir()) / "sane";
    fs::path folder = fs::temp_directory_path() / ("tintwise-sane-ui-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const char* file : {"dll.conf", "test.conf"})
        fs::copy_file(source / file, folder / file, fs::copy_options::overwrite_existing);
    setenv("SANE_CONFIG_DIR", folder.c_str(), 1);

    std::vector<TScanDevice> devices;
    ASSERT_EQ(ListScanDevices(devices), TScanListResult::slOk);
    ASSERT_EQ(devices.size(), 2u);

    // A remembered choice comes back preselected, with its source.
    TSelectSourceDialog dialog(devices, {"test:1", "Automatic Document Feeder"});
    auto* list = dialog.findChild<QListWidget*>("lstDevices");
    auto* sources = dialog.findChild<QComboBox*>("cmbSource");
    ASSERT_TRUE(list && sources);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(sources->currentText(), "Automatic Document Feeder");
    EXPECT_EQ(sources->count(), 3); // Default, Flatbed, Automatic Document Feeder

    // Another device starts from its own default source.
    list->setCurrentRow(0);
    EXPECT_EQ(sources->currentIndex(), 0);
    EXPECT_EQ(dialog.Choice().Device, "test:0");
    EXPECT_EQ(dialog.Choice().Source, "");
    sources->setCurrentIndex(sources->findText("Flatbed"));
    EXPECT_EQ(dialog.Choice().Source, "Flatbed");

    // The command keeps an accepted choice for the next acquisition.
    SetSelectedScanSource({"test:1", ""});
    AnswerDialogSoon(true);
    EXPECT_TRUE(SelectScanSource(nullptr));
    EXPECT_EQ(SelectedScanSource().Device, "test:1");
    AnswerDialogSoon(false);
    EXPECT_FALSE(SelectScanSource(nullptr));
    EXPECT_EQ(SelectedScanSource().Device, "test:1");

    // Without scanners the command says so and shows no dialog.
    std::ofstream(folder / "dll.conf", std::ios::trunc);
    ScriptedDialogs dialogs;
    AnswerDialogSoon(true); // should there be a dialog after all, the test must not hang
    EXPECT_FALSE(SelectScanSource(nullptr));
    EXPECT_EQ(dialogs.OnlyMessage(), kNoScannerFoundText);
    fs::remove_all(folder);
}

} // namespace
