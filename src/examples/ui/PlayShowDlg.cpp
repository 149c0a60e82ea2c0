/*
 * Loads a chosen example into the shared list and starts it, then hides until it ends. Play One
 * and Play All share the same start routine and differ only in the playback state set beforehand.
 * When playback ends, that state decides whether to start the next example, show the dialog again
 * or ignore the event. The speed box writes straight to the configuration, which is read back each
 * time the dialog is shown.
 */
#include "examples/ui/PlayShowDlg.h"

#include "base/Configuration.h"
#include "base/Pause.h"
#include "base/ProgramFolder.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Made without a parent: adding it to the dialog's layouts makes the dialog its owner.
QPushButton* Button(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}
} // namespace

TPlayShowDlg::TPlayShowDlg(TShowList& shared, TProgramConfiguration& config, QWidget* parent)
    : QDialog(parent), shared_(shared), config_(config) {
    setObjectName("PlayShowDlg");
    setWindowTitle("Play Example");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    AskFiles = [this](const QString& folder) {
        return QFileDialog::getOpenFileNames(this, "Open examples", folder,
                                             "Show Help files (*.shw)");
    };
    Wait = [](int ms) { Pause(ms); };

    lstFileNames_ = new QListWidget;
    lstFileNames_->setObjectName("lstFileNames");
    QPushButton* btLoadShow = Button("btLoadShow", "Open examples");
    btPlay_ = Button("btPlay", "Play One");
    btPlayAll_ = Button("btPlayAll", "Play All");
    chbPlayCyclically_ = new QCheckBox("Play cyclically all examples until Esc is pressed");
    chbPlayCyclically_->setObjectName("chbPlayCyclically");
    seSpeed_ = new QSpinBox;
    seSpeed_->setObjectName("seSpeed");
    seSpeed_->setRange(1, 20);
    seSpeed_->setToolTip("1..20");
    // Set before valueChanged is connected, so an out-of-range setting is only shown clamped and
    // not written back at this point.
    seSpeed_->setValue(std::clamp<int>(config.ExampleSpeed, 1, 20));
    QPushButton* btHelp = Button("btHelp", "Help");
    QPushButton* btClose = Button("btClose", "Close");

    auto* keys = new QGroupBox("Keys during playing");
    auto* keysLayout = new QVBoxLayout(keys);
    for (const char* line :
         {"Esc - stop show", "Page Up - increase Speed", "Page Down - reduce Speed"})
        keysLayout->addWidget(new QLabel(line));

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(new QLabel("Speed"));
    speedRow->addWidget(seSpeed_);
    speedRow->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(btLoadShow);
    side->addWidget(btPlay_);
    side->addWidget(btPlayAll_);
    side->addLayout(speedRow);
    side->addWidget(keys);
    side->addStretch();
    side->addWidget(btHelp);
    side->addWidget(btClose);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Examples list"));
    left->addWidget(lstFileNames_, 1);
    left->addWidget(chbPlayCyclically_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    connect(btLoadShow, &QPushButton::clicked, this, [this] { btLoadShowClick(); });
    connect(btPlay_, &QPushButton::clicked, this, [this] {
        state_.PlayAll = false;
        PlayLine(lstFileNames_->currentRow());
    });
    connect(btPlayAll_, &QPushButton::clicked, this, [this] {
        // Play All starts at the first file whatever row is selected. The state is set before the
        // start, and PlayAll is taken back if the first example cannot be played.
        state_.NextIndex = 0;
        state_.PlayAll = true;
        if (!PlayLine(0)) state_.PlayAll = false;
    });
    connect(seSpeed_, &QSpinBox::valueChanged, this,
            [this](int speed) { config_.ExampleSpeed = speed; });
    connect(lstFileNames_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(btHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp(12);
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    UpdateButtons();
}

void TPlayShowDlg::showEvent(QShowEvent* event) {
    // The setting may have changed while the dialog was hidden. The signal is connected by now, so
    // a clamped value can reach the configuration: with 25 stored and the box at 10, the box goes
    // to 20 and so does the setting.
    seSpeed_->setValue(std::clamp<int>(config_.ExampleSpeed, 1, 20));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TPlayShowDlg::btLoadShowClick() {
    const QStringList chosen = AskFiles(QString::fromStdString(ProgramFolder() + "Images"));
    if (!chosen.isEmpty()) LoadFiles(chosen);
}

void TPlayShowDlg::LoadFiles(const QStringList& paths) {
    lstFileNames_->clear();
    files_.clear();
    for (const QString& path : paths) {
        // Only the header is read, into a list of its own: the shared example stays as it is.
        TShowList header;
        // Skipping before both appends keeps row i and files_[i] the same example, which PlayLine
        // relies on. Three paths with an unreadable second give rows 0 and 1 for the first and
        // third.
        if (!header.LoadHeaderFromFile(path.toStdString())) continue; // its message was shown
        files_ << path;
        QString line = QString::fromStdString(ExampleFileNameOf(path.toStdString()));
        const std::string title = header.Header.TitleText();
        if (!title.empty()) line += " - " + QString::fromStdString(title);
        lstFileNames_->addItem(line);
    }
    if (!files_.isEmpty()) lstFileNames_->setCurrentRow(0);
    UpdateButtons();
}

bool TPlayShowDlg::PlayLine(int index) {
    // Also refuses -1, which currentRow returns when nothing is selected.
    if (index < 0 || index >= files_.size()) return false;
    // Loading replaces the shared example even if playback then fails to start. The dialog hides
    // only after a successful start, so on failure it stays as it was.
    if (!shared_.LoadFromFile(files_[index].toStdString())) return false;
    if (!OnPlay || !OnPlay()) return false;
    hide();
    state_.StartedHere = true;
    return true;
}

void TPlayShowDlg::PlaybackEnded(bool aborted) {
    const TPlayShowAction action =
        PlayShowAfterPlayback(state_, aborted, int(files_.size()), chbPlayCyclically_->isChecked());
    // Leaves the shared list and the dialog's visibility untouched when this playback does not
    // concern the dialog.
    if (action == TPlayShowAction::Nothing) return;
    shared_.Clear();
    if (action == TPlayShowAction::PlayNext) {
        Wait(kPlayAllPause);
        // NextIndex is read after PlayShowAfterPlayback has had the state. On success the dialog
        // stays hidden, and the end of that example brings control back here, so the sequence
        // advances one file per call.
        if (PlayLine(state_.NextIndex)) return;
        // An example that cannot be played ends Play All here, with the dialog back in view.
        state_.PlayAll = false;
        state_.StartedHere = false;
    }
    show();
}

void TPlayShowDlg::UpdateButtons() {
    // LoadFiles selects row 0 whenever a file was listed, so a current row also tells Play All
    // that there is something to play.
    const bool selected = lstFileNames_->currentRow() >= 0;
    btPlay_->setEnabled(selected);
    btPlayAll_->setEnabled(selected);
}
