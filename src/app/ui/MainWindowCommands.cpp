// The frame's commands: its menus, the tool bar and every command row, and how their enabled
// states follow the frame.
#include "app/ui/FileCommands.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/Icons.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ui/CommandTable.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "correction/ui/CorrectionCommands.h"
#include "document/HistorySetting.h"
#include "examples/ui/ExampleCommands.h"
#include "examples/ui/ExampleStage.h"
#include "geometry/ui/ColourCommands.h"
#include "geometry/ui/GeometryCommands.h"
#include "panorama/ui/PanoramaCommands.h"
#include "print/ui/PrintCommands.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

// A command row names only the fields it uses; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Turns a modifier-and-key combination into the type a row's .Keys list holds, so that a row can
// be written with Qt::CTRL | Qt::Key_S while another uses a standard key such as
// QKeySequence::Open.
QKeySequence Keys(QKeyCombination combination) {
    return QKeySequence(combination);
}

// The tool bar from left to right; "" is a separator.
// clang-format off
const char* const kToolBarLayout[] = {
    "tbOpen",        "tbSaveAs",       "tbPrint",           "tbPrintAll",    "",
    "tbZoomIn",      "tbZoom1to1",     "tbZoomOut",         "tbAdjustWindowSize",
    "tbZoomToFitWindow", "",           "tbEyedropper",      "tbCutFragment", "tbInternalArea",
    "tbExternalArea", "btDeleteAreas", "",                  "btNextWindow",  "btTile",
    "btCloseAll",    "",               "tbInformation",     "tbMakeExample", "",
    "tbBeforeAfter", "tbSplitView"};
// clang-format on

} // namespace

// Without a parent the menu goes on the menu bar; with one it becomes a submenu of it. The object
// name does double duty: command rows refer to the menu by it in .Menu, and the example code tags
// a recorded click on a menu title with it. Renaming a menu therefore means changing its rows, and
// a recorded tag would no longer find its title.
QMenu* TfrmMDIParent::AddMenu(const QString& title, const char* name, unsigned needs,
                              QMenu* parent) {
    // addMenu appends, so the order of the AddMenu calls is the order on the menu bar.
    QMenu* menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
    // The name is set before the table gets the menu, because AddMenu on the table is passed no
    // name of its own.
    menu->setObjectName(name);
    commands_->AddMenu(menu, needs);
    return menu;
}

