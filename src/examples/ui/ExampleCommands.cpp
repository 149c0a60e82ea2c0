/*
 * Ties the example feature together: it adds the menu rows and starts and stops recording and
 * playback over one shared command list. The master window, the player dialog and the built-in
 * examples meet in StartPlayback, which sets the user's settings and collection aside, takes those
 * of the example and hands over to delivery_. The callbacks of delivery_ lead back to
 * RestoreUserSettings and PlaybackEnded. Recording is switched through the Recording flag of
 * recorder_, which StartRecording, StopRecording and SuspendRecording set. The event filters of
 * both sides see input once WatchInput has been called.
 */
#include "examples/ui/ExampleCommands.h"

#include "base/ByteStream.h"
#include "base/ProgramFolder.h"
#include "base/UserDialogs.h"
#include "base/ui/CommandTable.h"
#include "correction/ui/CollectionCommands.h"
#include "document/Workspace.h"
#include "examples/ExampleStart.h"
#include "examples/ExampleTitles.h"
#include "examples/MasterRules.h"
#include "examples/ui/ExampleScene.h"
#include "examples/ui/ExampleStage.h"
#include "examples/ui/MasterForm.h"
#include "examples/ui/PlayShowDlg.h"

#include <QApplication>
#include <QMainWindow>

#include <filesystem>
#include <utility>

// A command row names only the fields it uses; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

TExampleCommands::TExampleCommands(TExampleStage& stage, TWorkspace& workspace, QWidget* parent)
    : QObject(parent), stage_(stage), workspace_(workspace), window_(parent),
      delivery_(stage, workspace, list_), recording_(stage, list_, recorder_) {
    setObjectName("ExampleCommands");
    const auto own = [this](const QWidget* widget) { return IsOwnWindow(widget); };
    recording_.IsOwnWindow = own;
    recording_.Injected = [this](unsigned long stamp) { return delivery_.Injected(stamp); };
    recording_.SceneFor = [this](QMdiSubWindow* addressed) { return SceneFor(addressed); };
    // master_ is looked up when the callback runs, not here, so it may be wired before the window
    // is created below.
    recording_.OnRecorded = [this] { master_->Refresh(); };
    delivery_.IsOwnWindow = own;
    delivery_.SceneNow = [this] { return SceneFor(nullptr); };
    // The caption and the settings that StartPlayback replaced are put back together. Telling the
    // windows is left to OnEnded.
    delivery_.OnRestore = [this] {
        stage_.Window().setWindowTitle(normalCaption_);
        RestoreUserSettings();
    };
    delivery_.OnEnded = [this](bool aborted, bool showEndMessage) {
        PlaybackEnded(aborted, showEndMessage);
    };

    master_ = new TMasterForm(list_, parent);
    master_->ExamplesFolder = workspace_.Configuration().ImagesFolder;
    master_->OnRecord = [this] { return StartRecording(); };
    master_->OnStop = [this] { StopRecording(); };
    master_->OnEdit = [this](bool on) { SuspendRecording(on); };
    master_->OnPlay = [this] { return StartPlayback(master_); };
}

void TExampleCommands::WatchInput() {
    // The player's filter is asked first: while an example plays, the user's input is held back.
    qApp->installEventFilter(&recording_);
    qApp->installEventFilter(&delivery_);
}

TExampleCommands::~TExampleCommands() {
    // The filters go before the members they belong to are destroyed. Qt ignores the removal of a
    // filter that was not installed, so this also holds when WatchInput was never called. The
    // application object must still exist here.
    qApp->removeEventFilter(&delivery_);
    qApp->removeEventFilter(&recording_);
}

void TExampleCommands::AddCommands(TCommandTable& table) {
    // The examples beside the program, then the player and the maker.
    for (int i = 0; i < kBuiltInExamples; ++i) {
        // The name is the file's and is counted from 1: i = 0 gives "Example1" for the item
        // mnExample1. The handler captures it by value because it runs long after the loop. The
        // last example gets a row too, but a hidden one.
        const std::string name = "Example" + std::to_string(i + 1);
        table.Add({.Item = QString("mnExample%1").arg(i + 1),
                   .Menu = "mnExamples",
                   .Caption = kExampleTitles[i],
                   .Needs = kNotPlaying,
                   .Handler = [this, name] { PlayExampleByName(name); },
                   .Hidden = i >= kBuiltInExamples - 1});
    }
    table.Add({.Item = "mnShowPlayer",
               .Menu = "mnExamples",
               .Caption = "&Play Example...",
               .Needs = kNeedsNoImage | kNotPlaying,
               .Handler = [this] { ShowPlayer(); },
               .SeparatorBefore = true});
    // The menu opens the full layout of the master, the button below the compact one.
    table.Add({.Item = "mnShowMaker",
               .Menu = "mnExamples",
               .Caption = "&Make Example...",
               .Needs = kNeedsNoImage | kNotPlaying,
               .Handler = [this] { ShowMaster(false); }});
    // Anchor 29 is the number of snMakeExample in TShowAnchor. Example files store these numbers,
    // so the two must stay equal.
    table.Add({.Button = "tbMakeExample",
               .Hint = "Make Example",
               .Needs = kNeedsNoImage | kNotPlaying,
               .Anchor = 29,
               .Handler = [this] { ShowMaster(true); }});
}

