/*
 * Shows the correction parameters in a small tool window and writes each change straight into the
 * settings it was given, with no OK step. The level lists and check boxes edit the configuration;
 * the analysis group edits separate reference settings and stays hidden until
 * AttachReferenceSettings supplies them. LoadFromConfiguration and ShowReferenceSettings bring
 * stored values back into the controls, blocking signals where an echo would do harm.
 * PlaceAsConfigured and StorePlacement carry the window's position and visibility to and from the
 * configuration.
 */
#include "correction/ui/ColCorParam.h"

#include "base/Rect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The position in this list is the stored level, 0 to 4, so the order must not change; index 0 is
// also what disables the check boxes of a side.
const char* const kLevels[] = {"none", "supersoft", "soft", "mean", "deep"};

// The handler keeps a reference to the setting, which must therefore outlive the owner; the
// connection ends with the owner. A tick stores 1, no tick 0.
QCheckBox* Box(const char* name, const char* text, uint8_t& setting, QWidget* owner) {
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    QObject::connect(box, &QCheckBox::toggled, owner, [&setting](bool on) { setting = on; });
    return box;
}
} // namespace

TColCorParam::TColCorParam(TConfigFields& config, QWidget* parent)
    // A tool window stays above the main window, not above every program.
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      config_(config) {
    setObjectName("ColCorParam");
    setWindowTitle("Color correction parameters");
    auto* layout = new QVBoxLayout(this);
    // One size, which also tells the window manager to offer no maximise button; wide enough
    // that the title bar shows the whole title beside the icon and the close box.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QFont titleFont = font();
    titleFont.setBold(true);
    // A strut in a vertical layout sets a minimum width. A title 200 pixels wide in bold gives 200
    // * 11 / 10 + 90 = 310.
    layout->addStrut(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) * 11 / 10 + 90);

    auto* levels = new QGroupBox("Color correction level");
    levels->setObjectName("grboxLevel");
    auto* grid = new QGridLayout(levels);
    auto list = [](const char* name) {
        auto* combo = new QComboBox;
        combo->setObjectName(name);
        for (const char* text : kLevels)
            combo->addItem(text);
        return combo;
    };
    cmbWhiteLevel_ = list("cmbWhiteLevel");
    cmbBlackLevel_ = list("cmbBlackLevel");
    grid->addWidget(new QLabel("white hues"), 0, 0);
    grid->addWidget(new QLabel("black hues"), 0, 1);
    grid->addWidget(cmbWhiteLevel_, 1, 0);
    grid->addWidget(cmbBlackLevel_, 1, 1);
    layout->addWidget(levels);

    auto* contrast = new QGroupBox("Increase Contrast");
    contrast->setObjectName("grboxContrast");
    auto* contrastRow = new QHBoxLayout(contrast);
    cbWhiteContrast_ = Box("cbWhiteContrast", "white hues", config_.WhiteHuesContrast, this);
    cbBlackContrast_ = Box("cbBlackContrast", "black hues", config_.BlackHuesContrast, this);
    contrastRow->addWidget(cbWhiteContrast_);
    contrastRow->addWidget(cbBlackContrast_);
    layout->addWidget(contrast);

    auto* get = new QGroupBox("Get");
    get->setObjectName("grboxGet");
    auto* getRow = new QHBoxLayout(get);
    cbWhiteSheet_ = Box("cbWhiteSheet", "white sheet", config_.WhiteSheet, this);
    cbBlackPaint_ = Box("cbBlackPaint", "black paint", config_.BlackPaint, this);
    getRow->addWidget(cbWhiteSheet_);
    getRow->addWidget(cbBlackPaint_);
    layout->addWidget(get);

    // The analysis Start uses and what the References dock counts as a miss; shown once the
    // frame attaches the settings.
    grboxAnalysis_ = new QGroupBox("Analysis");
    grboxAnalysis_->setObjectName("grboxAnalysis");
    auto* form = new QFormLayout(grboxAnalysis_);
    cmbAnalysis_ = new QComboBox;
    cmbAnalysis_->setObjectName("cmbAnalysis");
    cmbAnalysis_->addItem("White and black ends (standard)");
    cmbAnalysis_->addItem("Solve all references together");
    form->addRow(cmbAnalysis_);
    udDeltaE_ = new QDoubleSpinBox;
    udDeltaE_->setObjectName("udDeltaE");
    udDeltaE_->setRange(0.1, 100.0);
    udDeltaE_->setDecimals(1);
    udDeltaE_->setSingleStep(0.5);
    // The C locale shows a decimal point whatever the system's language.
    udDeltaE_->setLocale(QLocale::c());
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    form->addRow(QString::fromUtf8("Miss from \xce\x94"
                                   "E"),
                 udDeltaE_);
    udGrayLevel_ = new QSpinBox;
    udGrayLevel_->setObjectName("udGrayLevel");
    udGrayLevel_->setRange(0, 255);
    // This text replaces the number at the minimum, 0, which stands for no fixed gray level.
    udGrayLevel_->setSpecialValueText("own lightness");
    form->addRow("Gray target", udGrayLevel_);
    grboxAnalysis_->hide();
    layout->addWidget(grboxAnalysis_);
    // The list index is compared with acTogether itself, so the order of the two items must match
    // that value. Index -1 means that nothing is selected and is ignored.
    connect(cmbAnalysis_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!referenceSettings_ || i < 0) return;
        referenceSettings_->Analysis = i == acTogether ? acTogether : acDefined;
        if (referenceChanged_) referenceChanged_();
    });
    connect(udDeltaE_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!referenceSettings_) return;
        referenceSettings_->Threshold = v;
        if (referenceChanged_) referenceChanged_();
    });
    connect(udGrayLevel_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!referenceSettings_) return;
        // 0 leaves the optional empty; 1 to 255 are stored as the level.
        referenceSettings_->GrayLevel.reset();
        if (v > 0) referenceSettings_->GrayLevel = double(v);
        if (referenceChanged_) referenceChanged_();
    });

    auto* buttons = new QHBoxLayout;
    auto* btPhoto = new QPushButton("Photo");
    btPhoto->setObjectName("btPhoto");
    btPhoto->setToolTip("Set parameters for photos");
    auto* btHelp = new QPushButton("Help");
    btHelp->setObjectName("btHelp");
    for (QPushButton* b : {btPhoto, btHelp}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // Connected after the lists are filled: the first item added to an empty list becomes current
    // and emits index 0, which would overwrite the stored level before it is loaded.
    connect(cmbWhiteLevel_, &QComboBox::currentIndexChanged, this,
            &TColCorParam::cmbWhiteLevelChange);
    connect(cmbBlackLevel_, &QComboBox::currentIndexChanged, this,
            &TColCorParam::cmbBlackLevelChange);
    connect(btPhoto, &QPushButton::clicked, this, &TColCorParam::btPhotoClick);
    connect(btHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp) OnHelp(2);
    });
    LoadFromConfiguration();
}