// Fills the command table in a fixed order: menus first, since rows name them; then the rows,
// which bring the buttons; then the example commands; and last the window list and tool bar, which
// draw on what is already registered. The icon source and the out-of-memory handler are set before
// anything is added.
void TfrmMDIParent::CreateCommands() {
    commands_ = new TCommandTable(this);
    commands_->OutOfMemory = [this] { OutOfMemory(); };
    commands_->IconFor = ButtonIcon;
    AddMenu("&File", "mmnFile");
    AddMenu("&Edit", "mmnEdit");
    // The pointer is kept because Rotate, on the next line, needs it as its parent.
    QMenu* image = AddMenu("&Image", "mmnImage", kNeedsImage);
    // The submenu joins Image here, ahead of the command rows that add the other items of that
    // menu.
    AddMenu("R&otate (CW)", "mnRotate", kNeedsImage | kAnyItemEnabled, image);
    AddMenu("&Examples", "mnExamples");
    AddMenu("&Window", "mmnWindows", kNeedsImage);
    AddMenu("&Help", "mmnHelp");

    // The handlers reach the command classes when they run; the classes are made later.
    auto active = [this](auto action) {
        // The window is looked up when the command runs, not when the row is made, so one handler
        // serves whichever image is then active. With no active image it does nothing, which makes
        // a handler harmless if its shortcut comes through at such a moment.
        return [this, action] {
            if (TfrmMDIChild* w = ActiveImageWindow()) action(w);
        };
    };
    // The topic is captured by value, so each Help row carries its own number: help(7) gives a
    // handler that shows topic 7 long after this function has returned.
    auto help = [this](int topic) { return [this, topic] { ShowHelp(topic); }; };
    // The rows that use this also set .Tool to the same kind. The two must agree, because the tool
    // bar's button group uses .Tool as the button's id while the click selects the kind given
    // here.
    auto tool = [this](int kind) { return [this, kind] { SelectTool(kind); }; };
    // One row a command, a few lines each.
    // clang-format off
    const TCommand rows[] = {
        {.Item = "mnOpen", .Menu = "mmnFile", .Caption = "&Open image...", .Button = "tbOpen",
         .Hint = "Open image", .Keys = {QKeySequence::Open}, .Anchor = 9,
         .Handler = [this] { fileCommands_->mnOpenClick(); }},
        {.Item = "mnSaveAs", .Menu = "mmnFile", .Caption = "&Save image as...",
         .Button = "tbSaveAs", .Hint = "Save image as", .Keys = {Keys(Qt::CTRL | Qt::Key_S)},
         .Needs = kNeedsImage | kNotRecording, .Anchor = 10,
         .Handler = [this] { fileCommands_->mnSaveAsClick(); }},
        {.Item = "mnCloseImage", .Menu = "mmnFile", .Caption = "Close &image",
         .Keys = {Keys(Qt::CTRL | Qt::Key_W)}, .Needs = kNeedsImage,
         .Handler = [this] { mnCloseImageClick(); }},
        {.Item = "mnCopyImage", .Menu = "mmnFile", .Caption = "&Copy image",
         .Keys = {QKeySequence::Copy}, .Needs = kNeedsImage,
         .Handler = [this] { fileCommands_->CopyImage(); }, .SeparatorBefore = true},
        // Paste stays available: without an image on the clipboard it says so.
        {.Item = "mnPasteImage", .Menu = "mmnFile", .Caption = "&Paste as new image",
         .Keys = {QKeySequence::Paste},
         .Handler = [this] { fileCommands_->PasteImage(); }},
        {.Item = "mnOpenCollection", .Menu = "mmnFile", .Caption = "Open &collection...",
         .Handler = [this] { collectionCommands_->mnOpenCollectionClick(); },
         .SeparatorBefore = true},
        {.Item = "mnSaveCollection", .Menu = "mmnFile", .Caption = "Save collection &as...",
         .Handler = [this] { collectionCommands_->mnSaveCollectionClick(); }},
        {.Item = "mnSelectSource", .Menu = "mmnFile", .Caption = "S&elect Source...",
         .Handler = [this] { fileCommands_->mnSelectSourceClick(); }, .SeparatorBefore = true},
        {.Item = "mnAcquire", .Menu = "mmnFile", .Caption = "&Acquire...",
         .Handler = [this] { fileCommands_->mnAcquireClick(); }},
        {.Item = "mnPrintImage", .Menu = "mmnFile", .Caption = "&Print image...",
         .Button = "tbPrint", .Hint = "Print active image", .Needs = kNeedsImage, .Anchor = 11,
         .Handler = [this] { printCommands_->mnPrintImageClick(); }, .SeparatorBefore = true},
        {.Item = "mnPrintAllImages", .Menu = "mmnFile", .Caption = "P&rint all images...",
         .Button = "tbPrintAll", .Hint = "Print all images", .Needs = kNeedsImage,
         .Anchor = 12, .Handler = [this] { printCommands_->mnPrintAllImagesClick(); }},
        {.Item = "mnExit", .Menu = "mmnFile", .Caption = "E&xit",
         .Keys = {Keys(Qt::CTRL | Qt::Key_Q)}, .Handler = [this] { close(); },
         .SeparatorBefore = true},

        {.Item = "mnUndo", .Menu = "mmnEdit", .Caption = "&Undo",
         .Keys = {Keys(Qt::CTRL | Qt::Key_Z)}, .Needs = kNeedsUndo,
         .Handler = [this] { mnUndoClick(); },
         .DynamicCaption = [this] { return StepCaption("&Undo", true); }},
        {.Item = "mnRedo", .Menu = "mmnEdit", .Caption = "&Redo",
         .Keys = {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Keys(Qt::CTRL | Qt::Key_Y)},
         .Needs = kNeedsRedo, .Handler = [this] { mnRedoClick(); },
         .DynamicCaption = [this] { return StepCaption("&Redo", false); }},
        {.Item = "mnHistorySize", .Menu = "mmnEdit", .Caption = "History &size...",
         .Handler = [this] { mnHistorySizeClick(); }, .SeparatorBefore = true},

        {.Item = "mnRotate90", .Menu = "mnRotate", .Caption = "&90°", .Needs = kNeedsImage,
         .Handler = [this] { geometryCommands_->mnRotate90Click(); }},
        {.Item = "mnRotate180", .Menu = "mnRotate", .Caption = "&180°", .Needs = kNeedsImage,
         .Handler = [this] { geometryCommands_->mnRotate180Click(); }},
        {.Item = "mnRotate270", .Menu = "mnRotate", .Caption = "&270°", .Needs = kNeedsImage,
         .Handler = [this] { geometryCommands_->mnRotate270Click(); }},
        {.Item = "mnImageResize", .Menu = "mmnImage", .Caption = "&Resize...",
         .Needs = kNeedsImage, .Handler = [this] { geometryCommands_->mnImageResizeClick(); }},
        {.Item = "mnConvertToGray", .Menu = "mmnImage", .Caption = "&Convert to Grayscale",
         .Needs = kNeedsImage, .Handler = [this] { geometryCommands_->mnConvertToGrayClick(); }},
        {.Item = "mnResolution", .Menu = "mmnImage", .Caption = "R&esolution...",
         .Needs = kNeedsImage, .Handler = [this] { geometryCommands_->mnResolutionClick(); }},
        {.Item = "mnPanorama", .Menu = "mmnImage", .Caption = "&Panorama...",
         .Handler = [this] { panoramaCommands_->mnPanoramaClick(); }, .SeparatorBefore = true},
        // Last in the menu, so that the recorded examples find the items above where they were.
        {.Item = "mnConvertToSrgb", .Menu = "mmnImage", .Caption = "Convert to s&RGB",
         .Needs = kNeedsImage, .Handler = [this] { colourCommands_->mnConvertToSrgbClick(); },
         .SeparatorBefore = true},
        {.Item = "mnAssignProfile", .Menu = "mmnImage", .Caption = "Assign pro&file...",
         .Needs = kNeedsImage, .Handler = [this] { colourCommands_->mnAssignProfileClick(); }},
        {.Item = "mnColourSettings", .Menu = "mmnImage", .Caption = "Colour se&ttings...",
         .Handler = [this] { mnColourSettingsClick(); }},

        {.Item = "mmnOptions", .Caption = "&Options...", .Needs = kNotPlaying,
         .Handler = [this] { ShowOptions(); }},

        {.Item = "mnTile", .Menu = "mmnWindows", .Caption = "&Tile", .Button = "btTile",
         .Hint = "Arrange images side by side", .Needs = kNeedsImage, .Anchor = 26,
         .Handler = [this] { mnTileClick(); }},
        {.Item = "mnCascade", .Menu = "mmnWindows", .Caption = "&Cascade", .Needs = kNeedsImage,
         .Handler = [this] { mnCascadeClick(); }},
        {.Item = "mnCloseAll", .Menu = "mmnWindows", .Caption = "C&lose all",
         .Button = "btCloseAll", .Hint = "Close all images", .Needs = kNeedsImage,
         .Anchor = 27, .Handler = [this] { CloseAllImages(); }},
        {.Item = "mnZoomInStep", .Menu = "mmnWindows", .Caption = "Zoom &in",
         .Keys = {Keys(Qt::CTRL | Qt::Key_Plus), Keys(Qt::CTRL | Qt::Key_Equal)},
         .Needs = kNeedsImage,
         .Handler = active([](TfrmMDIChild* w) { w->ZoomStepKeepingCentre(true); }),
         .SeparatorBefore = true},
        {.Item = "mnZoomOutStep", .Menu = "mmnWindows", .Caption = "Zoom o&ut",
         .Keys = {Keys(Qt::CTRL | Qt::Key_Minus)}, .Needs = kNeedsImage,
         .Handler = active([](TfrmMDIChild* w) { w->ZoomStepKeepingCentre(false); })},
        {.Item = "mnZoom1to1", .Menu = "mmnWindows", .Caption = "Zoom &1:1",
         .Keys = {Keys(Qt::CTRL | Qt::Key_1)}, .Needs = kNeedsImage,
         .Handler = active([](TfrmMDIChild* w) { w->SetScale(1); })},
        {.Item = "mnAdustWindowSize", .Menu = "mmnWindows", .Caption = "A&djust window size",
         .Button = "tbAdjustWindowSize", .Hint = "Adjust window size", .Needs = kNeedsImage,
         .Anchor = 16, .Handler = active([](TfrmMDIChild* w) { w->AdjustWindowToImage(); })},
        {.Item = "mnZoomToFitWindow", .Menu = "mmnWindows",
         .Caption = "&Zoom the image to fit the window", .Button = "tbZoomToFitWindow",
         .Hint = "Zoom the image to fit the window", .Keys = {Keys(Qt::CTRL | Qt::Key_0)},
         .Needs = kNeedsImage, .Anchor = 17,
         .Handler = active([](TfrmMDIChild* w) { w->ZoomToFit(); })},

        {.Item = "mnContents", .Menu = "mmnHelp", .Caption = "&Contents",
         .Keys = {Keys(Qt::Key_F1)}, .Handler = help(0)},
        {.Item = "mnYourfirststep", .Menu = "mmnHelp", .Caption = "&Your first step",
         .Handler = help(7)},
        {.Item = "mnNewDevelopments", .Menu = "mmnHelp", .Caption = "&Our developments",
         .Handler = help(8)},
        {.Item = "mnTechnicalSupport", .Menu = "mmnHelp", .Caption = "&Technical Support",
         .Handler = help(13)},
        {.Item = "mnAbout", .Menu = "mmnHelp", .Caption = "&About...", .Needs = kNotPlaying,
         .Handler = [this] { ShowAbout(); }, .SeparatorBefore = true},

        // The tool bar's own buttons.
        {.Button = "tbZoomIn", .Hint = "Zoom In", .Needs = kNeedsImage, .Anchor = 13,
         .Tool = tkZoomIn, .Handler = tool(tkZoomIn)},
        {.Button = "tbZoom1to1", .Hint = "Set image scale to 1:1", .Needs = kNeedsImage,
         .Anchor = 14, .Handler = active([](TfrmMDIChild* w) { w->SetScale(1); })},
        {.Button = "tbZoomOut", .Hint = "Zoom Out", .Needs = kNeedsImage, .Anchor = 15,
         .Tool = tkZoomOut, .Handler = tool(tkZoomOut)},
        {.Button = "tbEyedropper",
         .Hint = "Eyedropper: shows the color under the mouse pointer in the status bar and "
                 "takes nothing. To add a color from the image to the collection, use \"Extract "
                 "new color from image\" in the lower panel.",
         .Needs = kNeedsImage, .Anchor = 18,
         .Tool = tkEyedropper, .Handler = tool(tkEyedropper)},
        {.Button = "tbCutFragment", .Hint = "Cut fragment", .Needs = kNeedsImage, .Anchor = 19,
         .Tool = tkCutFragment, .Handler = tool(tkCutFragment)},
        {.Button = "tbInternalArea", .Hint = "Internal Area", .Needs = kNeedsImage,
         .Anchor = 20, .Tool = tkInternalArea, .Handler = tool(tkInternalArea)},
        {.Button = "tbExternalArea", .Hint = "External Area", .Needs = kNeedsImage,
         .Anchor = 21, .Tool = tkExternalArea, .Handler = tool(tkExternalArea)},
        {.Button = "btDeleteAreas", .Hint = "Delete all areas", .Needs = kNeedsAreas,
         .Anchor = 22, .Handler = active([](TfrmMDIChild* w) { w->DeleteAllAreas(); })},
        {.Button = "btNextWindow", .Hint = "Bring another window to front",
         .Needs = kNeedsTwoWindows, .Anchor = 25,
         .Handler = [this] { mdiArea_->activateNextSubWindow(); }},
        {.Button = "tbInformation", .Hint = "Image information", .Needs = kNeedsImage,
         .Anchor = 28, .Handler = [this] { geometryCommands_->tbInformationClick(); }},
        // Before and after (they act through their press, release and toggle, wired with the
        // views).
        {.Button = "tbBeforeAfter",
         .Hint = "Before and after: hold to see the image as it was before its last change "
                 "(\\ key)",
         .Needs = kNeedsImage},
        {.Button = "tbSplitView",
         .Hint = "Split view: the image before its last change left of a line you drag, after "
                 "it right",
         .Needs = kNeedsImage},

        // The lower panel's buttons (laid out with the panel).
        // The reference tools also answer a letter key, as drawing tools do in photo programs.
        {.Button = "btWhite", .Hint = "Reference White", .Keys = {Qt::Key_W},
         .Needs = kNeedsImage, .Anchor = 34, .Tool = tkRefWhite, .Handler = tool(tkRefWhite)},
        {.Button = "btBlack", .Hint = "Reference Black", .Keys = {Qt::Key_B},
         .Needs = kNeedsImage, .Anchor = 36, .Tool = tkRefBlack, .Handler = tool(tkRefBlack)},
        {.Button = "btGray", .Hint = "Reference Gray", .Keys = {Qt::Key_G},
         .Needs = kNeedsImage, .Anchor = 35, .Tool = tkRefGray, .Handler = tool(tkRefGray)},
        {.Button = "btFromImage", .Hint = "Extract new color from image", .Needs = kNeedsImage,
         .Anchor = 31, .Tool = tkFromImage, .Handler = tool(tkFromImage)},
        {.Button = "btSelectRegions", .Hint = "Select regions", .Keys = {Qt::Key_R},
         .Needs = kNeedsImage, .Anchor = 33, .Tool = tkColorRegion,
         .Handler = tool(tkColorRegion)},
        {.Button = "btStart", .ButtonText = "Start", .Needs = kNeedsImage, .Anchor = 23,
         .Handler = [this] { correctionCommands_->btStartClick(); }},
        {.Button = "btRepeat", .ButtonText = "Repeat", .Needs = kNeedsImage | kNotCutting,
         .Anchor = 24, .Handler = [this] { correctionCommands_->btRepeatClick(); }},
        {.Button = "btParameters", .Hint = "Show/hide color correction parameters",
         .ButtonText = "Parameters", .Anchor = 43,
         .Handler = [this] { ColCorParam()->setVisible(!ColCorParam()->isVisible()); }},
    };
    // clang-format on
    for (const TCommand& row : rows)
        commands_->Add(row);
    // The Examples menu and the Make Example button.
    stage_ = MakeExampleStage();
    // The example commands work on the stage made just above, so the stage has to exist first.
    // Until this line examples_ cannot be relied on, which is why UpdateCommands tests it before
    // asking whether an example records or plays.
    examples_ = new TExampleCommands(*stage_, *this, this);
    examples_->AddCommands(*commands_);
    // Options is a plain action on the menu bar, not a menu, so its row names no .Menu and its
    // place is settled here. It goes in front of Window, which gives File, Edit, Image, Examples,
    // Options, Window, Help. Both the menu and the action have to be registered before this call.
    menuBar()->insertAction(commands_->Menu("mmnWindows")->menuAction(),
                            commands_->Action("mmnOptions"));
    CreateWindowList();
    // The tool bar fetches its buttons by name, so it comes after all the rows and also after
    // examples_->AddCommands: the layout names tbMakeExample, which no row above provides.
    CreateToolBar();
}

