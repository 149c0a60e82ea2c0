#include "app/ui/MainWindow.h"

#include "app/ui/Artwork.h"
#include "app/ui/FileCommands.h"
#include "app/ui/FramePrintHost.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/ProgressForm.h"
#include "base/ProgramFolder.h"
#include "image/DIBImage.h"
#include "print/ui/PrintCommands.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

namespace {

// The tools of the tool-bar and lower-panel buttons.
struct ToolButtonInfo {
    const char* name;
    int kind;
};
constexpr ToolButtonInfo kToolButtons[] = {
    {"tbZoomIn", tkZoomIn},
    {"tbZoomOut", tkZoomOut},
    {"tbEyedropper", tkEyedropper},
    {"tbInternalArea", tkInternalArea},
    {"tbExternalArea", tkExternalArea},
    {"tbCutFragment", tkCutFragment},
    {"btWhite", tkRefWhite},
    {"btBlack", tkRefBlack},
    {"btGray", tkRefGray},
    {"btFromImage", tkFromImage},
    {"btSelectRegions", tkColorRegion},
};

} // namespace

TfrmMDIParent::TfrmMDIParent(const std::string& configFile)
    : configFile_(configFile.empty() ? ConfigurationFilePath() : configFile), dialogs_(this) {
    setObjectName("frmMDIParent");
    previousDialogs_ = SetUserDialogs(&dialogs_);
    previousSink_ = SetProgressSink(this);

    // Start-up, in order: display depth, frame, title, configuration, folders, controls.
    QScreen* screen = QGuiApplication::primaryScreen();
    lowColorDisplay_ = screen && screen->depth() < 16;
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("ClientArea");
    mdiArea_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdiArea_);
    QApplication::setApplicationName("Tintwise 3.86");
    QApplication::setWindowIcon(ProgramIcon());
    LoadConfigurationFile(configFile_, Config);
    std::error_code ignored;
    std::filesystem::create_directories(DataFolder() + "Collection", ignored);
    setWindowTitle("Tintwise 3.86");

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateLowerPanel();
    CreateStatusBar();
    progressForm_ = std::make_unique<TProgressForm>();
    WireCommands();

    ApplyConfiguration();
    SelectTool(tkNone);
    counters_.RestartNames();
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { UpdateCommands(); });
    Busy = false;
    UpdateCommands();
    resize(1100, 760);
    QTimer::singleShot(0, this, &TfrmMDIParent::StartupDialogs);
}

TfrmMDIParent::~TfrmMDIParent() {
    // Closing windows while the frame is torn down must not update its (half-gone) commands.
    destroying_ = true;
    SetProgressSink(previousSink_);
    SetUserDialogs(previousDialogs_);
}

