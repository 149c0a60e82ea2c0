#include "correction/ui/CorrectionCommands.h"

#include "base/ToolKind.h"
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

TBackgroundChoice TCorrectionHost::AskBackground(int) {
    QMessageBox box(QMessageBox::Question, "Tintwise",
                    "Image has a great background.\nIt is recommended to realize special color "
                    "correction ",
                    QMessageBox::NoButton, PanelRoot());
    QPushButton* special = box.addButton("Special color correction", QMessageBox::YesRole);
    box.addButton("Usual color correction", QMessageBox::NoRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == special) return TBackgroundChoice::Special;
    if (box.buttonRole(box.clickedButton()) == QMessageBox::NoRole) return TBackgroundChoice::Usual;
    return TBackgroundChoice::Cancel;
}

TCorrectionCommands::TCorrectionCommands(TProgramConfiguration& config, TCorrectionHost& host)
    : config_(config), host_(host), operations_(config, *this) {}

template <class T> T* TCorrectionCommands::Control(const char* name) const {
    return host_.PanelRoot() ? host_.PanelRoot()->findChild<T*>(name) : nullptr;
}

TReferenceInput TCorrectionCommands::ActiveReferences() {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return {};
    return ReferenceInputOf(*image, host_.ActiveRegions(), host_.ActiveAreas());
}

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
    if (auto* edit = Control<QLineEdit>("edt_Gamma")) {
        QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(GammaText(config_.Gamma)));
    }
    if (auto* ud = Control<QSpinBox>("ud_Gamma")) {
        QSignalBlocker block(ud);
        ud->setValue(GammaUpDownPosition(config_.Gamma));
    }
}

void TCorrectionCommands::ArrangePanel(int operation) {
    const TPanelArrangement a = PanelArrangement(operation);
    auto show = [this](const char* name, bool visible) {
        if (auto* w = Control<QWidget>(name)) w->setVisible(visible);
    };
    for (const char* name : {"btWhite", "btBlack", "btGray"})
        show(name, a.ReferenceButtons);
    show("cbAuto", a.Auto);
    show("page_Image", a.FromReferenceColor);
    show("page_Layer", a.LayerRange);
    show("grboxGamma", a.Gamma);
    show("grboxLayerRange", a.Filter);
    show("grboxLayerPasses", a.Filter);
    if (auto* combo = Control<QComboBox>("cmbImageOperation"))
        combo->setToolTip(ImageOperationName(operation));
    if (a.SelectRegionsTool) host_.SelectTool(tkColorRegion);
}

void TCorrectionCommands::ConnectPanel() {
    if (auto* combo = Control<QComboBox>("cmbImageOperation"))
        connect(combo, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (i < 0) return;
            config_.ImageOperation = uint8_t(i);
            ArrangePanel(i);
        });
    auto* edit = Control<QLineEdit>("edt_Gamma");
    auto* ud = Control<QSpinBox>("ud_Gamma");
    if (edit && ud) {
        edit->setMaxLength(4);
        ud->setRange(0, 99);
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
    ArrangePanel(config_.ImageOperation <= 5 ? config_.ImageOperation : 0);
}