TPlayShowDlg* TExampleCommands::PlayDialog() {
    // Created on first use and then kept, so other methods must expect playDialog_ to be null
    // until the player has been opened.
    if (!playDialog_) {
        playDialog_ = new TPlayShowDlg(list_, workspace_.Configuration(), window_);
        playDialog_->OnPlay = [this] { return StartPlayback(playDialog_); };
        playDialog_->OnHelp = [this](int topic) { workspace_.ShowHelp(topic); };
    }
    return playDialog_;
}

bool TExampleCommands::IsOwnWindow(const QWidget* widget) const {
    const QWidget* window = widget ? widget->window() : nullptr;
    // The test for a null window comes first; without it a null widget would match a playDialog_
    // that does not exist yet.
    return window && (window == master_ || delivery_.IsNote(window) || window == playDialog_);
}

TShowScene TExampleCommands::SceneFor(QMdiSubWindow* addressed) const {
    return StageScene(
        stage_, addressed, [this](const QWidget* widget) { return IsOwnWindow(widget); }, master_);
}

void TExampleCommands::PlaybackEnded(bool aborted, bool showEndMessage) {
    stage_.RefreshCommands();
    // An example can be played from the master or the menu without the player dialog ever having
    // been created.
    if (playDialog_) playDialog_->PlaybackEnded(aborted);
    master_->PlaybackEnded();
    if (showEndMessage) ShowInformation("Example is over");
}

bool TExampleCommands::StartRecording() {
    // Both tests are needed: the closing must not be refused, and no image window may be left,
    // since a recording starts from an empty frame.
    if (!stage_.CloseAllImages() || !stage_.ImageWindows().empty()) return false;
    TShowScene scene = SceneFor(nullptr);
    QMainWindow& frame = stage_.Window();
    // The same codes as TShowHeader::WindowState, which StartPlayback uses to bring the window
    // back: 2 maximised, 1 minimised, 0 normal.
    const uint8_t state = frame.isMaximized() ? 2 : frame.isMinimized() ? 1 : 0;
    // The configuration remembers where the window is, as when it is saved.
    TProgramConfiguration& config = workspace_.Configuration();
    config.MainWindowState = state;
    // The normal geometry is the place the window returns to, so a maximised window does not store
    // its full-screen corner. This must be done before BeginRecording, which is given the
    // configuration.
    config.MainWindowLeft = frame.normalGeometry().x();
    config.MainWindowTop = frame.normalGeometry().y();
    BeginRecording(list_, scene, state, config, stage_.Collection().Collection().Colors);
    recorder_.Recording = true;
    recorder_.CaptionDragPending = false;
    recording_.Restart();
    editing_ = false;
    recordingDialogs_ = std::make_unique<TRecordingDialogs>(recorder_, list_);
    recordingDialogs_->OnChanged = [this] { master_->Refresh(); };
    stage_.RefreshCommands();
    return true;
}

void TExampleCommands::StopRecording() {
    recorder_.Recording = false;
    editing_ = false;
    // The dialogs belong to one recording; StartRecording makes new ones.
    recordingDialogs_.reset();
    stage_.RefreshCommands();
}

// Pauses the recording while the commands are edited and keeps its dialogs, unlike StopRecording.
// It may be called only during a recording, since false sets the Recording flag without the
// preparation StartRecording does.
void TExampleCommands::SuspendRecording(bool editing) {
    recorder_.Recording = !editing;
    editing_ = editing;
    stage_.RefreshCommands();
}

// The sender tells who asked: the master, the player dialog, or the main window for a built-in
// example. A false return means that playback did not begin and the user's settings were not
// touched.
bool TExampleCommands::StartPlayback(const QObject* sender) {
    if (Playing()) return false;
    const TShowHeader& header = list_.Header;
    QMainWindow& frame = stage_.Window();
    TProgramConfiguration& config = workspace_.Configuration();
    // Answering no leaves the window as it is; after yes it takes the state stored in the header.
    if (NeedsMaximizeQuestion(frame.isMaximized(), frame.width(), frame.height(), header)) {
        if (!AskYesNo("For playing this example Tintwise must open up full size on your "
                      "screen.\nMaximize the window and play the example?"))
            return false;
        if (header.WindowState == 2)
            frame.showMaximized();
        else if (header.WindowState == 1)
            frame.showMinimized();
        else
            frame.showNormal();
    }
    // The user's pictures are closed as closing does, with the question to save them, before
    // the settings change; the master's are the recording's own and go without one (step below).
    if (sender != master_ && !stage_.ImageWindows().empty() &&
        (!stage_.CloseAllImages() || !stage_.ImageWindows().empty()))
        return false;
    // The collection in use goes to its file before anything can replace it: taking the
    // example's settings reloads the configured collection.
    TColorCollection& collection = stage_.Collection().Collection();
    if (!collection.FileName.empty()) collection.SaveFile(collection.FileName);
    // Must come before the next step, which overwrites the configuration. It follows the save
    // above, so the Modified flag is kept as that save leaves it.
    KeepUserSettings();
    // The recorded state holds the configuration first and the collection behind it; the offset
    // returned here tells where the second part starts.
    const size_t offset = RestoreExampleConfiguration(list_.InitialState, config);
    stage_.ApplyConfiguration();
    // Done after ApplyConfiguration, which would otherwise load the configured collection over the
    // example's.
    ReplaceCollectionForExample(list_.InitialState, offset, collection);
    stage_.Collection().Refresh();
    // Every image goes without a question.
    const int32_t prompt = config.PromptToSave;
    config.PromptToSave = 0;
    stage_.CloseAllImages();
    config.PromptToSave = prompt;

    // The caption is remembered before it is changed, as OnRestore puts this text back.
    normalCaption_ = frame.windowTitle();
    frame.setWindowTitle(
        QString::fromStdString(PlaybackCaption(normalCaption_.toStdString(), list_.FileName)));
    // The flag is true for the built-in examples, since PlayExampleByName passes the main window
    // as sender.
    delivery_.Begin(sender == &frame);
    return true;
}