QAction* TfrmMDIParent::Action(const char* name, const QString& text,
                               void (TfrmMDIParent::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    else
        action->setEnabled(false); // its command arrives with a later feature
    actions_.insert(name, action);
    return action;
}

void TfrmMDIParent::CreateActions() {
    Action("mnOpen", "&Open image...");
    Action("mnSaveAs", "&Save image as...");
    Action("mnCopyImage", "&Copy image");
    Action("mnPasteImage", "&Paste as new image");
    Action("mnOpenCollection", "Open &collection...");
    Action("mnSaveCollection", "Save collection &as...");
    Action("mnSelectSource", "S&elect Source...");
    Action("mnAcquire", "&Acquire...");
    Action("mnPrintImage", "&Print image...");
    Action("mnPrintAllImages", "P&rint all images...");
    Action("mnExit", "E&xit", &TfrmMDIParent::mnExitClick);
    Action("mnRotate90", "&90°");
    Action("mnRotate180", "&180°");
    Action("mnRotate270", "&270°");
    Action("mnImageResize", "&Resize...");
    Action("mnConvertToGray", "&Convert to Grayscale");
    Action("mnResolution", "R&esolution...");
    Action("mnPanorama", "&Panorama...");
    Action("mnShowPlayer", "&Play Example...");
    Action("mnShowMaker", "&Make Example...");
    Action("mmnOptions", "&Options...");
    Action("mnTile", "&Tile", &TfrmMDIParent::mnTileClick);
    Action("mnCascade", "&Cascade", &TfrmMDIParent::mnCascadeClick);
    Action("mnCloseAll", "C&lose all", &TfrmMDIParent::mnCloseAllClick);
    Action("mnAdustWindowSize", "A&djust window size", &TfrmMDIParent::mnAdjustWindowSizeClick);
    Action("mnZoomToFitWindow", "&Zoom the image to fit the window",
           &TfrmMDIParent::mnZoomToFitWindowClick);
    Action("mnContents", "&Contents", &TfrmMDIParent::mnContentsClick);
    Action("mnYourfirststep", "&Your first step", &TfrmMDIParent::mnYourFirstStepClick);
    Action("mnNewDevelopments", "&Our developments", &TfrmMDIParent::mnNewDevelopmentsClick);
    Action("mnTechnicalSupport", "&Technical Support", &TfrmMDIParent::mnTechnicalSupportClick);
    Action("mnAbout", "&About...");
}

template <class Handler>
void TfrmMDIParent::Route(const char* name, const QObject* context, Handler handler) {
    if (QAction* a = actions_.value(name)) {
        connect(a, &QAction::triggered, context, handler);
        a->setEnabled(true);
    }
    if (QAbstractButton* b = buttons_.value(name)) {
        connect(b, &QAbstractButton::clicked, context, handler);
        b->setEnabled(true);
    }
}

void TfrmMDIParent::WireCommands() {
    fileCommands_ = new TFileCommands(*this);
    TFileCommands* file = fileCommands_;
    Route("mnOpen", file, [file] { file->mnOpenClick(); });
    Route("tbOpen", file, [file] { file->mnOpenClick(); });
    Route("mnSaveAs", file, [file] { file->mnSaveAsClick(); });
    Route("tbSaveAs", file, [file] { file->mnSaveAsClick(); });
    Route("mnCopyImage", file, [file] { file->CopyImage(); });
    Route("mnPasteImage", file, [file] { file->PasteImage(); });
    Route("mnSelectSource", file, [file] { file->mnSelectSourceClick(); });
    Route("mnAcquire", file, [file] { file->mnAcquireClick(); });

    printHost_ = std::make_unique<TFramePrintHost>(*this);
    printCommands_ = new TPrintCommands(*printHost_, this);
    TPrintCommands* print = printCommands_;
    Route("mnPrintImage", print, [print] { print->mnPrintImageClick(); });
    Route("tbPrint", print, [print] { print->mnPrintImageClick(); });
    Route("mnPrintAllImages", print, [print] { print->mnPrintAllImagesClick(); });
    Route("tbPrintAll", print, [print] { print->mnPrintAllImagesClick(); });
}

void TfrmMDIParent::AddItem(QMenu* menu, const char* name) {
    if (*name)
        menu->addAction(actions_[name]);
    else
        menu->addSeparator();
}

void TfrmMDIParent::CreateMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mmnFile");
    for (const char* name : {"mnOpen", "mnSaveAs", "", "mnCopyImage", "mnPasteImage", "",
                             "mnOpenCollection", "mnSaveCollection", "", "mnSelectSource",
                             "mnAcquire", "", "mnPrintImage", "mnPrintAllImages", "", "mnExit"})
        AddItem(file, name);

    QMenu* image = menuBar()->addMenu("&Image");
    image->setObjectName("mmnImage");
    QMenu* rotate = image->addMenu("R&otate (CW)");
    rotate->setObjectName("mnRotate");
    for (const char* name : {"mnRotate90", "mnRotate180", "mnRotate270"})
        rotate->addAction(actions_[name]);
    for (const char* name : {"mnImageResize", "mnConvertToGray", "mnResolution", "", "mnPanorama"})
        AddItem(image, name);

    QMenu* examples = menuBar()->addMenu("&Examples");
    examples->setObjectName("mnExamples");
    static const char* const titles[] = {
        "1. Automatic color correction",
        "2. Correction of grass color",
        "3. Color correction in a single color style",
        "4. Use of a reference color for color and brightness correction",
        "5. Concentration to the main object",
        "6. Use of a reference white for contrast expansion",
        "7. Use of a reference white to remove background from incandescent lamps",
        "8. Brightness expansion and automatic color correction",
        "9. Can of coffee",
        "10. Layer filling and transfer",
        "11. Simultaneous printing of all images",
        "12. Combined use of image and layer correction",
        "13. Use of hatching at layer correction",
        "14. Panorama",
        "15. Repeated color correction",
        "16."};
    for (int i = 0; i < 16; ++i) {
        QByteArray name = "mnExample" + QByteArray::number(i + 1);
        QAction* item = Action(name.constData(), titles[i]);
        item->setVisible(i < 15);
        examples->addAction(item);
    }
    examples->addSeparator();
    examples->addAction(actions_["mnShowPlayer"]);
    examples->addAction(actions_["mnShowMaker"]);

    menuBar()->addAction(actions_["mmnOptions"]);

    windowMenu_ = menuBar()->addMenu("&Window");
    windowMenu_->setObjectName("mmnWindows");
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] {
        windowMenu_->clear();
        for (const char* name :
             {"mnTile", "mnCascade", "mnCloseAll", "", "mnAdustWindowSize", "mnZoomToFitWindow"})
            AddItem(windowMenu_, name);
        // The frame's window list.
        const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
        if (!windows.isEmpty()) windowMenu_->addSeparator();
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow* w = windows[i];
            QAction* item =
                windowMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(w->windowTitle()));
            item->setCheckable(true);
            item->setChecked(w == mdiArea_->activeSubWindow());
            connect(item, &QAction::triggered, this,
                    [this, w] { mdiArea_->setActiveSubWindow(w); });
        }
    });
    windowMenu_->aboutToShow();

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mmnHelp");
    for (const char* name : {"mnContents", "mnYourfirststep", "mnNewDevelopments",
                             "mnTechnicalSupport", "", "mnAbout"})
        AddItem(help, name);
}

