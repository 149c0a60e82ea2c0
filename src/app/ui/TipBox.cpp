/*
 * Builds a dialog that shows one technique at a time and writes the user's choices, ShowTips and
 * TipNumber, straight into the configuration it was given by reference, which therefore has to
 * outlive the dialog. ShowTechnique keeps shown_ and both labels in step, and Next and closing
 * both work out the following number from shown_. Nothing here saves the configuration to disk.
 */
#include "app/ui/TipBox.h"

#include "app/Techniques.h"
#include "base/Configuration.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TTipBox::TTipBox(TProgramConfiguration& config, QWidget* parent)
    : QDialog(parent), config_(config) {
    setObjectName("TipBox");
    setWindowTitle("Techniques of color correction");

    auto* panel = new QFrame;
    panel->setObjectName("pnlTip");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette info = panel->palette();
    // The panel fills its background from the Window role, so the tooltip colours are copied into
    // the roles the panel and its labels paint with.
    info.setColor(QPalette::Window, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::WindowText, info.color(QPalette::ToolTipText));
    panel->setPalette(info);
    lbTipNumber_ = new QLabel;
    lbTipNumber_->setObjectName("lbTipNumber");
    QFont heading = lbTipNumber_->font();
    heading.setBold(true);
    heading.setUnderline(true);
    lbTipNumber_->setFont(heading);
    lbTip_ = new QLabel;
    lbTip_->setObjectName("lbTip");
    lbTip_->setWordWrap(true);
    lbTip_->setMinimumWidth(300);
    QFont bold = lbTip_->font();
    bold.setBold(true);
    lbTip_->setFont(bold);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(lbTipNumber_);
    panelLayout->addWidget(lbTip_, 1);
    panelLayout->addWidget(new QLabel("You can view any technique from the Examples menu."));

    auto* btYes = new QPushButton("&Yes");
    btYes->setObjectName("btYes");
    btYes->setDefault(true);
    auto* btNo = new QPushButton("&No");
    btNo->setObjectName("btNo");
    auto* btNext = new QPushButton("N&ext");
    btNext->setObjectName("btNext");
    auto* side = new QVBoxLayout;
    side->addWidget(btYes);
    side->addWidget(btNo);
    side->addWidget(btNext);
    side->addStretch();

    chbDisplay_ = new QCheckBox("&Display this screen again");
    chbDisplay_->setObjectName("chbDisplay");
    chbDisplay_->setChecked(config.ShowTips != 0);

    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chbDisplay_);

    connect(btYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(btNext, &QPushButton::clicked, this, [this] { btNextClick(); });
    // setChecked does not emit clicked, so only the user's own click writes the setting. It is
    // written at once, and No does not undo it.
    connect(chbDisplay_, &QCheckBox::clicked, this,
            [this](bool checked) { config_.ShowTips = checked ? 1 : 0; });

    // A number outside the techniques (a damaged configuration) starts at the first.
    const int n = config.TipNumber;
    // The labels must exist by now, because ShowTechnique writes to them.
    ShowTechnique(n >= 1 && n <= kTechniqueCount ? n : 1);
}

void TTipBox::ShowTechnique(int n) {
    shown_ = n;
    lbTipNumber_->setText(QString::fromStdString(TipHeading(n)));
    lbTip_->setText(QString::fromStdString(TipText(n)).replace("\r\n", "\n"));
}

void TTipBox::btNextClick() {
    ShowTechnique(NextTipNumber(shown_));
    // Stores the technique now on display, while done stores the one after it.
    config_.TipNumber = shown_;
}

// Yes, No and the close box all end here through accept or reject. The number moves on before the
// base call, so code reacting to the dialog's finished signal already sees the new value.
void TTipBox::done(int result) {
    config_.TipNumber = NextTipNumber(shown_);
    QDialog::done(result);
}