void TExampleCommands::KeepUserSettings() {
    const TColorCollection& collection = stage_.Collection().Collection();
    UserSettings kept;
    kept.Config = workspace_.Configuration();
    // The colors are kept as bytes in memory and not reread from the file later, so a collection
    // that has no file comes back as well.
    MemoryWriter out;
    WriteCollection(out, collection.Colors);
    kept.Collection = std::move(out.Bytes);
    kept.CollectionFile = collection.FileName;
    kept.CollectionModified = collection.Modified;
    userSettings_ = std::move(kept);
}

void TExampleCommands::RestoreUserSettings() {
    if (!userSettings_) return;
    UserSettings kept = std::move(*userSettings_);
    // Emptied before anything is applied, so a second call finds nothing and cannot put old
    // settings over newer ones.
    userSettings_.reset();
    // The speed may have been changed with Page Up and Page Down while it played.
    TProgramConfiguration& config = workspace_.Configuration();
    // Copied into the kept settings first, because the next line replaces the whole configuration.
    kept.Config.ExampleSpeed = config.ExampleSpeed;
    config = kept.Config;
    stage_.ApplyConfiguration();
    TColorCollection& collection = stage_.Collection().Collection();
    // The colors follow ApplyConfiguration, which reloads the configured collection and would
    // overwrite them. The file name and the Modified flag come last, so they describe the colors
    // just put back.
    MemoryReader in(kept.Collection);
    ReadCollection(in, collection.Colors);
    collection.FileName = kept.CollectionFile;
    collection.Modified = kept.CollectionModified;
    stage_.Collection().Refresh();
}

void TExampleCommands::StopPlayback(bool aborted) {
    TExamplePlayer& player = delivery_.Player();
    // Does nothing when no example plays, so callers need not check first.
    if (player.Playing()) player.Stop(aborted);
}

void TExampleCommands::PlayExampleByName(const std::string& name) {
    if (Playing()) return;
    if (!stage_.ImageWindows().empty()) {
        if (!AskYesNo("You must close all images before running an example. Close all images "
                      "and run an example?"))
            return;
        // Modified pictures are offered for saving as closing does; the example starts only
        // when every one is saved or given up.
        if (!stage_.CloseAllImages() || !stage_.ImageWindows().empty()) return;
    }
    const std::string path = BuiltInExamplePath(ProgramFolder(), name);
    std::error_code error;
    // With the error code the test does not throw; a missing file, a folder and a path that cannot
    // be examined all end in the warning.
    if (!std::filesystem::is_regular_file(path, error)) {
        ShowWarning(ExampleNotFoundMessage(path));
        return;
    }
    // This replaces the commands in the list that the master and the player dialog also use.
    if (list_.LoadFromFile(path))
        StartPlayback(&stage_.Window());
    else
        ShowError("File " + path + " read error");
}

void TExampleCommands::ShowMaster(bool compact) {
    if (master_->isVisible()) return;
    // Taken again at each opening, since the configuration may have changed since the constructor
    // ran.
    master_->ExamplesFolder = workspace_.Configuration().ImagesFolder;
    // The layout is chosen before the placement below, which needs the window's size in that
    // layout.
    master_->ShowLayout(compact);
    // Its right edge at the frame's client width, its bottom just above the lower panel.
    QMainWindow& frame = stage_.Window();
    QWidget* panel = stage_.LowerPanel();
    const QPoint client = frame.mapToGlobal(QPoint(0, 0));
    // The panel's top is measured inside the frame; without a panel the frame's full height takes
    // its place.
    const int panelTop = panel ? panel->mapTo(&frame, QPoint(0, 0)).y() : frame.height();
    const TMasterPlacement place =
        MasterPlacement(frame.geometry().left(), frame.width(), client.y(), panelTop,
                        master_->frameGeometry().width(), master_->frameGeometry().height());
    master_->move(place.X, place.Y);
}

void TExampleCommands::ShowPlayer() {
    TPlayShowDlg* dialog = PlayDialog();
    if (!dialog->isVisible()) dialog->show();
}
