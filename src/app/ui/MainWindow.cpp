#include "app/ui/MainWindow.h"

#include "app/WheelSetting.h"
#include "app/ui/ColourSettingsForm.h"
#include "app/ui/DialogSizing.h"
#include "app/ui/FileCommands.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/Icons.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/ProgressForm.h"
#include "base/ProgramFolder.h"
#include "base/ui/AccessibleNames.h"
#include "batch/ui/CorrectionFileCommands.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "document/HistorySetting.h"
#include "examples/ui/ExampleCommands.h"
#include "examples/ui/ExampleStage.h"
#include "geometry/ui/ColourCommands.h"
#include "geometry/ui/GeometryCommands.h"
#include "image/ColorProfile.h"
#include "image/DIBImage.h"
#include "image/ui/ScreenProfile.h"
#include "panorama/ui/PanoramaCommands.h"
#include "print/PageFilling.h"
#include "print/ui/PrintCommands.h"
#include "view/DisplayCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <new>

TfrmMDIParent::TfrmMDIParent(const std::string& configFile)
    : configFile_(configFile.empty() ? ConfigurationFilePath() : configFile), dialogs_(this) {
    setObjectName("frmMDIParent");
    InstallAccessibleNames();
    FitDialogsToTheirContents();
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
    LoadConfigurationFile(configFile_, Config);
    historyBlocks_ = LoadHistoryBlocks(SettingsPathBeside(configFile_));
    wheelZooms_ = LoadWheelZooms(SettingsPathBeside(configFile_));
    colourSettings_ = LoadColourSettings(SettingsPathBeside(configFile_));
    ApplyScreenProfile();
    std::error_code ignored;
    std::filesystem::create_directories(DataFolder() + "Collection", ignored);
    setWindowTitle("Tintwise 3.86");

    CreateCommands();
    CreateLowerPanel();
    CreateStatusBar();
    progressForm_ = std::make_unique<TProgressForm>();
    WireCommands();
    WireViews();
    WireExamples();

    ApplyConfiguration();
    SelectTool(tkNone);
    correctionCommands_->ConnectPanel(panel_.Correction);
    counters_.RestartNames();
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
    UpdateCommands();
    setAcceptDrops(true);
    resize(1100, 760);
    QTimer::singleShot(0, this, &TfrmMDIParent::StartupDialogs);
}

TfrmMDIParent::~TfrmMDIParent() {
    // Closing windows while the frame is torn down must not update its (half-gone) commands.
    destroying_ = true;
    // The image windows go while the frame is still itself: their last signals (the active window
    // changing) reach its members, which the base class's teardown would leave half destroyed.
    delete mdiArea_;
    mdiArea_ = nullptr;
    // The examples go before what they see of the frame.
    delete examples_;
    examples_ = nullptr;
    SetProgressSink(previousSink_);
    SetUserDialogs(previousDialogs_);
    SetHelpExamplePlayer(nullptr);
}

void TfrmMDIParent::OutOfMemory() {
    // An operation that ran out of memory half way never reached its EndProgress.
    if (progressBusy_) End();
    ShowError("Out of memory.");
}

void TfrmMDIParent::WireCommands() {
    fileCommands_ = new TFileCommands(*this);

    geometryCommands_ = new TGeometryCommands(*this, this);
    geometryCommands_->setObjectName("GeometryCommands");
    colourCommands_ = new TColourCommands(*this, this);
    colourCommands_->setObjectName("ColourCommands");

    // Start runs the image operation, or with the cut-fragment tool current cuts the fragment.
    correctionCommands_ = new TCorrectionCommands(*this, this);
    correctionCommands_->OnCutFragment = [this] {
        // Once a cut is done (or there was nothing to cut) the tool the user had before comes
        // back, so that the next Start corrects again.
        if (geometryCommands_->CutFragmentCommand() && tool_ == tkCutFragment)
            SelectTool(toolBeforeCut_);
    };

    collectionCommands_ =
        new TCollectionCommands(*this, *collectionPanel_, DataFolder() + "Collection", this);

    printCommands_ = new TPrintCommands(*this, PageFillingPathBeside(configFile_), this);

    panoramaCommands_ = new TPanoramaCommands(*this, this);

    WireCorrectionFiles();
}

