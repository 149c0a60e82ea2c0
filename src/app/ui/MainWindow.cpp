#include "app/ui/MainWindow.h"

#include "app/WindowArrangement.h"
#include "app/ui/Artwork.h"
#include "app/ui/CorrectionHostAdapter.h"
#include "app/ui/FileCommands.h"
#include "app/ui/FrameExamples.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/ProgressForm.h"
#include "base/ProgramFolder.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "geometry/ui/GeometryCommands.h"
#include "image/DIBImage.h"
#include "panorama/ui/PanoramaCommands.h"
#include "print/PageFilling.h"
#include "print/ui/PrintCommands.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <new>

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

// What the collection commands need of the frame.
class FrameCollectionHost : public TCollectionHost {
  public:
    explicit FrameCollectionHost(TfrmMDIParent& frame) : frame_(frame) {}
    TProgramConfiguration& Configuration() override { return frame_.Config; }
    QWidget* DialogParent() override { return &frame_; }
    void PressSelectRegions() override { frame_.SelectTool(tkColorRegion); }
    std::string CollectionFolder() override { return DataFolder() + "Collection"; }

  private:
    TfrmMDIParent& frame_;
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
    correctionCommands_->ConnectPanel();
    counters_.RestartNames();
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
    // Whether the clipboard holds a picture is first asked once the window shows: the question
    // loads every image format plugin Qt has, which would otherwise delay the start.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TfrmMDIParent::CheckClipboard);
    QTimer::singleShot(0, this, &TfrmMDIParent::CheckClipboard);
    UpdateCommands();
    setAcceptDrops(true);
    resize(1100, 760);
    QTimer::singleShot(0, this, &TfrmMDIParent::StartupDialogs);
    WireExamples();
}

TfrmMDIParent::~TfrmMDIParent() {
    // Closing windows while the frame is torn down must not update its (half-gone) commands.
    destroying_ = true;
    // The image windows go while the frame is still itself: their last signals (the active window
    // changing) reach its members, which the base class's teardown would leave half destroyed.
    delete mdiArea_;
    mdiArea_ = nullptr;
    SetProgressSink(previousSink_);
    SetUserDialogs(previousDialogs_);
}