// Brings the controls in line with the configuration; it can run again at any time, as
// btPhotoClick does. Ticking a box sends its value back through the handler from Box, which stores
// the same state.
void TColCorParam::LoadFromConfiguration() {
    // The check boxes first: the list handlers only enable them.
    const uint8_t values[] = {config_.WhiteHuesContrast, config_.BlackHuesContrast,
                              config_.WhiteSheet, config_.BlackPaint};
    QCheckBox* boxes[] = {cbWhiteContrast_, cbBlackContrast_, cbWhiteSheet_, cbBlackPaint_};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setChecked(values[i] != 0);
    // The lists have five entries, so a stored 7 is shown as 4, and the handler called below
    // writes that 4 back.
    const int white = std::min<int>(config_.WhiteLevel, 4);
    const int black = std::min<int>(config_.BlackLevel, 4);
    {
        // setCurrentIndex emits nothing when the index stays the same, so the handlers are called
        // directly afterwards. Blocking the signals here keeps them from running twice when it
        // does change.
        const QSignalBlocker a(cmbWhiteLevel_), b(cmbBlackLevel_);
        cmbWhiteLevel_->setCurrentIndex(white);
        cmbBlackLevel_->setCurrentIndex(black);
    }
    cmbWhiteLevelChange(white);
    cmbBlackLevelChange(black);
}

// Keeps a pointer to the settings, which must stay alive as long as the form can change them. The
// callback may be empty; it runs after each change the user makes in the group, not on attaching.
void TColCorParam::AttachReferenceSettings(TReferenceSettings& settings,
                                           std::function<void()> changed) {
    referenceSettings_ = &settings;
    referenceChanged_ = std::move(changed);
    ShowReferenceSettings();
    grboxAnalysis_->show();
}