// Lets the user choose the number of pixel copies that Undo keeps. The automatic size is an
// ordinary value of the spin box, its lowest one, shown as a word instead of a number; accepting
// the dialog there passes kAutomaticHistory on to SetHistoryBlocks.
void TfrmMDIParent::mnHistorySizeClick() {
    QInputDialog dialog(this);
    dialog.setWindowTitle("History size");
    dialog.setLabelText("Undo keeps up to this many copies of an image's pixels.\n"
                        "Automatic: a tenth of the memory (at most 4 GB), and two at least.");
    dialog.setInputMode(QInputDialog::IntInput);
    // The range has to start exactly at kAutomaticHistory, because a spin box shows its special
    // text at its minimum. The range is also set before the value, which would otherwise be cut to
    // the dialog's default range of 0 to 99.
    dialog.setIntRange(kAutomaticHistory, kMaxHistoryBlocks);
    dialog.setIntValue(historyBlocks_);
    // The number below none is the automatic size.
    if (auto* box = dialog.findChild<QSpinBox*>()) box->setSpecialValueText("Automatic");
    // A cancelled dialog leaves the history as it was.
    if (dialog.exec() == QDialog::Accepted) SetHistoryBlocks(dialog.intValue());
}

// Gives the Undo or Redo item a caption that names the step. With "&Undo" and a step named Resize
// the result is "&Undo Resize"; while the frame is busy, without an active image or with nothing
// to undo or redo it is just the verb. The verb's ampersand is kept, so the item has the same
// access key in both cases.
QString TfrmMDIParent::StepCaption(const QString& verb, bool undo) {
    // While the frame is busy the active window is not even looked up, so its document is not read
    // in the middle of an operation.
    TfrmMDIChild* active = IsBusy() ? nullptr : ActiveImageWindow();
    if (!active) return verb;
    const TImageDocument& document = active->Document();
    // The step's name is asked for only after this test has shown that there is a step in the
    // wanted direction.
    if (undo ? !document.CanUndo() : !document.CanRedo()) return verb;
    return verb + " " + QString::fromStdString(undo ? document.UndoName() : document.RedoName());
}

