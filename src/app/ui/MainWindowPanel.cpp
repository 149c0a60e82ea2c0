// The main window's lower panel: reference tools, the colour strip and the image operation's
// settings, and how the configuration is pushed into them.
#include "app/ui/Artwork.h"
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
    struct Ref {
        const char* name;
        const char* hint;
        int kind;
        int r, c;
    };
    for (Ref ref : {Ref{"btWhite", "Reference White", tkRefWhite, 0, 0},
                    Ref{"btBlack", "Reference Black", tkRefBlack, 0, 1},
                    Ref{"btGray", "Reference Gray", tkRefGray, 0, 2},
                    Ref{"btFromImage", "Extract new color from image", tkFromImage, 1, 0},
                    Ref{"btSelectRegions", "Select regions", tkColorRegion, 1, 1}}) {
        auto* b = new QToolButton;
        b->setObjectName(ref.name);
        b->setToolTip(ref.hint);
        b->setIcon(ButtonIcon(ref.name));
        b->setIconSize(QSize(24, 24));
        b->setCheckable(true);
        QSizePolicy keepPlace = b->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keepPlace);
        panelTools_->addButton(b, ref.kind);
        buttons_.insert(ref.name, b);
        refs->addWidget(b, ref.r, ref.c);
    }
    connect(panelTools_, &QButtonGroup::idClicked, this, &TfrmMDIParent::SelectTool);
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
    auto* cmbImageOperation = new QComboBox;
    cmbImageOperation->setObjectName("cmbImageOperation");
    for (const char* text : kImageOperations)
        cmbImageOperation->addItem(text);
    connect(cmbImageOperation, &QComboBox::currentIndexChanged, this,
            [this](int i) { Config.ImageOperation = uint8_t(std::max(i, 0)); });
    SetHelpContext(cmbImageOperation, 6);
    operation->addWidget(cmbImageOperation);
    auto* cbAuto = new QCheckBox("Auto");
    cbAuto->setObjectName("cbAuto");
    connect(cbAuto, &QCheckBox::toggled, this, [this](bool on) { Config.AutoCorrection = on; });
    operation->addWidget(cbAuto);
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
    auto* rbColor = new QRadioButton("color");
    rbColor->setObjectName("rbColor");
    auto* rbColorBrightness = new QRadioButton("color && brightness");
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
        return spin;
    };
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
    spinGroup("grboxLayerRange", "Range, %", "edtFilterRange", -99, 100,
              [this](int v) { Config.FilterRange = v; });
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
    auto* createNew = new QCheckBox("Create a new window");
    createNew->setObjectName("cmbCreateNewImage");
    connect(createNew, &QCheckBox::toggled, this, [this](bool on) { Config.CreateNewWindow = on; });
    actions->addWidget(createNew, 0, 0, 1, 2);
    auto* btStart = new QPushButton("Start");
    btStart->setObjectName("btStart");
    auto* btRepeat = new QPushButton("Repeat");
    btRepeat->setObjectName("btRepeat");
    auto* btParameters = new QPushButton("Parameters");
    btParameters->setObjectName("btParameters");
    btParameters->setToolTip("Show/hide color correction parameters");
    actions->addWidget(btStart, 1, 0);
    actions->addWidget(btRepeat, 1, 1);
    actions->addWidget(btParameters, 2, 0, 1, 2);
    actions->setRowStretch(3, 1);
    for (QPushButton* b : {btStart, btRepeat, btParameters}) {
        buttons_.insert(b->objectName(), b);
        b->setEnabled(false); // enabled when a command is routed to it
    }
    row->addLayout(actions);
    row->addStretch(1); // a wider window leaves its room at the right end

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
    for (QWidget* column : {refsBox, static_cast<QWidget*>(collectionPanel_), operationBox, settings})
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
}

void TfrmMDIParent::ApplyConfiguration() {
    auto set = [this](const char* name, auto apply) {
        if (auto* w = findChild<QWidget*>(name)) apply(w);
    };
    collectionCommands_->LoadConfiguredCollection();
    set("rbColor",
        [&](QWidget* w) { static_cast<QRadioButton*>(w)->setChecked(Config.RefColorMode == 0); });
    set("rbColorBrightness",
        [&](QWidget* w) { static_cast<QRadioButton*>(w)->setChecked(Config.RefColorMode == 1); });
    set("cmbImageOperation", [&](QWidget* w) {
        static_cast<QComboBox*>(w)->setCurrentIndex(std::min<int>(Config.ImageOperation, 5));
    });
    set("edtLayerRange",
        [&](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(Config.LayerRange); });
    set("cbAuto",
        [&](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(Config.AutoCorrection); });
    set("edtFilterRange",
        [&](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(Config.FilterRange); });
    set("edtFilterPasses",
        [&](QWidget* w) { static_cast<QSpinBox*>(w)->setValue(Config.FilterPasses); });
    set("cmbCreateNewImage",
        [&](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(Config.CreateNewWindow); });
    colCorParam_->KeepClear = [this]() -> QRect {
        const QWidget* panel = findChild<QWidget*>("LowPanelBar");
        if (!panel || !panel->isVisible()) return {};
        return {panel->mapToGlobal(QPoint(0, 0)), panel->size()};
    };
    colCorParam_->PlaceAsConfigured();
}