void TColCorParam::ShowReferenceSettings() {
    if (!referenceSettings_) return;
    // The controls round what they show: a threshold of 2.34 appears as 2.3 and a gray level of
    // 127.6 as 128. With the signals blocked, merely showing the settings neither stores the
    // rounded values nor reports a change.
    const QSignalBlocker a(cmbAnalysis_), b(udDeltaE_), c(udGrayLevel_);
    cmbAnalysis_->setCurrentIndex(referenceSettings_->Analysis == acTogether ? 1 : 0);
    udDeltaE_->setValue(referenceSettings_->Threshold);
    udGrayLevel_->setValue(
        referenceSettings_->GrayLevel ? int(std::lround(*referenceSettings_->GrayLevel)) : 0);
}

void TColCorParam::cmbWhiteLevelChange(int index) {
    // Index -1, nothing selected, counts as level 0; cast directly it would become 255.
    config_.WhiteLevel = uint8_t(std::max(index, 0));
    // Level 0 greys the boxes out but leaves their ticks and stored settings, which return with a
    // higher level.
    cbWhiteContrast_->setEnabled(index > 0);
    cbWhiteSheet_->setEnabled(index > 0);
}

void TColCorParam::cmbBlackLevelChange(int index) {
    config_.BlackLevel = uint8_t(std::max(index, 0));
    cbBlackContrast_->setEnabled(index > 0);
    cbBlackPaint_->setEnabled(index > 0);
}

// OnPhoto runs first, so the values set here win over anything it writes to the same fields. Level
// 2 is "soft" in both lists; the reload then shows the new values and enables the boxes.
void TColCorParam::btPhotoClick() {
    if (OnPhoto) OnPhoto();
    config_.WhiteLevel = config_.BlackLevel = 2;
    config_.WhiteHuesContrast = config_.BlackHuesContrast = 1;
    config_.WhiteSheet = config_.BlackPaint = 1;
    LoadFromConfiguration();
}

// Places the window and then shows or hides it as remembered. A show delayed until the event loop
// runs is tied to this form, so it is dropped if the form is destroyed first.
void TColCorParam::PlaceAsConfigured() {
    // A place remembered on another, larger screen is brought onto this one.
    const QPoint wanted(config_.ParamWindowLeft, config_.ParamWindowTop);
    // screenAt gives null when the point lies on no screen, for example after a monitor was
    // removed; the primary screen is used then.
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The frame, title bar included, is what must fit.
        const QRect a = screen->availableGeometry();
        const QSize frame = frameGeometry().size();
        // QRect's right() and bottom() are the last pixels inside, while TRect's edges are
        // exclusive, hence the + 1: a screen 1920 wide from 0 has right() = 1919.
        const TRect r = FitIntoArea(
            {wanted.x(), wanted.y(), wanted.x() + frame.width(), wanted.y() + frame.height()},
            {a.left(), a.top(), a.right() + 1, a.bottom() + 1});
        if (r.Width() < frame.width() || r.Height() < frame.height())
            resize(width() - (frame.width() - r.Width()), height() - (frame.height() - r.Height()));
        move(r.Left, r.Top);
    } else {
        move(wanted);
    }
    const bool visible = config_.ParamWindowVisible != 0;
    // A tool window shown before its main window would not appear: show it once that one is up.
    if (visible && parentWidget() && !parentWidget()->isVisible())
        QTimer::singleShot(0, this, [this] { show(); });
    else
        setVisible(visible);
}

// On the first show, moves the window above the area KeepClear names if it would cover it. Later
// shows leave it where the user put it.
void TColCorParam::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The exchange comes first in the test, so the first show is used up even when KeepClear is
    // not set; it has to be assigned before then.
    if (std::exchange(shownBefore_, true) || !KeepClear) return;
    const QRect clear = KeepClear();
    // The window's frame is not known before it first shows: allow for a title bar.
    constexpr int kTitleBar = 32, kGap = 8;
    const QRect covered = geometry().adjusted(0, -kTitleBar, 0, 0);
    if (clear.isEmpty() || !covered.intersects(clear)) return;
    QScreen* screen = QGuiApplication::screenAt(clear.center());
    const int top = screen ? screen->availableGeometry().top() : 0;
    // With the clear area starting at 500 and a height of 300, y becomes 500 - 8 - 300 = 192. If
    // there is too little room above, the window stops below the title bar's allowance at the
    // screen's top and may still overlap. x is kept.
    move(x(), std::max(top + kTitleBar, clear.top() - kGap - height()));
}

// Has to run while the window is still shown as the user left it, since isVisible() is false once
// it is hidden. pos() includes the frame, as move() expects, so the place comes back without
// drifting by a title bar.
void TColCorParam::StorePlacement() {
    config_.ParamWindowVisible = isVisible();
    config_.ParamWindowLeft = pos().x();
    config_.ParamWindowTop = pos().y();
}
