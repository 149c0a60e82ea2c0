#pragma once
#include "batch/Batch.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "Correct many files": the files, the correction (the current one or a file), the output
// settings; a progress bar per file and for the whole, Cancel, and the summary with the failures.
// The batch runs on worker threads; the dialog is not modal, so the program stays usable, and
// it never touches the open images.
class TBatchDialog : public QDialog {
  public:
    struct THost {
        std::function<TCorrectionFile()> CurrentCorrection;
        int JpegQuality = 90;
        // Where the output folder and format are remembered between openings; "" for nowhere.
        std::string SettingsFile;
    };
    TBatchDialog(THost host, QWidget* parent = nullptr);
    ~TBatchDialog() override;

    void AddFiles(const QStringList& files);
    // The image files directly inside the folder, of the types the program reads.
    void AddFolder(const QString& folder);
    // Starts the batch with the dialog's settings; false (after a message) when they do not
    // make one.
    bool StartBatch();
    bool Running() const { return worker_.joinable() && !finished_; }
    // Asks the running batch to stop and waits until the files in progress are done.
    void CancelAndWait();
    // The summary of the last batch (empty before one ended).
    const TBatchSummary& Summary() const { return summary_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    class TObserver;
    bool GatherSettings(TBatchSettings& settings);
    void FileProgress(size_t index, int percent);
    void FileFinished(size_t index, const TBatchFileResult& result);
    void BatchFinished();
    void SetRunning(bool running);

    THost host_;
    QTreeWidget* lstFiles_;
    QPushButton *btAddFiles_, *btAddFolder_, *btRemove_;
    QComboBox* cmbCorrection_;
    QLineEdit* edtCorrectionFile_;
    QLineEdit* edtOutputFolder_;
    QComboBox* cmbFormat_;
    QSpinBox* edtQuality_;
    QLineEdit* edtSuffix_;
    QCheckBox* cbOverwrite_;
    QSpinBox* edtJobs_;
    QProgressBar* pbOverall_;
    QPlainTextEdit* txtSummary_;
    QPushButton *btStart_, *btCancel_, *btClose_;
    std::vector<QProgressBar*> bars_;

    std::unique_ptr<TObserver> observer_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    bool finished_ = true;
    size_t doneFiles_ = 0;
    TBatchSummary summary_;
};
