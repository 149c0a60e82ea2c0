/*
 * Lets the user list files, choose a correction and output options, and run the batch on a worker
 * thread while the window stays usable. StartBatch gathers the widgets into a settings object,
 * prepares a progress bar per row and starts the thread; the observer and the thread post their
 * results back, so widgets are touched on the UI thread only. A file's index in the settings is
 * its row in the table, which is why the list is locked during a run. Cancelling only raises a
 * flag that RunBatch is given; BatchFinished ends the run and unlocks the controls.
 */
#include "batch/ui/BatchDialog.h"

#include "batch/BatchChoices.h"
#include "image/ImageFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <thread>

// Hands what the workers report to the dialog on the UI thread. Progress is passed on only when
// a file's whole percent changes, so the event queue stays short.
class TBatchDialog::TObserver final : public TBatchObserver {
  public:
    // The vector is built at its final size because atomics can be neither copied nor moved. The
    // start value -1 equals no percentage, so even a first report of 0 is passed on.
    TObserver(TBatchDialog* dialog, size_t files) : dialog_(dialog), percents_(files) {
        for (auto& p : percents_)
            p = -1;
    }
    void FileProgress(size_t index, float fraction) override {
        const int percent = int(fraction * 100);
        // The exchange stores the new percent and returns the old one in a single step, so two
        // threads reporting the same value for a file post it once. The cast cuts decimals off:
        // 0.999 gives 99.
        if (percents_[index].exchange(percent) == percent) return;
        QMetaObject::invokeMethod(
            dialog_, [d = dialog_, index, percent] { d->FileProgress(index, percent); });
    }
    void FileFinished(size_t index, const TBatchFileResult& result) override {
        // The result is captured by value, since the posted call runs later, when the worker's
        // reference may no longer be valid.
        QMetaObject::invokeMethod(dialog_,
                                  [d = dialog_, index, result] { d->FileFinished(index, result); });
    }

  private:
    TBatchDialog* dialog_;
    std::vector<std::atomic<int>> percents_;
};

namespace {

// "*.jpg *.jpeg ..." of every type the program reads.
QStringList ReadablePatterns() {
    QStringList patterns;
    // Types without a loader are left out, so neither the file dialog nor a folder scan offers a
    // file that could not be opened.
    for (const TImageFileType& t : ImageFileTypes())
        if (t.Load)
            for (const std::string& ext : t.Extensions)
                patterns << QString::fromStdString("*" + ext);
    return patterns;
}

} // namespace