QAbstractButton* TfrmMDIParent::ToolButton(QToolBar* bar, const char* name, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(ButtonIcon(name));
    button->setAutoRaise(true);
    bar->addWidget(button);
    buttons_.insert(name, button);
    return button;
}

void TfrmMDIParent::CreateToolBar() {
    QToolBar* bar = addToolBar("Tools");
    bar->setObjectName("ToolBar");
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    toolBarTools_ = new QButtonGroup(this);
    auto command = [&](const char* name, const QString& hint, void (TfrmMDIParent::*slot)()) {
        QAbstractButton* b = ToolButton(bar, name, hint);
        if (slot)
            connect(b, &QAbstractButton::clicked, this, slot);
        else
            b->setEnabled(false);
    };
    auto tool = [&](const char* name, const QString& hint, int kind) {
        QAbstractButton* b = ToolButton(bar, name, hint);
        b->setCheckable(true);
        toolBarTools_->addButton(b, kind);
    };
    command("tbOpen", "Open image", nullptr);
    command("tbSaveAs", "Save image as", nullptr);
    command("tbPrint", "Print active image", nullptr);
    command("tbPrintAll", "Print all images", nullptr);
    bar->addSeparator();
    tool("tbZoomIn", "Zoom In", tkZoomIn);
    command("tbZoom1to1", "Set image scale to 1:1", &TfrmMDIParent::tbZoom1to1Click);
    tool("tbZoomOut", "Zoom Out", tkZoomOut);
    command("tbAdjustWindowSize", "Adjust window size", &TfrmMDIParent::mnAdjustWindowSizeClick);
    command("tbZoomToFitWindow", "Zoom the image to fit the window",
            &TfrmMDIParent::mnZoomToFitWindowClick);
    bar->addSeparator();
    tool("tbEyedropper", "Eyedropper", tkEyedropper);
    tool("tbCutFragment", "Cut fragment", tkCutFragment);
    tool("tbInternalArea", "Internal Area", tkInternalArea);
    tool("tbExternalArea", "External Area", tkExternalArea);
    command("btDeleteAreas", "Delete all areas", &TfrmMDIParent::btDeleteAreasClick);
    bar->addSeparator();
    command("btNextWindow", "Bring another window to front", &TfrmMDIParent::btNextWindowClick);
    command("btTile", "Arrange images side by side", &TfrmMDIParent::mnTileClick);
    command("btCloseAll", "Close all images", &TfrmMDIParent::mnCloseAllClick);
    bar->addSeparator();
    command("tbInformation", "Image information", nullptr);
    command("tbMakeExample", "Make Example", nullptr);
    connect(toolBarTools_, &QButtonGroup::idClicked, this, &TfrmMDIParent::SelectTool);
}