QAction* TfrmMDIParent::Action(const char* name, const QString& text,
                               void (TfrmMDIParent::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (slot) {
        connect(action, &QAction::triggered, this, slot);
        available_.insert(name);
    } else {
        action->setEnabled(false); // its command arrives with a later feature
    }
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
    Action("mnCloseImage", "Close &image", &TfrmMDIParent::mnCloseImageClick);
    Action("mnExit", "E&xit", &TfrmMDIParent::mnExitClick);
    Action("mnUndo", "&Undo", &TfrmMDIParent::mnUndoClick);
    Action("mnRedo", "&Redo", &TfrmMDIParent::mnRedoClick);
    Action("mnZoomInStep", "Zoom &in", &TfrmMDIParent::mnZoomInStepClick);
    Action("mnZoomOutStep", "Zoom o&ut", &TfrmMDIParent::mnZoomOutStepClick);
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

    // The shortcuts a desktop user expects; the menus show them beside the items.
    const std::pair<const char*, QList<QKeySequence>> shortcuts[] = {
        {"mnOpen", {QKeySequence::Open}},
        {"mnSaveAs", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {"mnCopyImage", {QKeySequence::Copy}},
        {"mnPasteImage", {QKeySequence::Paste}},
        {"mnCloseImage", {QKeySequence(Qt::CTRL | Qt::Key_W)}},
        {"mnExit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {"mnUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {"mnRedo",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {"mnZoomInStep",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {"mnZoomOutStep", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {"mnContents", {QKeySequence(Qt::Key_F1)}},
    };
    for (const auto& [name, keys] : shortcuts) {
        actions_[name]->setShortcuts(keys);
        actions_[name]->setShortcutContext(Qt::ApplicationShortcut);
    }
}

template <class Handler>
void TfrmMDIParent::Route(const char* name, const QObject* context, Handler handler) {
    // Running out of memory ends the command, never the program.
    auto guarded = [this, handler] {
        try {
            handler();
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
    };
    if (QAction* a = actions_.value(name)) {
        connect(a, &QAction::triggered, context, guarded);
        a->setEnabled(true);
    }
    if (QAbstractButton* b = buttons_.value(name)) {
        connect(b, &QAbstractButton::clicked, context, guarded);
        b->setEnabled(true);
    }
    available_.insert(name);
}

void TfrmMDIParent::CheckClipboard() {
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    clipboardImage_ = clip && (clip->hasFormat("image/bmp") || clip->hasImage());
    UpdateCommands();
}

void TfrmMDIParent::OutOfMemory() {
    // An operation that ran out of memory half way never reached its EndProgress.
    if (progressBusy_) End();
    ShowError("Out of memory.");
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

    geometryCommands_ = new TGeometryCommands(*this, this);
    TGeometryCommands* geometry = geometryCommands_;
    geometry->setObjectName("GeometryCommands");
    Route("mnRotate90", geometry, [geometry] { geometry->mnRotate90Click(); });
    Route("mnRotate180", geometry, [geometry] { geometry->mnRotate180Click(); });
    Route("mnRotate270", geometry, [geometry] { geometry->mnRotate270Click(); });
    Route("mnImageResize", geometry, [geometry] { geometry->mnImageResizeClick(); });
    Route("mnConvertToGray", geometry, [geometry] { geometry->mnConvertToGrayClick(); });
    Route("mnResolution", geometry, [geometry] { geometry->mnResolutionClick(); });
    Route("tbInformation", geometry, [geometry] { geometry->tbInformationClick(); });

    // Start runs the image operation, or with the cut-fragment tool current cuts the fragment.
    correctionHost_ = std::make_unique<TCorrectionHostAdapter>(*this);
    correctionCommands_ = new TCorrectionCommands(Config, *correctionHost_);
    correctionCommands_->setParent(this);
    TCorrectionCommands* correction = correctionCommands_;
    Route("btStart", correction, [correction] { correction->btStartClick(); });
    Route("btRepeat", correction, [correction] { correction->btRepeatClick(); });

    collectionCommands_ = new TCollectionCommands(std::make_unique<FrameCollectionHost>(*this),
                                                  *collectionPanel_, this);
    TCollectionCommands* collection = collectionCommands_;
    Route("mnOpenCollection", collection, [collection] { collection->mnOpenCollectionClick(); });
    Route("mnSaveCollection", collection, [collection] { collection->mnSaveCollectionClick(); });

    colCorParam_ = new TColCorParam(Config, this);
    colCorParam_->OnPhoto = [correction] { correction->ResetGamma(); };
    colCorParam_->OnHelp = [this](int topic) { ShowHelpTopic(this, topic); };
    TColCorParam* parameters = colCorParam_;
    Route("btParameters", parameters,
          [parameters] { parameters->setVisible(!parameters->isVisible()); });

    printCommands_ = new TPrintCommands(*this, PageFillingPathBeside(configFile_), this);
    TPrintCommands* print = printCommands_;
    Route("mnPrintImage", print, [print] { print->mnPrintImageClick(); });
    Route("tbPrint", print, [print] { print->mnPrintImageClick(); });
    Route("mnPrintAllImages", print, [print] { print->mnPrintAllImagesClick(); });
    Route("tbPrintAll", print, [print] { print->mnPrintAllImagesClick(); });

    panoramaCommands_ = new TPanoramaCommands(*this, this);
    TPanoramaCommands* panorama = panoramaCommands_;
    Route("mnPanorama", panorama, [panorama] { panorama->mnPanoramaClick(); });

    WireCorrectionFiles();
}

void TfrmMDIParent::ShowHelp(int topic) {
    ShowHelpTopic(this, topic);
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
    for (const char* name :
         {"mnOpen", "mnSaveAs", "mnCloseImage", "", "mnCopyImage", "mnPasteImage", "",
          "mnOpenCollection", "mnSaveCollection", "", "mnSelectSource", "mnAcquire", "",
          "mnPrintImage", "mnPrintAllImages", "", "mnExit"})
        AddItem(file, name);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("mmnEdit");
    for (const char* name : {"mnUndo", "mnRedo"})
        AddItem(edit, name);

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
        for (const char* name : {"mnTile", "mnCascade", "mnCloseAll", "", "mnZoomInStep",
                                 "mnZoomOutStep", "mnAdustWindowSize", "mnZoomToFitWindow"})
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
        if (slot) {
            connect(b, &QAbstractButton::clicked, this, slot);
            available_.insert(name);
        } else {
            b->setEnabled(false);
        }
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
    // Wide enough for the longest read-out: five-digit coordinates and three-digit colours.
    statusPixel_->setFixedWidth(std::max(
        170,
        statusPixel_->fontMetrics().horizontalAdvance("(88888,88888)   R:888,G:888,B:888") + 12));
    statusHint_ = new QLabel;
    statusHint_->setObjectName("StatusPanel1");
    statusHint_->setMinimumWidth(70);
    statusBar()->setObjectName("StatusBar");
    statusBar()->addWidget(statusPixel_);
    statusBar()->addWidget(statusHint_, 1);
}

void TfrmMDIParent::ShowAsConfigured() {
    // A position remembered on another, larger screen is brought onto this one.
    QScreen* screen =
        QGuiApplication::screenAt(QPoint(Config.MainWindowLeft, Config.MainWindowTop));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        const TRect r =
            FitIntoArea({Config.MainWindowLeft, Config.MainWindowTop,
                         Config.MainWindowLeft + width(), Config.MainWindowTop + height()},
                        {a.left(), a.top(), a.right() + 1, a.bottom() + 1});
        resize(r.Width(), r.Height());
        move(r.Left, r.Top);
    } else {
        move(Config.MainWindowLeft, Config.MainWindowTop);
    }
    if (Config.MainWindowState == 2)
        showMaximized();
    else if (Config.MainWindowState == 1)
        showMinimized();
    else
        show();
    // The techniques dialog, once the window is up.
    QTimer::singleShot(0, this, [this] { examples_->StartupOffer(); });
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
    return OpenDocumentWindow(std::make_shared<TImageDocument>(std::move(image), name));
}

TfrmMDIChild* TfrmMDIParent::OpenDocumentWindow(std::shared_ptr<TImageDocument> document) {
    const std::string& name = document->FileName;
    if (ImageWindows().isEmpty()) {
        // A "New %d" name drawn just before belongs to this window: keep its count.
        const bool keepNames = name.rfind("New ", 0) == 0 && name == lastNewName_;
        counters_.Restart();
        if (keepNames) counters_.NextNewImageName();
    }
    const int offset = counters_.NextCascadeOffset();
    auto* child = new TfrmMDIChild(CurrentTool, Config, std::move(document));
    child->OnPixelInfo = [this](int x, int y, int b, int g, int r) {
        ShowPixelInfo(x, y, b, g, r);
    };
    child->OnSaveRequest = [this](TfrmMDIChild* w) { return fileCommands_->SaveImageAs(w); };
    child->OnColorFromImage = [this](uint32_t color) { ColorFromImage(color); };
    child->OnAreasChanged = [this] { UpdateCommands(); };
    child->OnDocumentChanged = [this] { UpdateCommands(); };
    child->IsBusy = [this] { return IsBusy(); };
    child->Document().WindowNumber = counters_.NextWindowNumber();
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

void TfrmMDIParent::ColorFromImage(uint32_t color) {
    ImageColor = color;
    HasImageColor = true;
    // The collection takes it as a new colour with an empty comment.
    collectionCommands_->AddCollectionColor(uint8_t(color), uint8_t(color >> 8),
                                            uint8_t(color >> 16), "");
}

std::shared_ptr<TImageDocument> TfrmMDIParent::ActiveDocument() {
    TfrmMDIChild* window = ActiveImageWindow();
    return window ? window->SharedDocument() : nullptr;
}

std::vector<std::shared_ptr<TImageDocument>> TfrmMDIParent::Documents() {
    std::vector<std::shared_ptr<TImageDocument>> documents;
    for (TfrmMDIChild* window : ImageWindows())
        documents.push_back(window->SharedDocument());
    return documents;
}

std::shared_ptr<TImageDocument> TfrmMDIParent::OpenNewDocument(std::unique_ptr<TDIBImage> image) {
    return OpenNewImage(std::move(image))->SharedDocument();
}

void TfrmMDIParent::mnUndoClick() {
    if (std::shared_ptr<TImageDocument> document = ActiveDocument()) document->Undo();
}

void TfrmMDIParent::mnRedoClick() {
    if (std::shared_ptr<TImageDocument> document = ActiveDocument()) document->Redo();
}

void TfrmMDIParent::btDeleteAreasClick() {
    if (TfrmMDIChild* active = ActiveImageWindow()) active->DeleteAllAreas();
}

TfrmMDIChild* TfrmMDIParent::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    if (ImageWindows().isEmpty()) counters_.Restart();
    lastNewName_ = NextNewImageName();
    return OpenImageWindow(std::move(image), lastNewName_);
}

bool TfrmMDIParent::AskToClose(TfrmMDIChild* window) {
    // The window asked about comes to the front, so the user sees which image the question means.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        mdiArea_->setActiveSubWindow(sub);
    return window->CloseQuery();
}

bool TfrmMDIParent::CloseAllImages() {
    // The active window first, then whichever comes to the front; stop at the first refusal.
    while (TfrmMDIChild* window = ActiveImageWindow()) {
        if (!AskToClose(window)) return false;
        window->CloseAgreed();
        if (ActiveImageWindow() == window) return false; // it would not go
    }
    UpdateCommands();
    return true;
}

bool TfrmMDIParent::MayCloseAllImages() {
    // The active window first, then the others from the front to the back.
    QList<TfrmMDIChild*> windows;
    if (TfrmMDIChild* active = ActiveImageWindow()) windows << active;
    const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* w = qobject_cast<TfrmMDIChild*>((*it)->widget());
            w && !(*it)->isHidden() && !windows.contains(w))
            windows << w;
    for (TfrmMDIChild* w : windows)
        if (!AskToClose(w)) return false;
    return true;
}

void TfrmMDIParent::SetEnabled(const char* name, bool enabled) {
    if (QAction* a = actions_.value(name)) a->setEnabled(enabled);
    if (QAbstractButton* b = buttons_.value(name)) b->setEnabled(enabled);
}

void TfrmMDIParent::UpdateCommands() {
    if (destroying_) return;
    // While busy no command starts.
    const bool busy = IsBusy();
    for (const QString& name : std::as_const(available_))
        SetEnabled(name.toLatin1().constData(), !busy);
    TfrmMDIChild* active = busy ? nullptr : ActiveImageWindow();
    const bool image = active != nullptr;
    const int count = busy ? 0 : int(ImageWindows().size());

    for (const char* name :
         {"tbSaveAs",          "mnSaveAs",         "mnCopyImage",       "tbZoomIn",
          "tbZoom1to1",        "tbZoomOut",        "tbEyedropper",      "tbAdjustWindowSize",
          "tbZoomToFitWindow", "tbCutFragment",    "tbInternalArea",    "tbExternalArea",
          "btCloseAll",        "btTile",           "btFromImage",       "btSelectRegions",
          "btWhite",           "btGray",           "btBlack",           "mnTile",
          "mnCascade",         "mnCloseAll",       "mnAdustWindowSize", "mnZoomToFitWindow",
          "mnRotate90",        "mnRotate180",      "mnRotate270",       "mnImageResize",
          "mnConvertToGray",   "mnResolution",     "tbInformation",     "mnPrintImage",
          "tbPrint",           "mnPrintAllImages", "tbPrintAll"})
        SetEnabled(name, image);
    SetEnabled("mnPasteImage", clipboardImage_ && !busy);
    SetEnabled("mnUndo", image && active->Document().CanUndo());
    SetEnabled("mnRedo", image && active->Document().CanRedo());
    if (QAction* undo = actions_.value("mnUndo"))
        undo->setText(image && active->Document().CanUndo()
                          ? QString::fromStdString("&Undo " + active->Document().UndoName())
                          : QString("&Undo"));
    if (QAction* redo = actions_.value("mnRedo"))
        redo->setText(image && active->Document().CanRedo()
                          ? QString::fromStdString("&Redo " + active->Document().RedoName())
                          : QString("&Redo"));
    SetEnabled("btNextWindow", count > 1);
    SetEnabled("btDeleteAreas", image && !active->Document().Areas.Empty());
    SetEnabled("mnCloseImage", image);
    SetEnabled("mnZoomInStep", image);
    SetEnabled("mnZoomOutStep", image);
    if (QMenu* imageMenu = menuBar()->findChild<QMenu*>("mmnImage"))
        imageMenu->menuAction()->setEnabled(image);
    // A submenu is enabled only when one of its items is.
    if (QMenu* rotate = menuBar()->findChild<QMenu*>("mnRotate")) {
        bool any = false;
        for (QAction* item : rotate->actions())
            any = any || item->isEnabled();
        rotate->menuAction()->setEnabled(any);
    }
    // The read-out belongs to a window; with none left it is cleared.
    if (!busy && count == 0) statusPixel_->clear();
    if (examples_) examples_->UpdateCommands();
}

// Progress of long operations: the main window is disabled and only the progress window answers.
void TfrmMDIParent::Begin(const std::string& caption, bool cancellable) {
    if (!progressBusy_) progressBusy_ = std::make_unique<TBusyScope>(*this);
    setEnabled(false);
    progressForm_->Arm(QString::fromStdString(caption), cancellable, Config.ProgressDelay);
}

bool TfrmMDIParent::Step(float fraction) {
    return progressForm_->Step(fraction);
}

void TfrmMDIParent::End() {
    progressForm_->Disarm();
    setEnabled(true);
    progressBusy_.reset();
}

void TfrmMDIParent::BusyChanged(bool busy) {
    // The menus, bars and every command stop; the image windows refuse to close. Dialogs the busy
    // command opens stay usable, and the document area stays enabled so that a window the
    // command opens becomes the active one.
    menuBar()->setEnabled(!busy);
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        bar->setEnabled(!busy);
    if (colCorParam_) colCorParam_->setEnabled(!busy);
    UpdateCommands();
}

namespace {
QList<QMdiSubWindow*> VisibleSubWindows(QMdiArea* area) {
    QList<QMdiSubWindow*> result;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden() && !sub->isMinimized()) result << sub;
    return result;
}
} // namespace

void TfrmMDIParent::mnTileClick() {
    // Side by side in columns over the whole document area.
    const QList<QMdiSubWindow*> windows = VisibleSubWindows(mdiArea_);
    int minimumWidth = 1;
    for (QMdiSubWindow* sub : windows)
        minimumWidth = std::max(minimumWidth, sub->minimumWidth());
    const QSize area = mdiArea_->viewport()->size();
    const std::vector<TWindowPlace> places =
        TilePlaces(int(windows.size()), area.width(), area.height(), minimumWidth);
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized()) windows[i]->showNormal();
        windows[i]->setGeometry(places[size_t(i)].Left, places[size_t(i)].Top,
                                places[size_t(i)].Width, places[size_t(i)].Height);
    }
}
void TfrmMDIParent::mnCascadeClick() {
    // At the new-window offsets, each keeping a useful size; the active window ends in front.
    const QList<QMdiSubWindow*> windows = VisibleSubWindows(mdiArea_);
    std::vector<TWindowPlace> current;
    for (QMdiSubWindow* sub : windows) {
        QRect r = sub->isMaximized() ? sub->normalGeometry() : sub->geometry();
        // No larger than the whole picture needs.
        if (auto* child = qobject_cast<TfrmMDIChild*>(sub->widget())) {
            r.setWidth(std::min(r.width(),
                                child->DisplayWidth() + sub->width() - child->viewport()->width()));
            r.setHeight(std::min(r.height(), child->DisplayHeight() + sub->height() -
                                                 child->viewport()->height()));
        }
        current.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    const QSize area = mdiArea_->viewport()->size();
    const std::vector<TWindowPlace> places = CascadePlaces(current, area.width(), area.height());
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized()) windows[i]->showNormal();
        const TWindowPlace& place = places[size_t(i)];
        windows[i]->setGeometry(place.Left, place.Top, place.Width, place.Height);
        windows[i]->raise();
    }
    if (active) mdiArea_->setActiveSubWindow(active);
}
void TfrmMDIParent::mnCloseImageClick() {
    if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) sub->close();
}
void TfrmMDIParent::mnZoomInStepClick() {
    if (TfrmMDIChild* w = ActiveImageWindow()) w->ZoomStepKeepingCentre(true);
}
void TfrmMDIParent::mnZoomOutStepClick() {
    if (TfrmMDIChild* w = ActiveImageWindow()) w->ZoomStepKeepingCentre(false);
}