TBatchDialog::TBatchDialog(THost host, QWidget* parent) : QDialog(parent), host_(std::move(host)) {
    setObjectName("frmBatch");
    setWindowTitle("Correct many files");
    setModal(false);
    // Widgets made below without a parent get one when their layout is installed in the dialog,
    // and are then deleted with it.
    auto* layout = new QVBoxLayout(this);

    lstFiles_ = new QTreeWidget;
    lstFiles_->setObjectName("lstFiles");
    lstFiles_->setHeaderLabels({"File", "Progress", "Result"});
    lstFiles_->setRootIsDecorated(false);
    lstFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFiles_->header()->setStretchLastSection(true);
    lstFiles_->setColumnWidth(0, 260);
    layout->addWidget(lstFiles_, 1);
    auto* fileButtons = new QHBoxLayout;
    btAddFiles_ = new QPushButton("Add &files...");
    btAddFolder_ = new QPushButton("Add f&older...");
    btRemove_ = new QPushButton("&Remove");
    for (QPushButton* b : {btAddFiles_, btAddFolder_, btRemove_})
        fileButtons->addWidget(b);
    fileButtons->addStretch();
    layout->addLayout(fileButtons);

    auto* form = new QFormLayout;
    cmbCorrection_ = new QComboBox;
    cmbCorrection_->setObjectName("cmbCorrection");
    // GatherSettings reads the choice by position, 0 for the current correction and otherwise the
    // file; the file button below selects 1.
    cmbCorrection_->addItems({"The current correction (what Repeat applies)", "From a file"});
    auto* correctionFile = new QHBoxLayout;
    edtCorrectionFile_ = new QLineEdit;
    edtCorrectionFile_->setObjectName("edtCorrectionFile");
    auto* btCorrectionFile = new QPushButton("...");
    correctionFile->addWidget(edtCorrectionFile_);
    correctionFile->addWidget(btCorrectionFile);
    form->addRow("Correction:", cmbCorrection_);
    form->addRow("Correction file:", correctionFile);
    auto* outputFolder = new QHBoxLayout;
    edtOutputFolder_ = new QLineEdit;
    edtOutputFolder_->setObjectName("edtOutputFolder");
    edtOutputFolder_->setPlaceholderText("beside each source file");
    auto* btOutputFolder = new QPushButton("...");
    outputFolder->addWidget(edtOutputFolder_);
    outputFolder->addWidget(btOutputFolder);
    form->addRow("Output folder:", outputFolder);
    cmbFormat_ = new QComboBox;
    cmbFormat_->setObjectName("cmbFormat");
    // The order must match the formats array in GatherSettings, which is indexed by the position
    // chosen here.
    cmbFormat_->addItems({"As the source", "JPEG", "TIFF", "PNG", "BMP", "AVIF", "JPEG XL"});
    form->addRow("Format:", cmbFormat_);
    edtQuality_ = new QSpinBox;
    edtQuality_->setObjectName("edtQuality");
    // The range comes before the value: a new spin box ends at 99 and would cut a quality of 100
    // down to it.
    edtQuality_->setRange(1, 100);
    edtQuality_->setValue(host_.JpegQuality);
    form->addRow("JPEG quality:", edtQuality_);
    edtSuffix_ = new QLineEdit;
    edtSuffix_->setObjectName("edtSuffix");
    edtSuffix_->setPlaceholderText("none: the same name");
    form->addRow("Suffix:", edtSuffix_);
    cbOverwrite_ = new QCheckBox("Replace corrected files that exist (never a source)");
    cbOverwrite_->setObjectName("cbOverwrite");
    form->addRow(cbOverwrite_);
    edtJobs_ = new QSpinBox;
    edtJobs_->setObjectName("edtJobs");
    edtJobs_->setRange(1, 1024);
    edtJobs_->setValue(BatchWorkers(0, 1024));
    form->addRow("Files at a time:", edtJobs_);
    layout->addLayout(form);

    pbOverall_ = new QProgressBar;
    pbOverall_->setObjectName("pbOverall");
    layout->addWidget(pbOverall_);
    txtSummary_ = new QPlainTextEdit;
    txtSummary_->setObjectName("txtSummary");
    txtSummary_->setReadOnly(true);
    txtSummary_->setMaximumHeight(110);
    layout->addWidget(txtSummary_);
    auto* buttons = new QHBoxLayout;
    btStart_ = new QPushButton("&Start");
    btStart_->setObjectName("btBatchStart");
    btCancel_ = new QPushButton("Cancel");
    btCancel_->setObjectName("btBatchCancel");
    btClose_ = new QPushButton("Close");
    buttons->addStretch();
    for (QPushButton* b : {btStart_, btCancel_, btClose_})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(640, 600);

    connect(btAddFiles_, &QPushButton::clicked, this, [this] {
        AddFiles(QFileDialog::getOpenFileNames(this, "Add files", QString(),
                                               "Images (" + ReadablePatterns().join(' ') + ")"));
    });
    connect(btAddFolder_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Add folder");
        if (!folder.isEmpty()) AddFolder(folder);
    });
    // Deleting an item takes it out of the tree. selectedItems returns a list of its own, so the
    // deletions do not disturb the loop over it.
    connect(btRemove_, &QPushButton::clicked, this,
            [this] { qDeleteAll(lstFiles_->selectedItems()); });
    connect(btCorrectionFile, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, "Correction file", QString(),
                                                          "Corrections (*.twcorr)");
        if (name.isEmpty()) return;
        edtCorrectionFile_->setText(name);
        cmbCorrection_->setCurrentIndex(1);
    });
    connect(btOutputFolder, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Output folder");
        if (!folder.isEmpty()) edtOutputFolder_->setText(folder);
    });
    connect(btStart_, &QPushButton::clicked, this, [this] { StartBatch(); });
    connect(btCancel_, &QPushButton::clicked, this, [this] {
        cancel_ = true;
        btCancel_->setEnabled(false);
    });
    connect(btClose_, &QPushButton::clicked, this, &QDialog::close);
    // This comes after the widgets are made, because it enables or disables them through their
    // pointers.
    SetRunning(false);

    if (!host_.SettingsFile.empty()) {
        const TBatchChoices choices = LoadBatchChoices(host_.SettingsFile);
        edtOutputFolder_->setText(QString::fromStdString(choices.OutputFolder));
        const TBatchFormat formats[] = {TBatchFormat::AsSource, TBatchFormat::Jpeg,
                                        TBatchFormat::Tiff, TBatchFormat::Png, TBatchFormat::Bmp};
        for (int i = 0; i < 5; ++i)
            if (formats[i] == choices.Format) cmbFormat_->setCurrentIndex(i);
    }
}