TColCorParam* TfrmMDIParent::ColCorParam() const {
    if (colCorParam_) return colCorParam_;
    auto* self = const_cast<TfrmMDIParent*>(this);
    colCorParam_ = new TColCorParam(self->Config, self);
    colCorParam_->OnPhoto = [self] { self->correctionCommands_->ResetGamma(); };
    colCorParam_->OnHelp = [self](int topic) { ShowHelpTopic(self, topic); };
    colCorParam_->AttachReferenceSettings(correctionCommands_->ReferenceSettings(),
                                          saveReferenceSettings_);
    colCorParam_->KeepClear = [self]() -> QRect {
        const QWidget* bar = self->panel_.Bar;
        if (!bar || !bar->isVisible()) return {};
        return {bar->mapToGlobal(QPoint(0, 0)), bar->size()};
    };
    colCorParam_->PlaceAsConfigured();
    colCorParam_->setEnabled(!self->IsBusy());
    return colCorParam_;
}

void TfrmMDIParent::ShowHelp(int topic) {
    ShowHelpTopic(this, topic);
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
    // The program's icon (a large picture the window system is sent in every size) once the
    // window is up: the window manager takes it as well after the window has been mapped.
    QTimer::singleShot(0, this, [] { QApplication::setWindowIcon(ProgramIcon()); });
    // The parameters window (shown at once when it was open last time), once the window is up.
    QTimer::singleShot(0, this, [this] { ColCorParam(); });
    // The techniques dialog, once the window is up.
    QTimer::singleShot(0, this, [this] { StartupOffer(); });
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
    if (kind == tkCutFragment && tool_ != tkCutFragment) toolBeforeCut_ = tool_;
    tool_ = kind;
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
    auto* child = new TfrmMDIChild(tool_, Config, std::move(document));
    child->OnPixelInfo = [this](int x, int y, int b, int g, int r) {
        ShowPixelInfo(x, y, b, g, r);
    };
    child->OnSaveRequest = [this](TfrmMDIChild* w) { return fileCommands_->SaveImageAs(w); };
    child->OnColorFromImage = [this](uint32_t color) { ColorFromImage(color); };
    child->OnAreasChanged = [this] { UpdateCommands(); };
    child->OnRegionsChanged = [this] { UpdateCommands(); };
    child->OnDocumentChanged = [this] { UpdateCommands(); };
    child->IsBusy = [this] { return IsBusy(); };
    child->Document().WindowNumber = counters_.NextWindowNumber();
    child->Document().SetHistoryBlocks(historyBlocks_);
    child->WheelZooms = wheelZooms_;
    // A job may keep the document after the frame has gone.
    child->Document().OnStepsDropped = [bar = QPointer<QStatusBar>(statusBar())](int kept) {
        if (!bar) return;
        bar->showMessage((kept == 1
                              ? QString("Undo keeps the last step of this picture")
                              : QString("Undo keeps the last %1 steps of this picture").arg(kept)) +
                             "; History size… keeps more",
                         15000);
    };
    QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
    // The window menu's own Close would claim Ctrl+W beside File > Close image, and a key that
    // two actions claim does nothing: the frame's command is the one that closes.
    for (QAction* item : sub->systemMenu()->actions())
        if (item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W))) item->setShortcuts({});
    connect(sub, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { UpdateCommands(); }); });
    child->Place(sub, offset, offset);
    mdiArea_->setActiveSubWindow(sub);
    child->SetToolCursor(ToolCursor(tool_));
    if (ImageWindows().size() == 1) SelectTool(tool_);
    UpdateCommands();
    return child;
}

