/*
 * Shows how far a long operation has come and lets the user cancel it. A run calls Arm once, Step
 * for each advance and Disarm at the end. timing_ works out the percentage, the time texts and the
 * moment to appear, and it also holds the cancelled state that Step returns.
 */
#include "app/ui/ProgressForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// CustomizeWindowHint with the title hint alone leaves out the close button.
TProgressForm::TProgressForm()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName("ProgressForm");
    setCursor(Qt::BusyCursor);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Estimated time:"), 0, 0);
    lbEstimatedTime = new QLabel;
    lbEstimatedTime->setObjectName("lbEstimatedTime");
    grid->addWidget(lbEstimatedTime, 0, 1);
    grid->addWidget(new QLabel("Elapsed time:"), 1, 0);
    lbElapsedTime = new QLabel;
    lbElapsedTime->setObjectName("lbElapsedTime");
    grid->addWidget(lbElapsedTime, 1, 1);
    lbPercent = new QLabel;
    lbPercent->setObjectName("lbPercent");
    lbPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbPercent->setMinimumWidth(40);
    grid->addWidget(lbPercent, 1, 2);
    pbProgress = new QProgressBar;
    pbProgress->setObjectName("pbProgress");
    pbProgress->setRange(0, 100);
    pbProgress->setTextVisible(false);
    grid->addWidget(pbProgress, 2, 0, 1, 3);
    btCancel = new QPushButton("Cancel");
    btCancel->setObjectName("btCancel");
    btCancel->setCursor(Qt::ArrowCursor);
    grid->addWidget(btCancel, 3, 1, Qt::AlignCenter);
    connect(btCancel, &QPushButton::clicked, this, &TProgressForm::btCancelClick);
    setFixedWidth(320);
    ResetProgress();
}

void TProgressForm::ResetProgress() {
    lbEstimatedTime->setText("00:00:00");
    lbElapsedTime->setText("00:00:00");
    lbPercent->clear();
    pbProgress->setValue(0);
}

void TProgressForm::Arm(const QString& caption, bool cancellable, int delaySeconds) {
    setWindowTitle(caption);
    btCancel->setEnabled(cancellable);
    timing_.Reset(delaySeconds);
    ResetProgress();
    clock_.start();
}

// Pending events are delivered before the result is read, so a click on Cancel handled in this
// very call already returns false. Other event handlers may run in here too.
bool TProgressForm::Step(float fraction) {
    TProgressTiming::Update u = timing_.UpdateProgress(fraction, clock_.elapsed(), isVisible());
    lbPercent->setText(QString("%1%").arg(u.Percent));
    pbProgress->setValue(u.Percent);
    // The time texts are optional; without a new one the label keeps its last text.
    if (u.Elapsed) lbElapsedTime->setText(QString::fromStdString(*u.Elapsed));
    if (u.Estimated) lbEstimatedTime->setText(QString::fromStdString(*u.Estimated));
    // Without the second test a late update could bring back the window that btCancelClick has
    // just hidden.
    if (u.Show && !timing_.Cancelled()) show();
    QApplication::processEvents();
    return !timing_.Cancelled();
}

// Leaves timing_ alone, so Cancelled() can still be asked after the run.
void TProgressForm::Disarm() {
    hide();
}

void TProgressForm::btCancelClick() {
    hide();
    timing_.Cancel();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
    // Only Cancel ends a run.
    event->ignore();
}
