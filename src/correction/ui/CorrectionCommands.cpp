/*
 * Connects the image operations to the workspace and to the operation panel. For an operation in
 * place, ActiveImage opens a change on the active document and holds both until
 * ImageChangedInPlace commits it or OperationEnded drops it; with CreateNewWindow no change is
 * opened and the result arrives through OpenNewImage. While a change is held, later steps use the
 * held document and not whichever one is active. The panel part keeps the gamma edit, its up-down
 * and the configuration equal, and shows the controls that the chosen operation needs.
 */
#include "correction/ui/CorrectionCommands.h"
#include "correction/ProfileSpace.h"

#include "base/ToolKind.h"
#include "base/UserDialogs.h"
#include "correction/OperationPanel.h"
#include "image/DIBImage.h"
#include "regions/RefRegionList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

TCorrectionCommands::TCorrectionCommands(TWorkspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace), config_(workspace.Configuration()),
      operations_(config_, *this) {}

TCorrectionCommands::~TCorrectionCommands() = default;

// Can be called repeatedly within one operation: once a change is open, the same copy is returned
// each time. Returns null when no document is active or the copy could not be made.
TDIBImage* TCorrectionCommands::ActiveImage() {
    if (change_) return &change_->Image();
    std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument();
    if (!document) return nullptr;
    if (config_.CreateNewWindow) return &document->Image();
    // In place: the operation writes a copy, and the pixels it replaces become the undo step.
    TImageDocument::TChange change =
        document->BeginChange(ImageOperationName(config_.ImageOperation));
    if (!change) {
        ShowError("Out of memory.");
        return nullptr;
    }
    // Set only after the change has been opened, so a failure leaves both document_ and change_
    // empty.
    document_ = std::move(document);
    change_.emplace(std::move(change));
    return &change_->Image();
}

TReferenceInput TCorrectionCommands::ActiveReferences() {
    // Comes before the document is chosen, because this call may set document_.
    TDIBImage* image = ActiveImage();
    const std::shared_ptr<TImageDocument> document =
        document_ ? document_ : workspace_.ActiveDocument();
    if (!image || !document) return {};
    // The report judges differences in the picture's own colours.
    pictureSpace_ = ColorSpaceOfProfile(document->ColorProfile());
    // The settings get a plain pointer into pictureSpace_, which is therefore a member and not a
    // local. It is null when the profile yields no colour space.
    operations_.ReferenceSettings.Space = pictureSpace_ ? &*pictureSpace_ : nullptr;
    return ReferenceInputOf(*image, &document->Regions, &document->Areas);
}

void TCorrectionCommands::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    // The result compares with the window it was made from.
    std::shared_ptr<TImageDocument> source = workspace_.ActiveDocument();
    // The source is fetched before this call, since opening the result can change which document
    // is active.
    std::shared_ptr<TImageDocument> result = workspace_.OpenNewDocument(std::move(image));
    if (result && source) result->Source = source;
}

// After the commit nothing is held, so the next ActiveImage call in place starts a new undo step.
// Without an open change the active document is only marked as changed.
void TCorrectionCommands::ImageChangedInPlace() {
    if (change_) {
        change_->Commit();
        change_.reset();
        document_.reset();
    } else if (std::shared_ptr<TImageDocument> document = workspace_.ActiveDocument()) {
        document->MarkChanged();
    }
}

void TCorrectionCommands::ShowReferenceReport(const TReferenceReport& report) {
    // Called before a new result opens: the active document is still the source.
    const std::shared_ptr<TImageDocument> source =
        document_ ? document_ : workspace_.ActiveDocument();
    // The last argument tells whether the operation works in place. It is true only while the
    // change is open, so the report has to come before ImageChangedInPlace.
    if (OnReferenceReport) OnReferenceReport(report, source, change_.has_value());
}

void TCorrectionCommands::SetBusy(bool busy) {
    if (busy) {
        // Busy calls do not nest: two calls with true keep one scope, and a single false ends it.
        if (!busy_) busy_ = std::make_unique<TWorkspace::TBusyScope>(workspace_);
        return;
    }
    // Not busy is also said while a question waits in the middle of an operation: the change it
    // writes into stays until the operation has ended.
    busy_.reset();
}