void TfrmMDIParent::ColorFromImage(uint32_t color) {
    ImageColor = color;
    HasImageColor = true;
    // The collection takes it as a new colour with an empty comment, in sRGB as all its colours.
    const std::shared_ptr<TImageDocument> document = ActiveDocument();
    const std::array<uint8_t, 3> srgb =
        ProfileToSrgb(document ? document->ColorProfile() : std::vector<uint8_t>{},
                      {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)});
    collectionCommands_->AddCollectionColor(srgb[0], srgb[1], srgb[2], "");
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
    // A result is in the colours of the picture it was made from and carries its metadata on.
    const std::shared_ptr<TImageDocument> from = ActiveDocument();
    std::shared_ptr<TImageDocument> result = OpenNewImage(std::move(image))->SharedDocument();
    if (from && result != from) {
        result->SetColorProfile(from->ColorProfile());
        result->Metadata = from->Metadata;
    }
    return result;
}

void TfrmMDIParent::SetHistoryBlocks(int blocks) {
    historyBlocks_ =
        blocks == kAutomaticHistory ? blocks : std::clamp(blocks, 0, kMaxHistoryBlocks);
    for (const std::shared_ptr<TImageDocument>& document : Documents())
        document->SetHistoryBlocks(historyBlocks_);
    UpdateCommands(); // a smaller history may have dropped the step Undo named
    const std::string file = SettingsPathBeside(configFile_);
    if (!SaveHistoryBlocks(file, historyBlocks_)) ShowError("Cannot write " + file + ".");
}

void TfrmMDIParent::SetWheelZooms(bool zooms) {
    if (zooms == wheelZooms_) return;
    wheelZooms_ = zooms;
    for (TfrmMDIChild* w : ImageWindows())
        w->WheelZooms = zooms;
    const std::string file = SettingsPathBeside(configFile_);
    if (!SaveWheelZooms(file, zooms)) ShowError("Cannot write " + file + ".");
}

void TfrmMDIParent::ApplyScreenProfile() {
    std::string problem;
    SetScreenProfile(ChooseScreenProfile(colourSettings_.ScreenProfileFile, problem));
    if (!problem.empty()) statusBar()->showMessage(QString::fromStdString(problem));
    for (TfrmMDIChild* window : ImageWindows())
        window->viewport()->update();
}

void TfrmMDIParent::SetColourSettings(const TColourSettings& settings) {
    colourSettings_ = settings;
    ApplyScreenProfile();
    const std::string file = SettingsPathBeside(configFile_);
    if (!SaveColourSettings(file, colourSettings_)) ShowError("Cannot write " + file + ".");
}

void TfrmMDIParent::mnColourSettingsClick() {
    TColourSettingsForm form(colourSettings_, this);
    if (form.exec() == QDialog::Accepted) SetColourSettings(form.Settings());
}

void TfrmMDIParent::mnUndoClick() {
    if (std::shared_ptr<TImageDocument> document = ActiveDocument()) document->Undo();
}

void TfrmMDIParent::mnRedoClick() {
    if (std::shared_ptr<TImageDocument> document = ActiveDocument()) document->Redo();
}

TfrmMDIChild* TfrmMDIParent::OpenNewImage(std::unique_ptr<TDIBImage> image) {
    if (ImageWindows().isEmpty()) counters_.Restart();
    lastNewName_ = NextNewImageName();
    return OpenImageWindow(std::move(image), lastNewName_);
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

void TfrmMDIParent::mnCloseImageClick() {
    if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) sub->close();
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
void TfrmMDIParent::SaveConfiguration() {
    const bool maximized = isMaximized(), minimized = isMinimized();
    Config.MainWindowState = maximized ? 2 : minimized ? 1 : 0;
    Config.MainWindowLeft = normalGeometry().x();
    Config.MainWindowTop = normalGeometry().y();
    if (colCorParam_) colCorParam_->StorePlacement(); // never built: its place is as loaded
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
    // A batch of the "Correct many files" dialog is asked about too.
    const bool agreed = MayCloseAllImages() && correctionFileCommands_->MayQuit();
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
    if (colCorParam_) colCorParam_->hide();
    event->accept();
}