// Lays out the tool bar from kToolBarLayout and then gathers the tool buttons into one group. The
// buttons already belong to the command table's rows; this function only places them.
void TfrmMDIParent::CreateToolBar() {
    QToolBar* bar = addToolBar("Tools");
    bar->setObjectName("ToolBar");
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // A button group is exclusive by default, so among its checkable buttons one at a time stays
    // down. The id of a button in it is its tool kind.
    toolBarTools_ = new QButtonGroup(this);
    for (const char* name : kToolBarLayout) {
        // An empty name ends at its first character, which is how a separator is recognised.
        if (!*name) {
            bar->addSeparator();
            continue;
        }
        // The result is used without a test, so a name in kToolBarLayout must also be the .Button
        // of a registered command. Add or rename the two together.
        QAbstractButton* button = commands_->Button(name);
        // The flat look exists on QToolButton alone; another kind of button is placed as it is.
        if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setAutoRaise(true);
        button->setParent(bar);
        bar->addWidget(button);
    }
    // Buttons whose command has a tool kind of zero or more join the group, with that kind as id.
    // Plain commands such as tbOpen leave .Tool at its default and stay out, and so do the tools
    // of the lower panel, which are not on this bar.
    for (const TCommand& command : commands_->Commands())
        if (command.Tool >= 0 && !IsLowerPanelTool(command.Tool))
            toolBarTools_->addButton(commands_->Button(command.Button), command.Tool);
}

