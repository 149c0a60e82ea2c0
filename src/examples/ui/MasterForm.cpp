/*
 * Runs a small palette of buttons that records, plays, edits, saves and mails the example held in
 * a list shared with the frame. A handler works on that list or calls a hook such as OnRecord or
 * OnPlay, and Refresh derives the enabled buttons and the caption from the list and the flags. The
 * constructor gives the hooks for dialogs and the mail program their defaults, while those for
 * recording and playback stay empty until the owner sets them. The modified mark decides whether
 * opening or closing first asks to save.
 */
#include "examples/ui/MasterForm.h"

#include "base/UserDialogs.h"
#include "examples/MasterRules.h"
#include "examples/ui/MasterEditForm.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <filesystem>
#include <vector>

namespace {
const char* const kSaveQuestion = "Example was modified. Save it?";
} // namespace

TMasterForm::TMasterForm(TShowList& list, QWidget* parent) : QWidget(parent), list_(list) {
    setObjectName("MasterForm");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A palette beside the frame: showing it leaves the frame active, so that a button held
    // down in the frame stays down.
    setAttribute(Qt::WA_ShowWithoutActivating);
    RunEditor = [](TMasterEditForm& editor) { return editor.exec() == QDialog::Accepted; };
    AskExampleFile = [this](bool save, const std::string& folder) {
        const QString filter = "Example files (*.shw)";
        const QString start = QString::fromStdString(folder);
        QFileDialog dialog(this, save ? "Save Example" : "Open Example", start, filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix("shw");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return dialog.selectedFiles().first().toStdString();
    };
    FindMailProgram = [] { return QStandardPaths::findExecutable("xdg-email"); };
    // Detached, the mail program goes on when this one quits. The arguments go as a list, so a
    // path with spaces stays one argument.
    StartMailProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };

    btRecord_ = Button("btRecord", "Record");
    btRecord_->setCheckable(true);
    btStop_ = Button("btStop", "Stop");
    btPlay_ = Button("btPlay", "Play");
    btEdit_ = Button("btEdit", "Edit...");
    btOpen_ = Button("btOpen", "Open...");
    btSave_ = Button("btSave", "Save");
    btSaveAs_ = Button("btSaveAs", "Save as...");
    btSend_ = Button("btSend", "Send...");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    for (QPushButton* b :
         {btRecord_, btStop_, btPlay_, btEdit_, btOpen_, btSave_, btSaveAs_, btSend_})
        layout->addWidget(b);
    // Ties the window to the size its visible buttons need, so that hiding two of them in
    // ShowLayout makes it narrower.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btRecord_, &QPushButton::clicked, this, [this] { btRecordClick(); });
    connect(btStop_, &QPushButton::clicked, this, [this] { btStopClick(); });
    connect(btPlay_, &QPushButton::clicked, this, [this] { btPlayClick(); });
    connect(btEdit_, &QPushButton::clicked, this, [this] { btEditClick(); });
    connect(btOpen_, &QPushButton::clicked, this, [this] { btOpenClick(); });
    connect(btSave_, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(btSaveAs_, &QPushButton::clicked, this, [this] { btSaveAsClick(); });
    connect(btSend_, &QPushButton::clicked, this, [this] { btSendClick(); });
    Refresh();
}

QPushButton* TMasterForm::Button(const char* name, const char* caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void TMasterForm::ShowLayout(bool compact) {
    compact_ = compact;
    btEdit_->setVisible(!compact);
    btOpen_->setVisible(!compact);
    adjustSize();
    show();
    raise();
}

void TMasterForm::Refresh() {
    // An empty list leaves nothing to save, so the mark goes and AskToSave stays silent.
    if (list_.Empty()) modified_ = false;
    TMasterState state;
    state.RecordDown = btRecord_->isChecked();
    state.ListEmpty = list_.Empty();
    state.Modified = modified_;
    state.HasFileName = !list_.FileName.empty();
    // The rules are looked up by objectName, so a button renamed in the constructor must be
    // renamed in kMasterRules too. Record is left out of the loop: nothing here disables it.
    for (QPushButton* b : {btStop_, btPlay_, btEdit_, btOpen_, btSave_, btSaveAs_, btSend_})
        b->setEnabled(IsEnabled(kMasterRules, b->objectName().toStdString(), state));
    setWindowTitle(QString::fromStdString(MasterCaption(list_)));
}

void TMasterForm::btRecordClick() {
    // Qt toggles a checkable button before it emits clicked, so unchecked here means that the
    // button was already down.
    if (!btRecord_->isChecked()) {
        // A second press on the held button does not release it: Stop does.
        btRecord_->setChecked(true);
        return;
    }
    // With no name, the next Save asks for one instead of writing over the file opened before.
    list_.FileName.clear();
    recordPressed_ = true;
    Refresh();
    // When recording is refused, btStopClick takes the press back before the warning shows. A
    // missing hook counts as success.
    if (OnRecord && !OnRecord()) {
        btStopClick();
        ShowWarning("You must close all images before recording a show.");
    }
    Refresh();
}

void TMasterForm::btStopClick() {
    if (OnStop) OnStop();
    recordPressed_ = false;
    btRecord_->setChecked(false);
    if (!list_.Empty()) modified_ = true;
    Refresh();
}

// The flag is set before hide so that PlaybackEnded knows to bring the master back. When the hook
// is missing or playback does not start, PlaybackEnded is called here at once.
void TMasterForm::btPlayClick() {
    hiddenForPlay_ = true;
    hide();
    if (!OnPlay || !OnPlay()) PlaybackEnded();
}

void TMasterForm::PlaybackEnded() {
    if (hiddenForPlay_) {
        hiddenForPlay_ = false;
        show();
    }
    Refresh();
}

void TMasterForm::btEditClick() {
    // Read once, because events handled while the editor is open can change recordPressed_, and
    // the resume below must match the suspend.
    const bool recording = recordPressed_;
    if (recording && OnEdit) OnEdit(true);
    bool ok = false;
    {
        TMasterEditForm editor(list_, this);
        ok = RunEditor(editor);
    }
    if (recording && OnEdit) OnEdit(false);
    // Cancel must not clear a mark left by earlier changes.
    modified_ = ok || modified_;
    Refresh();
}

void TMasterForm::AskToSave() {
    if (modified_ && AskYesNo(kSaveQuestion)) btSaveClick();
}

void TMasterForm::btOpenClick() {
    AskToSave();
    const std::string path = AskExampleFile(false, ExamplesFolder);
    if (!path.empty() && list_.LoadFromFile(path)) modified_ = false;
    Refresh();
}

bool TMasterForm::btSaveClick() {
    if (list_.FileName.empty()) return btSaveAsClick();
    BringPicturesBeside(list_.FileName);
    const bool saved = list_.SaveToFile(list_.FileName);
    if (saved) modified_ = false;
    Refresh();
    return saved;
}

bool TMasterForm::btSaveAsClick() {
    const std::string path = AskExampleFile(true, ExamplesFolder);
    bool saved = false;
    if (!path.empty()) {
        BringPicturesBeside(path);
        saved = list_.SaveToFile(path);
        if (saved) modified_ = false;
    }
    Refresh();
    return saved;
}

// Each picture that PicturesAwayFrom returns is copied under its bare file name. One that cannot
// be copied, or whose replacement was declined, is collected, and a single warning names them
// together at the end. Neither case stops the save.
void TMasterForm::BringPicturesBeside(const std::string& examplePath) {
    namespace fs = std::filesystem;
    const std::string folder = ExampleFolderOf(examplePath);
    std::string shown = folder;
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::vector<std::string> missing;
    for (const std::string& picture : PicturesAwayFrom(list_, examplePath)) {
        const std::string name = ExampleFileNameOf(picture);
        const fs::path target = fs::path(folder) / name;
        std::error_code error;
        if (fs::exists(target, error)) {
            // The file there may be the picture itself reached by another path. Copying a file
            // onto itself fails, so it is left alone.
            if (fs::equivalent(picture, target, error)) continue;
            if (!AskYesNo("A file " + name + " is already in " + shown +
                          ". Replace it with the picture the example opens, " + picture + "?")) {
                missing.push_back(name);
                continue;
            }
        }
        error.clear();
        if (!fs::copy_file(picture, target, fs::copy_options::overwrite_existing, error) || error)
            missing.push_back(name);
    }
    if (missing.empty()) return;
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    ShowWarning("The example opens its pictures from its own folder, " + shown +
                ", and will not find " + names + " there. Copy them beside it before playing it.");
}

void TMasterForm::btSendClick() {
    const QString program = FindMailProgram();
    if (program.isEmpty()) {
        ShowInformation("EMail service is not available on your computer.");
        return;
    }
    QStringList arguments;
    bool attachment = false;
    // The flag lags one step behind: it is set once "--attach" has been handled, so the next
    // argument is the one checked as a file and made absolute. A missing file returns before the
    // mail program is started.
    for (const std::string& argument : MailArguments(list_)) {
        QString text = QString::fromStdString(argument);
        if (attachment) {
            // Every attachment must be there, named by its full path.
            const QFileInfo file(text);
            if (!file.isFile()) {
                ShowError("Can't send mail.");
                return;
            }
            text = file.absoluteFilePath();
        }
        attachment = argument == "--attach";
        arguments << text;
    }
    if (!StartMailProgram(program, arguments)) ShowError("Can't send mail.");
}

// The order matters: recording stops first, the question comes while the list still holds its
// commands, and only then is the list cleared. OnStop is called even when nothing was recording,
// so the hook must accept that.
void TMasterForm::closeEvent(QCloseEvent* event) {
    if (recordPressed_) btStopClick();
    if (OnStop) OnStop();
    AskToSave();
    recordPressed_ = false;
    list_.Clear();
    modified_ = false;
    Refresh();
    QWidget::closeEvent(event);
}

// Runs for every hide, including the one in btPlayClick. The Record button itself stays down until
// showEvent releases it, which brings the button and the flag back in step.
void TMasterForm::hideEvent(QHideEvent* event) {
    recordPressed_ = false;
    QWidget::hideEvent(event);
}

void TMasterForm::showEvent(QShowEvent* event) {
    btRecord_->setChecked(false);
    Refresh();
    QWidget::showEvent(event);
}