void TBatchDialog::CancelAndWait() {
    cancel_ = true;
    btCancel_->setEnabled(false);
    // The windows keep painting while the files in progress are finished; the summary the
    // worker posts at the end is taken in here too.
    while (Running()) {
        // The end of the run arrives as a posted call to BatchFinished, so this thread has to
        // process events while it waits. User input is held back meanwhile, so no click can start
        // something new from inside the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (Running()) QThread::msleep(10);
    }
    if (worker_.joinable()) worker_.join();
}

TBatchDialog::~TBatchDialog() {
    // The files in progress finish; nothing else starts.
    cancel_ = true;
    // Destroying a joinable std::thread ends the program, and the worker uses the observer and the
    // cancel flag, so it must be over before the members go. It cannot block on this thread, as
    // its calls are queued.
    if (worker_.joinable()) worker_.join();
}

void TBatchDialog::AddFiles(const QStringList& files) {
    for (const QString& f : files) {
        // Column 0 holds the path that GatherSettings later reads back. Duplicates are not
        // filtered: a file added twice has two rows and two entries in the batch.
        auto* item = new QTreeWidgetItem(lstFiles_, {f, QString(), QString()});
        item->setToolTip(0, f);
    }
}

void TBatchDialog::AddFolder(const QString& folder) {
    QDir dir(folder);
    QStringList files;
    // Takes the folder's own files, sorted by name, without going into subfolders. The patterns
    // ignore case, so "*.jpg" also finds "A.JPG".
    for (const QString& name : dir.entryList(ReadablePatterns(), QDir::Files, QDir::Name))
        files << dir.filePath(name);
    AddFiles(files);
}

// Fills the settings from the widgets, and on the first problem tells the user and returns false.
// The settings may then be partly filled, so the caller has to drop them.
bool TBatchDialog::GatherSettings(TBatchSettings& s) {
    for (int i = 0; i < lstFiles_->topLevelItemCount(); ++i)
        s.Files.push_back(lstFiles_->topLevelItem(i)->text(0).toStdString());
    if (s.Files.empty()) {
        QMessageBox::information(this, "Tintwise", "Add the files to correct first.");
        return false;
    }
    std::string message;
    if (cmbCorrection_->currentIndex() == 0) {
        // A host without this callback yields a default correction, which goes through the same
        // completeness check as a real one.
        s.Correction = host_.CurrentCorrection ? host_.CurrentCorrection() : TCorrectionFile{};
        if (!CorrectionIsComplete(s.Correction, message)) {
            QMessageBox::critical(this, "Error",
                                  "There is no current correction: Repeat has nothing to apply "
                                  "for the chosen image operation. Correct an image with Start "
                                  "first, or choose a correction file.");
            return false;
        }
    } else {
        const std::string file = edtCorrectionFile_->text().toStdString();
        // Completeness is checked only after a successful load, so the message shown belongs to
        // the step that failed.
        if (!LoadCorrectionFile(file, s.Correction, message) ||
            !CorrectionIsComplete(s.Correction, message)) {
            QMessageBox::critical(this, "Error", QString::fromStdString(message));
            return false;
        }
    }
    s.OutputFolder = edtOutputFolder_->text().toStdString();
    const TBatchFormat formats[] = {TBatchFormat::AsSource, TBatchFormat::Jpeg, TBatchFormat::Tiff,
                                    TBatchFormat::Png,      TBatchFormat::Bmp,  TBatchFormat::Avif,
                                    TBatchFormat::Jxl};
    // A combo box with nothing selected reports -1, which is raised to 0, the source's own format.
    s.Format = formats[std::max(0, cmbFormat_->currentIndex())];
    s.JpegQuality = edtQuality_->value();
    s.Suffix = edtSuffix_->text().toStdString();
    // The suffix becomes part of a file name, where a '/' would point into another folder.
    if (s.Suffix.find('/') != std::string::npos) {
        QMessageBox::critical(this, "Error", "The suffix cannot hold a '/'.");
        return false;
    }
    s.Overwrite = cbOverwrite_->isChecked();
    s.Jobs = edtJobs_->value();
    return true;
}

