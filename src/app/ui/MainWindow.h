#pragma once
#include "app/WindowCounters.h"
#include "app/ui/QtDialogs.h"
#include "base/Configuration.h"
#include "base/Progress.h"
#include "base/ToolKind.h"
#include "correction/ui/CorrectionCommands.h"
#include "document/ColourSettings.h"
#include "document/Workspace.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TCollectionCommands;
class TCollectionPanel;
class TColCorParam;
class TDIBImage;
class TCorrectionCommands;
class TCorrectionFileCommands;
class TCommandTable;
class TGeometryCommands;
class TColourCommands;
class TFileCommands;
class TExampleCommands;
class TExampleStage;
class TPanoramaCommands;
class TPrintCommands;
class TfrmMDIChild;
class TProgressForm;

// The frame of the program: the document area with the image windows, menus, tool bar, lower
// panel and status bar. Owns the configuration, the progress window and every long-lived object.
// It is the workspace every command class works in: the image windows are views of its documents.
class TfrmMDIParent : public QMainWindow, public ProgressSink, public TWorkspace {
    Q_OBJECT
  public:
    // configFile: where Tintwise.cfg is read and written; empty for its usual place.
    explicit TfrmMDIParent(const std::string& configFile = {});
    ~TfrmMDIParent() override;

    // Shows the window in the state and place the configuration remembers, fitted to the screen.
    void ShowAsConfigured();
    // Opens image files given by the user outside the dialogs (command line, drag and drop);
    // each failure has its own message, and the rest still open.
    void OpenFiles(const QStringList& fileNames);

    TProgramConfiguration& Config = ProgramConfiguration(); // the process-wide settings
    // A colour taken from an image with tool 7 (red in bits 0-7, green 8-15, blue 16-23); kept
    // here until the collection takes it.
    void ColorFromImage(uint32_t color);
    uint32_t ImageColor = 0;
    bool HasImageColor = false;
    void ShowPixelInfo(int x, int y, int blue, int green, int red);
    // The workspace.
    std::shared_ptr<TImageDocument> ActiveDocument() override;
    std::vector<std::shared_ptr<TImageDocument>> Documents() override;
    std::shared_ptr<TImageDocument> OpenNewDocument(std::unique_ptr<TDIBImage> image) override;
    std::string NextNewImageName() override { return counters_.NextNewImageName(); }
    TProgramConfiguration& Configuration() override { return Config; }
    QWidget* DialogParent() override { return this; }
    void ShowHelp(int topic) override;
    int CurrentTool() override { return tool_; }
    void SelectTool(int kind) override;

    // Opens a window for an image it takes over; returns it.
    TfrmMDIChild* OpenImageWindow(std::unique_ptr<TDIBImage> image, const std::string& name);
    // Opens a window that shows the document.
    TfrmMDIChild* OpenDocumentWindow(std::shared_ptr<TImageDocument> document);
    TfrmMDIChild* OpenNewImage(std::unique_ptr<TDIBImage> image);
    TfrmMDIChild* ActiveImageWindow() const;
    QList<TfrmMDIChild*> ImageWindows() const;

    // The commands of the subsystems, each in a class of its own that the frame owns and routes to.
    TFileCommands& FileCommands() const { return *fileCommands_; }
    TPanoramaCommands& PanoramaCommands() const { return *panoramaCommands_; }
    TCorrectionCommands& CorrectionCommands() const { return *correctionCommands_; }
    // "Save correction...", "Load correction..." and "Correct many files...".
    TCorrectionFileCommands& CorrectionFileCommands() const { return *correctionFileCommands_; }
    TGeometryCommands& GeometryCommands() const { return *geometryCommands_; }
    TColourCommands& ColourCommands() const { return *colourCommands_; }
    TCollectionCommands& CollectionCommands() const { return *collectionCommands_; }
    // The parameters window, built when first needed (or once the main window is up).
    TColCorParam* ColCorParam() const;
    TPrintCommands& PrintCommands() const { return *printCommands_; }
    // Where Tintwise.cfg is read and written (the print layout file sits beside it).
    const std::string& ConfigurationFile() const { return configFile_; }
    // "Close all": asks the active window (its close query) and closes it, then the next one in
    // front; false at the first refusal.
    bool CloseAllImages();
    // Asks every image window, the active one first, each brought to the front; closes none.
    // False at the first refusal.
    bool MayCloseAllImages();
    // Sets every command's enabled state by its rule.
    void UpdateCommands();
    // The commands of the menus, tool bar and lower panel; other parts of the program may add
    // their own (TCommandTable::Add).
    TCommandTable& Commands() const { return *commands_; }
    // The control example commands anchor on by its code (9..43); null for other codes.
    QWidget* AnchorControl(int code) const;
    // An example is being recorded (or edited): the commands that must not be recorded stop.
    void SetRecording(bool recording);
    bool Recording() const { return recording_; }
    // Ends a command that ran out of memory: leaves the progress run and says "Out of memory.".
    void OutOfMemory();
    // How much undo history each document keeps, in copies of its image (0..20); a change is
    // applied to the open documents and written beside the configuration file at once.
    int HistoryBlocks() const { return historyBlocks_; }
    // The colour settings (Tintwise.ini); setting them writes the file and repaints every window
    // for the screen profile they name.
    const TColourSettings& ColourSettings() const { return colourSettings_; }
    void SetColourSettings(const TColourSettings& settings);
    void mnColourSettingsClick();
    void SetHistoryBlocks(int blocks);
    // The wheel alone zooms the image windows (else Ctrl+wheel); kept in Tintwise.ini.
    bool WheelZooms() const { return wheelZooms_; }
    void SetWheelZooms(bool zooms);
    // Undo and Redo of the active document.
    void mnUndoClick();
    void mnRedoClick();

