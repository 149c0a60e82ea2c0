// The main window's lower panel: reference tools, the colour strip and the image operation's
// settings, and how the configuration is pushed into them.
#include "app/ui/CommandTable.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "correction/ui/CollectionPanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kImageOperations[] = {"Correct image", "Correct layer",  "Replace layer color",
                                        "Fill layer",    "Transfer layer", "Filter"};
} // namespace

void TfrmMDIParent::CreateLowerPanel() {
    auto* bottom = new QToolBar("Correction", this);
    bottom->setObjectName("LowPanelBar");
    bottom->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, bottom);
    auto* panel = new QFrame;
    panel->setObjectName("LowPanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);

    // Reference buttons: one group of tools.
    auto* refs = new QGridLayout;
    refs->setSpacing(2);
    panelTools_ = new QButtonGroup(this);
    const struct {
        const char* Name;
        int Row, Column;
    } places[] = {{"btWhite", 0, 0},
                  {"btBlack", 0, 1},
                  {"btGray", 0, 2},
                  {"btFromImage", 1, 0},
                  {"btSelectRegions", 1, 1}};
    for (const auto& place : places) {
        QAbstractButton* b = commands_->Button(place.Name);
        b->setIconSize(QSize(24, 24));
        refs->addWidget(b, place.Row, place.Column);
    }
    for (const TCommand& command : commands_->Commands())
        if (command.Tool >= 0 && IsLowerPanelTool(command.Tool))
            panelTools_->addButton(commands_->Button(command.Button), command.Tool);
    row->addLayout(refs);

    // The collection's colour strip with its scroll bar, "Move color" and labels.
    collectionPanel_ = new TCollectionPanel;
    row->addWidget(collectionPanel_, 1, Qt::AlignVCenter);

    // The image operation and its settings.
    auto* operation = new QVBoxLayout;
    auto* cmbImageOperation = panel_.Operation = new QComboBox;
    cmbImageOperation->setObjectName("cmbImageOperation");
    for (const char* text : kImageOperations)
        cmbImageOperation->addItem(text);
    connect(cmbImageOperation, &QComboBox::currentIndexChanged, this,
            [this](int i) { Config.ImageOperation = uint8_t(std::max(i, 0)); });
    SetHelpContext(cmbImageOperation, 6);
    operation->addWidget(cmbImageOperation);
    auto* cbAuto = panel_.Auto = new QCheckBox("Auto");
    cbAuto->setObjectName("cbAuto");
    connect(cbAuto, &QCheckBox::toggled, this, [this](bool on) { Config.AutoCorrection = on; });
    operation->addWidget(cbAuto);
    row->addLayout(operation);

    auto* pageImage = new QGroupBox("From reference color");
    pageImage->setObjectName("page_Image");
    auto* pageImageLayout = new QVBoxLayout(pageImage);
    auto* rbColor = panel_.Color = new QRadioButton("color");
    rbColor->setObjectName("rbColor");
    auto* rbColorBrightness = panel_.ColorBrightness = new QRadioButton("color && brightness");
    rbColorBrightness->setObjectName("rbColorBrightness");
    pageImageLayout->addWidget(rbColor);
    pageImageLayout->addWidget(rbColorBrightness);
    connect(rbColorBrightness, &QRadioButton::toggled, this,
            [this](bool on) { Config.RefColorMode = on ? 1 : 0; });
    row->addWidget(pageImage);

    auto spinGroup = [&](const char* group, const char* title, const char* edit, int low, int high,
                         auto store) {
        auto* box = new QGroupBox(title);
        box->setObjectName(group);
        auto* spin = new QSpinBox;
        spin->setObjectName(edit);
        spin->setRange(low, high);
        (new QVBoxLayout(box))->addWidget(spin);
        connect(spin, &QSpinBox::valueChanged, this, store);
        row->addWidget(box);
        return std::pair{box, spin};
    };
    QGroupBox* pageLayer;
    std::tie(pageLayer, panel_.LayerRange) =
        spinGroup("page_Layer", "Layer range, %", "edtLayerRange", -99, 100,
                  [this](int v) { Config.LayerRange = v; });
    auto* gammaBox = new QGroupBox("Gamma");
    gammaBox->setObjectName("grboxGamma");
    auto* gammaRow = new QHBoxLayout(gammaBox);
    auto* gamma = new QLineEdit;
    gamma->setObjectName("edt_Gamma");
    gamma->setFixedWidth(44);
    auto* udGamma = new QSpinBox; // the up-down: only its arrows show
    udGamma->setObjectName("ud_Gamma");
    udGamma->setFixedWidth(18);
    gammaRow->addWidget(gamma);
    gammaRow->addWidget(udGamma);
    row->addWidget(gammaBox);
    QGroupBox *rangeBox, *passesBox;
    std::tie(rangeBox, panel_.FilterRange) =
        spinGroup("grboxLayerRange", "Range, %", "edtFilterRange", -99, 100,
                  [this](int v) { Config.FilterRange = v; });
    std::tie(passesBox, panel_.FilterPasses) =
        spinGroup("grboxLayerPasses", "Passes", "edtFilterPasses", 1, 10,
                  [this](int v) { Config.FilterPasses = uint16_t(v); });

    auto* actions = new QGridLayout;
    auto* createNew = panel_.CreateNewWindow = new QCheckBox("Create a new window");
    createNew->setObjectName("cmbCreateNewImage");
    connect(createNew, &QCheckBox::toggled, this, [this](bool on) { Config.CreateNewWindow = on; });
    actions->addWidget(createNew, 0, 0, 1, 2);
    actions->addWidget(commands_->Button("btStart"), 1, 0);
    actions->addWidget(commands_->Button("btRepeat"), 1, 1);
    actions->addWidget(commands_->Button("btParameters"), 2, 0, 1, 2);
    row->addLayout(actions);

    // The controls that are no commands but anchor example commands.
    const std::pair<int, QWidget*> anchors[] = {
        {30, createNew}, {32, cmbImageOperation}, {37, cbAuto},   {38, pageImage},
        {39, pageLayer}, {40, gammaBox},          {41, rangeBox}, {42, passesBox}};
    for (const auto& [code, control] : anchors)
        commands_->SetAnchorControl(code, control);
    TCorrectionCommands::TPanel& correction = panel_.Correction;
    correction = {.Operation = cmbImageOperation,
                  .Gamma = gamma,
                  .GammaUpDown = udGamma,
                  .ReferenceButtons = {commands_->Button("btWhite"), commands_->Button("btBlack"),
                                       commands_->Button("btGray")},
                  .Auto = cbAuto,
                  .FromReferenceColor = pageImage,
                  .LayerRange = pageLayer,
                  .GammaGroup = gammaBox,
                  .FilterRange = rangeBox,
                  .FilterPasses = passesBox};

    // On a narrow screen the panel scrolls sideways instead of widening the main window, so
    // every control stays reachable at 1024 pixels.
    auto* scroller = new QScrollArea;
    scroller->setObjectName("LowPanelScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(panel);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setMinimumWidth(200);
    scroller->setFixedHeight(panel->sizeHint().height() +
                             scroller->horizontalScrollBar()->sizeHint().height());
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bottom->addWidget(scroller);
}

void TfrmMDIParent::ApplyConfiguration() {
    collectionCommands_->LoadConfiguredCollection();
    panel_.Color->setChecked(Config.RefColorMode == 0);
    panel_.ColorBrightness->setChecked(Config.RefColorMode == 1);
    panel_.Operation->setCurrentIndex(std::min<int>(Config.ImageOperation, 5));
    panel_.LayerRange->setValue(Config.LayerRange);
    panel_.Auto->setChecked(Config.AutoCorrection);
    panel_.FilterRange->setValue(Config.FilterRange);
    panel_.FilterPasses->setValue(Config.FilterPasses);
    panel_.CreateNewWindow->setChecked(Config.CreateNewWindow);
    colCorParam_->PlaceAsConfigured();
}
