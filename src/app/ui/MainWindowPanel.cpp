// The main window's lower panel: reference tools, the colour strip and the image operation's
// settings, and how the configuration is pushed into them.
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ui/CommandTable.h"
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
#include <algorithm>
#include <vector>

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
    // One row of columns, each of a fixed width that fits its widest content in every image
    // operation: choosing another operation or another colour changes what shows inside a
    // column, never where a column stands.
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);

    // Reference buttons: one group of tools.
    auto* refsBox = new QWidget;
    auto* refs = new QGridLayout(refsBox);
    refs->setContentsMargins(0, 0, 0, 0);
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
        QSizePolicy keepPlace = b->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keepPlace);
        refs->addWidget(b, place.Row, place.Column);
    }
    for (const TCommand& command : commands_->Commands())
        if (command.Tool >= 0 && IsLowerPanelTool(command.Tool))
            panelTools_->addButton(commands_->Button(command.Button), command.Tool);
    // Operations without reference buttons hide the first row; the others keep their place.
    refsBox->setFixedSize(refsBox->sizeHint());
    row->addWidget(refsBox, 0, Qt::AlignVCenter);

    // The collection's colour strip with its scroll bar, "Move color" and labels.
    collectionPanel_ = new TCollectionPanel;
    row->addWidget(collectionPanel_, 0, Qt::AlignVCenter);

    // The image operation and its settings.
    auto* operationBox = new QWidget;
    auto* operation = new QVBoxLayout(operationBox);
    operation->setContentsMargins(0, 0, 0, 0);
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
    commands_->AddControl(cbAuto, kNeedsImage | kNeedsAutoChoice);
    operation->addStretch(1);
    operationBox->setFixedWidth(operationBox->sizeHint().width());
    row->addWidget(operationBox);

    // The operation's settings: "From reference color" beside a column of number groups, of
    // which each operation shows its own (layer range and gamma, gamma, layer range, or the
    // filter's range and passes).
    auto* settings = new QWidget;
    settings->setObjectName("OperationSettings");
    auto* settingsRow = new QHBoxLayout(settings);
    settingsRow->setContentsMargins(0, 0, 0, 0);
    settingsRow->setSpacing(6);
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
    settingsRow->addWidget(pageImage, 0, Qt::AlignTop);
    auto* numbers = new QVBoxLayout;
    numbers->setSpacing(2);
    settingsRow->addLayout(numbers);
    settingsRow->addStretch(1);
    std::vector<QGroupBox*> numberGroups;
    auto numberGroup = [&](const char* group, const char* title) {
        auto* box = new QGroupBox(title);
        box->setObjectName(group);
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(6, 2, 6, 4);
        numbers->addWidget(box);
        numberGroups.push_back(box);
        return inside;
    };
    auto spinGroup = [&](const char* group, const char* title, const char* edit, int low, int high,
                         auto store) {
        auto* spin = new QSpinBox;
        spin->setObjectName(edit);
        spin->setRange(low, high);
        numberGroup(group, title)->addWidget(spin);
        connect(spin, &QSpinBox::valueChanged, this, store);
        return std::pair{numberGroups.back(), spin};
    };
    QGroupBox* pageLayer;
    std::tie(pageLayer, panel_.LayerRange) =
        spinGroup("page_Layer", "Layer range, %", "edtLayerRange", -99, 100,
                  [this](int v) { Config.LayerRange = v; });
    QHBoxLayout* gammaRow = numberGroup("grboxGamma", "Gamma");
    auto* gamma = new QLineEdit;
    gamma->setObjectName("edt_Gamma");
    gamma->setFixedWidth(44);
    auto* udGamma = new QSpinBox; // the up-down: only its arrows show
    udGamma->setObjectName("ud_Gamma");
    udGamma->setFixedWidth(18);
    gammaRow->addWidget(gamma);
    gammaRow->addWidget(udGamma);
    gammaRow->addStretch(1);
    QGroupBox* gammaBox = numberGroups.back();
    QGroupBox *rangeBox, *passesBox;
    std::tie(rangeBox, panel_.FilterRange) =
        spinGroup("grboxLayerRange", "Range, %", "edtFilterRange", -99, 100,
                  [this](int v) { Config.FilterRange = v; });
    std::tie(passesBox, panel_.FilterPasses) =
        spinGroup("grboxLayerPasses", "Passes", "edtFilterPasses", 1, 10,
                  [this](int v) { Config.FilterPasses = uint16_t(v); });
    numbers->addStretch(1);
    // Wide enough for every title too: a group box does not count its title in its size.
    int numberWidth = 0;
    for (QGroupBox* box : numberGroups)
        numberWidth = std::max({numberWidth, box->sizeHint().width(),
                                box->fontMetrics().horizontalAdvance(box->title()) + 16});
    for (QGroupBox* box : numberGroups)
        box->setFixedWidth(numberWidth);
    // As wide as the widest operation needs: "From reference color" beside the numbers.
    settings->setFixedWidth(pageImage->sizeHint().width() + settingsRow->spacing() + numberWidth);
    row->addWidget(settings);

    auto* actions = new QGridLayout;
    actions->setSpacing(4);
    auto* createNew = panel_.CreateNewWindow = new QCheckBox("Create a new window");
    createNew->setObjectName("cmbCreateNewImage");
    connect(createNew, &QCheckBox::toggled, this, [this](bool on) { Config.CreateNewWindow = on; });
    actions->addWidget(createNew, 0, 0, 1, 2);
    actions->addWidget(commands_->Button("btStart"), 1, 0);
    actions->addWidget(commands_->Button("btRepeat"), 1, 1);
    actions->addWidget(commands_->Button("btParameters"), 2, 0, 1, 2);
    actions->setRowStretch(3, 1);
    row->addLayout(actions);
    row->addStretch(1); // a wider window leaves its room at the right end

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

    // A window narrower than the panel scrolls it sideways instead of widening the main window;
    // the scroll bar takes room only while it shows.
    auto* scroller = new QScrollArea;
    scroller->setObjectName("LowPanelScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(panel);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setMinimumWidth(200);
    // As high as the highest operation's panel: no operation shows more than two number groups.
    for (QGroupBox* box : {numberGroups[2], numberGroups[3]})
        box->hide();
    numbers->invalidate();
    settingsRow->invalidate();
    const QMargins margins = row->contentsMargins();
    int panelHeight = 0;
    for (QWidget* column :
         {refsBox, static_cast<QWidget*>(collectionPanel_), operationBox, settings})
        panelHeight = std::max(panelHeight, column->sizeHint().height());
    panelHeight = std::max(panelHeight, actions->sizeHint().height()) + margins.top() +
                  margins.bottom() + 2 * panel->frameWidth();
    for (QGroupBox* box : {numberGroups[2], numberGroups[3]})
        box->show();
    const int barHeight = scroller->horizontalScrollBar()->sizeHint().height();
    scroller->setFixedHeight(panelHeight);
    connect(scroller->horizontalScrollBar(), &QScrollBar::rangeChanged, scroller,
            [scroller, panelHeight, barHeight](int, int maximum) {
                scroller->setFixedHeight(panelHeight + (maximum > 0 ? barHeight : 0));
            });
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bottom->addWidget(scroller);
    panel_.Bar = bottom;
    panel_.Panel = panel;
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
}