// Finds the control for one of the .Anchor numbers in the rows, for example 13 for tbZoomIn or 23
// for btStart. Examples refer to controls by these numbers, so a number should stay with its
// button. The example code expects null for a number that has no control and skips it.
QWidget* TfrmMDIParent::AnchorControl(int code) const {
    return commands_->AnchorControl(code);
}

// Sets one of the sources of the recording state and refreshes the commands. Clearing it need not
// end that state: UpdateCommands also counts an example that is being recorded or edited.
void TfrmMDIParent::SetRecording(bool recording) {
    recording_ = recording;
    UpdateCommands();
}

// Takes a snapshot of the frame and hands it to the command table, which compares it with the
// .Needs of the commands. Whatever changes something the snapshot reads, such as the active image,
// the undo history, the tool or the recording, has to call this afterwards, or the menus and
// buttons keep their old state.
void TfrmMDIParent::UpdateCommands() {
    // Calls can still come in while the frame is being taken down; from then on its windows and
    // the status label are no longer touched.
    if (destroying_) return;
    TCommandState state;
    state.Busy = IsBusy();
    // Three things count as recording: the frame's own flag, a running recording and an example
    // open for editing. Rows with kNotRecording, such as Save image as, depend on it.
    state.Recording =
        recording_ || (examples_ && (examples_->Recording() || examples_->EditingExample()));
    state.Playing = examples_ && examples_->Playing();
    TfrmMDIChild* active = ActiveImageWindow();
    state.ActiveImage = active != nullptr;
    // The number matters as well as the active image: kNeedsTwoWindows, on the button that brings
    // another window to front, cannot be decided from the active one.
    state.Windows = int(ImageWindows().size());
    // Without an active image these fields keep the defaults of TCommandState.
    if (active) {
        state.ActiveHasAreas = !active->Document().Areas.Empty();
        state.CanUndo = active->Document().CanUndo();
        state.CanRedo = active->Document().CanRedo();
    }
    // Repeat carries kNotCutting, so it follows the choice of the cut tool; a change of tool
    // therefore needs an update too.
    state.Cutting = tool_ == tkCutFragment;
    if (active) {
        const TRefRegionList& regions = active->Document().Regions;
        // True for an image that is not yet corrected and lacks a black or a white reference. With
        // only a black one placed it stays true; once both are there, or the image has been
        // corrected, it is false.
        state.AutoChoice = !active->Document().Image().Corrected &&
                           !(regions.FindKind(rkRefBlack) && regions.FindKind(rkRefWhite));
    }
    commands_->Update(state);
    // The read-out belongs to a window; with none left it is cleared.
    if (!state.Busy && state.Windows == 0) statusPixel_->clear();
}