    // Progress of long operations.
    void Begin(const std::string& caption, bool cancellable) override;
    bool Step(float fraction) override;
    void End() override;
    TProgressForm* ProgressForm() const { return progressForm_.get(); }

    QLabel* StatusPixel() const { return statusPixel_; }
    QLabel* StatusHint() const { return statusHint_; }
    QMdiArea* MdiArea() const { return mdiArea_; }
    // The lower panel (its top edge parts the places examples name from the top and the bottom).
    QWidget* LowerPanel() const { return panel_.Panel; }
    // Recording and playing examples, the Examples menu.
    TExampleCommands& Examples() const { return *examples_; }
    // The techniques dialog at start-up (when the configuration asks for it).
    void StartupOffer();
    // How the frame's own dialogs (Options, About, techniques) run; exec unless a test replaces
    // it. True for OK or Yes.
    std::function<bool(QWidget& dialog)> RunModal;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  protected:
    void BusyChanged(bool busy) override;

  private:
    // The menus, every command row and the tool bar (MainWindowCommands.cpp).
    void CreateCommands();
    QMenu* AddMenu(const QString& title, const char* name, unsigned needs = 0,
                   QMenu* parent = nullptr);
    void CreateWindowList();
    void CreateToolBar();
    QString StepCaption(const QString& verb, bool undo);
    void mnHistorySizeClick();
    void CreateLowerPanel();
    void CreateStatusBar();
    void ApplyConfiguration();
    void StartupDialogs();
    void SaveConfiguration();
    void WireCommands();
    // The File menu's correction files and batch (MainWindowCorrectionFiles.cpp).
    void WireCorrectionFiles();
    // The histogram dock, before and after, Open Recent (MainWindowViews.cpp).
    void WireViews();
    // The References dock and the report's settings (MainWindowReferences.cpp).
    void WireReferences();
    // What the examples see of the frame, and their input watched after every other filter
    // (MainWindowStage.cpp).
    std::unique_ptr<TExampleStage> MakeExampleStage();
    void WireExamples();
    // Options and About (MainWindowDialogs.cpp).
    void ShowOptions();
    void ShowAbout();
    void ReleaseGroup(QButtonGroup* group);
    bool AskToClose(TfrmMDIChild* window);

    void mnTileClick();
    void mnCascadeClick();
    void mnCloseImageClick();

  private:
    std::string configFile_;
    QtDialogs dialogs_;
    UserDialogs* previousDialogs_ = nullptr;
    ProgressSink* previousSink_ = nullptr;
    QMdiArea* mdiArea_ = nullptr;
    QLabel* statusPixel_ = nullptr;
    QLabel* statusHint_ = nullptr;
    QButtonGroup* toolBarTools_ = nullptr;
    QButtonGroup* panelTools_ = nullptr;
    TCommandTable* commands_ = nullptr;
    QList<QAction*> windowList_; // the Window menu's list of image windows
    // The lower panel's settings controls, which the configuration is shown in.
    struct TPanelControls {
        QComboBox* Operation = nullptr;
        QCheckBox* Auto = nullptr;
        QRadioButton* Color = nullptr;
        QRadioButton* ColorBrightness = nullptr;
        QSpinBox* LayerRange = nullptr;
        QSpinBox* FilterRange = nullptr;
        QSpinBox* FilterPasses = nullptr;
        QCheckBox* CreateNewWindow = nullptr;
        QWidget* Bar = nullptr;                 // the tool bar the panel lies in
        QWidget* Panel = nullptr;               // the panel itself
        TCorrectionCommands::TPanel Correction; // what the correction shows and hides
    } panel_;
    std::unique_ptr<TProgressForm> progressForm_;
    std::unique_ptr<TBusyScope> progressBusy_; // while the progress window runs
    TFileCommands* fileCommands_ = nullptr;
    TPanoramaCommands* panoramaCommands_ = nullptr;
    TCorrectionCommands* correctionCommands_ = nullptr;
    TCorrectionFileCommands* correctionFileCommands_ = nullptr;
    TGeometryCommands* geometryCommands_ = nullptr;
    TColourCommands* colourCommands_ = nullptr;
    TCollectionPanel* collectionPanel_ = nullptr;       // made with the lower panel
    TCollectionCommands* collectionCommands_ = nullptr; // owns the collection
    mutable TColCorParam* colCorParam_ = nullptr;
    std::function<void()> saveReferenceSettings_; // the parameters window's report settings
    TPrintCommands* printCommands_ = nullptr;
    int tool_ = tkNone;          // the current mouse tool; the image windows read it
    int toolBeforeCut_ = tkNone; // the tool a finished cut gives back
    TExampleCommands* examples_ = nullptr;
    std::unique_ptr<TExampleStage> stage_;
    friend class TFrameStage;
    TWindowCounters counters_;
    std::string lastNewName_; // the name OpenNewImage just drew
    bool lowColorDisplay_ = false;
    bool destroying_ = false;
    bool closing_ = false;                      // the shutdown's questions are open
    bool recording_ = false;                    // an example is being recorded
    int historyBlocks_ = kDefaultHistoryBlocks; // the undo history's size setting
    bool wheelZooms_ = false;
    TColourSettings colourSettings_;
    // Takes the screen profile the settings name (or the display's) for painting.
    void ApplyScreenProfile();
};