void TfrmMDIParent::CreateStatusBar() {
    statusPixel_ = new QLabel;
    statusPixel_->setObjectName("StatusPanel0");
    statusPixel_->setFixedWidth(170);
    statusHint_ = new QLabel;
    statusHint_->setObjectName("StatusPanel1");
    statusHint_->setMinimumWidth(70);
    statusBar()->setObjectName("StatusBar");
    statusBar()->addWidget(statusPixel_);
    statusBar()->addWidget(statusHint_, 1);
}

void TfrmMDIParent::ShowAsConfigured() {
    move(Config.MainWindowLeft, Config.MainWindowTop);
    if (Config.MainWindowState == 2)
        showMaximized();
    else if (Config.MainWindowState == 1)
        showMinimized();
    else
        show();
}

void TfrmMDIParent::StartupDialogs() {
    if (lowColorDisplay_)
        ShowWarning("Your monitor displays less than 65K colors. Images opened in Tintwise will "
                    "be wrong displayed.\nPlease set the color palette of your monitor to the "
                    "value no less than 65K colors (Control panel | Screen).");
}

void TfrmMDIParent::ReleaseGroup(QButtonGroup* group) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void TfrmMDIParent::SelectTool(int kind) {
    CurrentTool = kind;
    ReleaseGroup(IsLowerPanelTool(kind) ? toolBarTools_ : panelTools_);
    QButtonGroup* own = IsLowerPanelTool(kind) ? panelTools_ : toolBarTools_;
    if (QAbstractButton* b = own->button(kind)) b->setChecked(true);
    // The cursor belongs to every image window alike; without one, nothing changes.
    if (ActiveImageWindow()) {
        for (TfrmMDIChild* w : ImageWindows())
            w->SetToolCursor(ToolCursor(kind));
        statusHint_->setText(QString::fromStdString(ToolHint(kind)));
    }
    UpdateCommands();
}

void TfrmMDIParent::ShowPixelInfo(int x, int y, int blue, int green, int red) {
    statusPixel_->setText(QString::asprintf("(%d,%d)   R:%d,G:%d,B:%d", x, y, red, green, blue));
}

TfrmMDIChild* TfrmMDIParent::ActiveImageWindow() const {
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    if (!sub) {
        // Right after a window opens or while the frame itself has no focus, the frame still
        // knows which window is in front.
        const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::StackingOrder);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (!(*it)->isHidden()) {
                sub = *it;
                break;
            }
    }
    return sub ? qobject_cast<TfrmMDIChild*>(sub->widget()) : nullptr;
}

QList<TfrmMDIChild*> TfrmMDIParent::ImageWindows() const {
    QList<TfrmMDIChild*> result;
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        if (auto* child = qobject_cast<TfrmMDIChild*>(sub->widget()); child && !sub->isHidden())
            result << child;
    return result;
}

TfrmMDIChild* TfrmMDIParent::OpenImageWindow(std::unique_ptr<TDIBImage> image,
                                             const std::string& name) {
    if (ImageWindows().isEmpty()) {
        // A "New %d" name drawn just before belongs to this window: keep its count.
        const bool keepNames = name.rfind("New ", 0) == 0 && name == lastNewName_;
        counters_.Restart();
        if (keepNames) counters_.NextNewImageName();
    }
    const int offset = counters_.NextCascadeOffset();
    auto* child = new TfrmMDIChild(CurrentTool, Config, std::move(image), name);
    child->OnPixelInfo = [this](int x, int y, int b, int g, int r) {
        ShowPixelInfo(x, y, b, g, r);
    };
    child->OnSaveRequest = [this](TfrmMDIChild* w) { return fileCommands_->SaveImageAs(w); };
    child->WindowNumber = counters_.NextWindowNumber();
    QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
    connect(sub, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { UpdateCommands(); }); });
    child->Place(sub, offset, offset);
    mdiArea_->setActiveSubWindow(sub);
    child->SetToolCursor(ToolCursor(CurrentTool));
    if (ImageWindows().size() == 1) SelectTool(CurrentTool);
    UpdateCommands();
    return child;
}

TfrmMDIChild* TfrmMDIParent::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    if (ImageWindows().isEmpty()) counters_.Restart();
    lastNewName_ = NextNewImageName();
    return OpenImageWindow(std::move(image), lastNewName_);
}