void TfrmMDIParent::OpenFiles(const QStringList& fileNames) {
    for (const QString& name : fileNames)
        fileCommands_->OpenImageFile(QFileInfo(name).absoluteFilePath().toStdString());
}

void TfrmMDIParent::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !IsBusy()) event->acceptProposedAction();
}

void TfrmMDIParent::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // Opened after the drop has finished, so the dragging program is not kept waiting.
    QTimer::singleShot(0, this, [this, files] { OpenFiles(files); });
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
    colCorParam_->StorePlacement();
    SaveConfigurationFile(configFile_, Config);
}

void TfrmMDIParent::closeEvent(QCloseEvent* event) {
    // While an operation runs (its progress callback lets this event in) nothing closes: the
    // operation may still be reading an image. Nor does a second close start while the first
    // one's questions are open.
    if (IsBusy() || closing_) {
        event->ignore();
        return;
    }
    // Every image window is asked first and none closes until all have agreed; one refusal
    // keeps the program running with every window as it was.
    closing_ = true;
    const bool agreed = MayCloseAllImages();
    closing_ = false;
    if (!agreed) {
        event->ignore();
        return;
    }
    collectionCommands_->CloseCollection();
    for (TfrmMDIChild* w : ImageWindows())
        w->CloseAgreed();
    SaveConfiguration();
    progressForm_->hide();
    colCorParam_->hide();
    event->accept();
}