// Returns false when a batch is running or the settings are refused; the last run's results then
// stay on display.
bool TBatchDialog::StartBatch() {
    if (Running()) return false;
    if (worker_.joinable()) worker_.join();
    TBatchSettings settings;
    if (!GatherSettings(settings)) return false;
    // Saved only once the settings were accepted, so a refused start does not change the stored
    // choices.
    if (!host_.SettingsFile.empty())
        SaveBatchChoices(host_.SettingsFile, {settings.OutputFolder, settings.Format});
    const size_t count = settings.Files.size();
    // These pointers belong to the last run. Setting a new item widget makes the tree discard the
    // old bar, so the list is rebuilt in row order.
    bars_.clear();
    for (size_t i = 0; i < count; ++i) {
        QTreeWidgetItem* item = lstFiles_->topLevelItem(int(i));
        auto* bar = new QProgressBar;
        bar->setRange(0, 100);
        bar->setMaximumHeight(16);
        lstFiles_->setItemWidget(item, 1, bar);
        item->setText(2, QString());
        bars_.push_back(bar);
    }
    // GatherSettings refuses an empty list, so the count is at least 1; a range of 0 to 0 would
    // show a busy indicator instead of progress.
    pbOverall_->setRange(0, int(count));
    pbOverall_->setValue(0);
    txtSummary_->clear();
    doneFiles_ = 0;
    summary_ = {};
    // The flags are reset and the observer is made before the thread starts, because the worker
    // uses them at once. A cancel_ left over from an earlier run would otherwise reach the new
    // batch.
    cancel_ = false;
    finished_ = false;
    observer_ = std::make_unique<TObserver>(this, count);
    SetRunning(true);
    // The thread owns its settings, so later edits in the dialog cannot reach a running batch.
    worker_ = std::thread([this, settings = std::move(settings)] {
        TBatchSummary summary = RunBatch(settings, observer_.get(), &cancel_);
        // A correction that measures each file reports every file and region beside the outputs.
        const std::string report = WriteBatchMeasureReport(settings, summary);
        QMetaObject::invokeMethod(this, [this, summary = std::move(summary), report] {
            summary_ = summary;
            BatchFinished();
            // Appended after BatchFinished, which replaces the whole text and would wipe out the
            // report line.
            if (!report.empty()) txtSummary_->appendPlainText(QString::fromStdString(report));
        });
    });
    return true;
}

void TBatchDialog::FileProgress(size_t index, int percent) {
    if (index < bars_.size()) bars_[index]->setValue(percent);
}

void TBatchDialog::FileFinished(size_t index, const TBatchFileResult& result) {
    const bool notStarted = result.Outcome == TBatchOutcome::NotStarted;
    if (index < bars_.size())
        bars_[index]->setValue(result.Outcome == TBatchOutcome::Done ? 100 : 0);
    // topLevelItem gives null for an index outside the table, and the row is then skipped.
    if (QTreeWidgetItem* item = lstFiles_->topLevelItem(int(index))) {
        const char* word = result.Outcome == TBatchOutcome::Done      ? "done"
                           : result.Outcome == TBatchOutcome::Skipped ? "skipped"
                           : notStarted                               ? "not started"
                                                                      : "failed";
        std::string detail = result.Outcome == TBatchOutcome::Done ? result.Notes : result.Reason;
        // The measured difference follows the notes, as in "done: NOTES; worst VALUE, flagged", or
        // stands alone as "done: worst VALUE" when there are none.
        if (result.Outcome == TBatchOutcome::Done && result.Measured)
            detail += (detail.empty() ? "worst " : "; worst ") + DeltaEText(result.WorstDeltaE) +
                      (result.Flagged ? ", flagged" : "");
        item->setText(2, QString(word) + (detail.empty() ? "" : ": ") +
                             QString::fromStdString(detail));
        item->setToolTip(2, item->text(2));
    }
    // A file the batch never came to leaves the whole where the others brought it.
    if (!notStarted) pbOverall_->setValue(int(++doneFiles_));
}

void TBatchDialog::BatchFinished() {
    // The worker posts this call as its last act, so the join waits only for the thread to return.
    if (worker_.joinable()) worker_.join();
    finished_ = true;
    SetRunning(false);
    QString text = QString::fromStdString(BatchSummaryLine(summary_));
    // Only failed files get a line of their own here; the reason for a skipped one is in its table
    // row.
    for (const TBatchFileResult& r : summary_.Files)
        if (r.Outcome == TBatchOutcome::Failed)
            text += "\n" + QString::fromStdString(BatchResultLine(r));
    txtSummary_->setPlainText(text);
}

void TBatchDialog::SetRunning(bool running) {
    // Removing or adding rows during a run would make the workers' indexes point at other files.
    // The Close button is not in the list, because closeEvent handles it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             btAddFiles_, btAddFolder_, btRemove_, btStart_, cmbCorrection_, edtCorrectionFile_,
             edtOutputFolder_, cmbFormat_, edtQuality_, edtSuffix_, cbOverwrite_, edtJobs_})
        w->setEnabled(!running);
    btCancel_->setEnabled(running);
}

void TBatchDialog::closeEvent(QCloseEvent* event) {
    // Closing while files are in progress asks them to stop; the dialog goes once they have.
    if (Running()) {
        cancel_ = true;
        btCancel_->setEnabled(false);
        // Ignoring the event keeps the dialog open, so the results still being posted have their
        // table to go to.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