bool TfrmMDIParent::CloseAllImages() {
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        if (sub->isHidden()) continue;
        if (!sub->close()) return false;
    }
    UpdateCommands();
    return true;
}

void TfrmMDIParent::SetEnabled(const char* name, bool enabled) {
    if (QAction* a = actions_.value(name)) a->setEnabled(enabled);
    if (QAbstractButton* b = buttons_.value(name)) b->setEnabled(enabled);
}

void TfrmMDIParent::UpdateCommands() {
    if (destroying_) return;
    TfrmMDIChild* active = ActiveImageWindow();
    const bool image = active != nullptr;
    const int count = int(ImageWindows().size());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool clipboardImage = clip && (clip->hasFormat("image/bmp") || clip->hasImage());

    for (const char* name :
         {"tbSaveAs",          "mnSaveAs",      "mnCopyImage",       "tbZoomIn",
          "tbZoom1to1",        "tbZoomOut",     "tbEyedropper",      "tbAdjustWindowSize",
          "tbZoomToFitWindow", "tbCutFragment", "tbInternalArea",    "tbExternalArea",
          "btCloseAll",        "btTile",        "btFromImage",       "btSelectRegions",
          "btWhite",           "btGray",        "btBlack",           "mnTile",
          "mnCascade",         "mnCloseAll",    "mnAdustWindowSize", "mnZoomToFitWindow",
          "mnPrintImage",      "tbPrint",       "mnPrintAllImages",  "tbPrintAll"})
        SetEnabled(name, image);
    SetEnabled("mnPasteImage", clipboardImage);
    SetEnabled("btNextWindow", count > 1);
    SetEnabled("btDeleteAreas", false); // no areas until the drawing tools exist
    if (QMenu* imageMenu = menuBar()->findChild<QMenu*>("mmnImage"))
        imageMenu->menuAction()->setEnabled(image);
}

// Progress of long operations: the main window is disabled and only the progress window answers.
void TfrmMDIParent::Begin(const std::string& caption, bool cancellable) {
    Busy = true;
    setEnabled(false);
    progressForm_->Arm(QString::fromStdString(caption), cancellable, Config.ProgressDelay);
}

bool TfrmMDIParent::Step(float fraction) {
    return progressForm_->Step(fraction);
}

void TfrmMDIParent::End() {
    progressForm_->Disarm();
    setEnabled(true);
    Busy = false;
}

void TfrmMDIParent::mnTileClick() {
    mdiArea_->tileSubWindows();
}
void TfrmMDIParent::mnCascadeClick() {
    mdiArea_->cascadeSubWindows();
}
void TfrmMDIParent::btNextWindowClick() {
    mdiArea_->activateNextSubWindow();
}

void TfrmMDIParent::tbZoom1to1Click() {
    if (TfrmMDIChild* w = ActiveImageWindow()) w->SetScale(1);
}
void TfrmMDIParent::mnAdjustWindowSizeClick() {
    if (TfrmMDIChild* w = ActiveImageWindow()) w->AdjustWindowToImage();
}
void TfrmMDIParent::mnZoomToFitWindowClick() {
    if (TfrmMDIChild* w = ActiveImageWindow()) w->ZoomToFit();
}

void TfrmMDIParent::mnContentsClick() {
    ShowHelpTopic(this, 0);
}
void TfrmMDIParent::mnYourFirstStepClick() {
    ShowHelpTopic(this, 7);
}
void TfrmMDIParent::mnNewDevelopmentsClick() {
    ShowHelpTopic(this, 8);
}
void TfrmMDIParent::mnTechnicalSupportClick() {
    ShowHelpTopic(this, 13);
}

void TfrmMDIParent::SaveConfiguration() {
    const bool maximized = isMaximized(), minimized = isMinimized();
    Config.MainWindowState = maximized ? 2 : minimized ? 1 : 0;
    Config.MainWindowLeft = normalGeometry().x();
    Config.MainWindowTop = normalGeometry().y();
    SaveConfigurationFile(configFile_, Config);
}

void TfrmMDIParent::closeEvent(QCloseEvent* event) {
    // Every image window is asked first; one refusal keeps the program running.
    if (!CloseAllImages()) {
        event->ignore();
        return;
    }
    SaveConfiguration();
    progressForm_->hide();
    event->accept();
}