void TCorrectionCommands::OperationEnded() {
    // An operation that did not finish leaves the image as it was.
    change_.reset();
    // Released after the change, so the document is held until the change made from it is gone.
    // After a successful commit both are already empty and these resets do nothing.
    document_.reset();
    busy_.reset();
}

TBackgroundChoice TCorrectionCommands::AskBackground(int) {
    // The leading :: picks the free function; without it the name would mean this method. Any
    // answer other than yes or no cancels.
    switch (::AskBackground(config_)) {
    case TAnswer::Yes:
        return TBackgroundChoice::Special;
    case TAnswer::No:
        return TBackgroundChoice::Usual;
    default:
        return TBackgroundChoice::Cancel;
    }
}

// Qt keeps override cursors on a stack, so each call with true needs exactly one with false.
void TCorrectionCommands::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TCorrectionCommands::GammaApplied() {
    // A gamma is applied once.
    ResetGamma();
}

void TCorrectionCommands::ResetGamma() {
    config_.Gamma = 1.0f;
    ShowGamma();
}

void TCorrectionCommands::ShowGamma() {
    if (QLineEdit* edit = panel_.Gamma) {
        QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(GammaText(config_.Gamma)));
    }
    if (QSpinBox* ud = panel_.GammaUpDown) {
        // Unblocked, setValue would run the up-down's handler, which recomputes the gamma from the
        // position and would overwrite the value being shown.
        QSignalBlocker block(ud);
        ud->setValue(GammaUpDownPosition(config_.Gamma));
    }
}

void TCorrectionCommands::ArrangePanel(int operation) {
    const TPanelArrangement a = PanelArrangement(operation);
    // Controls the panel does not have are null and are skipped.
    auto show = [](QWidget* w, bool visible) {
        if (w) w->setVisible(visible);
    };
    for (QWidget* button : panel_.ReferenceButtons)
        show(button, a.ReferenceButtons);
    show(panel_.Auto, a.Auto);
    show(panel_.FromReferenceColor, a.FromReferenceColor);
    show(panel_.LayerRange, a.LayerRange);
    show(panel_.GammaGroup, a.Gamma);
    show(panel_.FilterRange, a.Filter);
    show(panel_.FilterPasses, a.Filter);
    if (panel_.Operation) panel_.Operation->setToolTip(ImageOperationName(operation));
    // Only switches to the tool; choosing another operation later does not bring the former tool
    // back.
    if (a.SelectRegionsTool) workspace_.SelectTool(tkColorRegion);
}

// Connections add up, so a second call with the same widgets would run each handler twice.
void TCorrectionCommands::ConnectPanel(const TPanel& panel) {
    panel_ = panel;
    if (QComboBox* combo = panel_.Operation)
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int i) {
            // A combo box reports -1 when nothing is selected, which would become 255 in the cast
            // below.
            if (i < 0) return;
            config_.ImageOperation = uint8_t(i);
            ArrangePanel(i);
        });
    QLineEdit* edit = panel_.Gamma;
    QSpinBox* ud = panel_.GammaUpDown;
    if (edit && ud) {
        edit->setMaxLength(4);
        ud->setRange(0, 99);
        // textEdited is raised by typing only, so ShowGamma can set the text without coming back
        // here. Valid input moves the up-down but leaves the text alone while the user types;
        // editingFinished then rewrites it in the standard form. Invalid input restores the last
        // valid gamma.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, ud](const QString& text) {
            const std::optional<float> gamma = ReadGammaEdit(text.toStdString());
            if (!gamma) {
                QApplication::beep();
                ShowGamma();
                return;
            }
            config_.Gamma = *gamma;
            QSignalBlocker block(ud);
            ud->setValue(GammaUpDownPosition(config_.Gamma));
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] { ShowGamma(); });
        connect(ud, &QSpinBox::valueChanged, this, [this](int position) {
            config_.Gamma = GammaFromUpDown(position, config_.Gamma);
            ShowGamma();
        });
    }
    ShowGamma();
    // A configured operation above 5 is arranged as operation 0; the configuration itself keeps
    // its value.
    ArrangePanel(config_.ImageOperation <= 5 ? config_.ImageOperation : 0);
}
