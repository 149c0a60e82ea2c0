/*
 * Connects the panel's signals to handlers that change the colour collection and then write its
 * new state back into the strip, scroll bar, labels and menu items. The scroll position is held
 * twice, in the bar and in the strip, and the two are kept equal here. After the number of colours
 * changes, UpdatePaletteScroll has to run before ScrollTo, which clamps to the bar's current
 * range. Selecting, adding, editing or deleting a colour ends in ShowSelectedColor, which also
 * mirrors the selection into the configuration.
 */
#include "correction/ui/CollectionCommands.h"

#include "base/ToolKind.h"
#include "base/UserDialogs.h"
#include "base/ui/UpDown.h"
#include "correction/CommentText.h"
#include "correction/ui/CollectionPanel.h"
#include "correction/ui/ColorDialog.h"
#include "correction/ui/ColorStrip.h"

#include <QAction>
#include <QLabel>
#include <QScrollBar>

#include <filesystem>

TCollectionCommands::TCollectionCommands(TWorkspace& workspace, TCollectionPanel& panel,
                                         std::string collectionFolder, QObject* parent)
    : QObject(parent), workspace_(workspace), collectionFolder_(std::move(collectionFolder)),
      panel_(panel), strip_(panel.Strip()) {
    // The panel was made before the collection existed; it draws this one.
    panel_.Strip()->Bind(&collection_);
    connect(panel_.Strip(), &TColorStrip::CellPressed, this,
            &TCollectionCommands::pbPaletteMouseDown);
    connect(panel_.Strip(), &TColorStrip::DoubleClicked, this,
            &TCollectionCommands::pbPaletteDblClick);
    connect(panel_.ScrollBar(), &QScrollBar::valueChanged, this,
            &TCollectionCommands::sbPaletteChange);
    connect(panel_.MoveColor(), &TUpDown::Clicked, this, &TCollectionCommands::udMoveColorClick);
    connect(panel_.AddItem(), &QAction::triggered, this,
            &TCollectionCommands::mnAddCollectionClick);
    connect(panel_.EditItem(), &QAction::triggered, this,
            &TCollectionCommands::mnEditCollectionClick);
    connect(panel_.DeleteItem(), &QAction::triggered, this,
            &TCollectionCommands::mnDeleteCollectionClick);
    // Brings labels, menu items, scroll range and up-down in line with the collection before the
    // first signal arrives.
    Refresh();
}

// The strip draws through a plain pointer to collection_, which dies with this object, so a strip
// that lives longer must be unbound first. strip_ is a QPointer and turns null by itself when the
// strip is destroyed earlier; panel_ is a plain reference and cannot tell.
TCollectionCommands::~TCollectionCommands() {
    // The panel may already be gone with its window.
    if (strip_) strip_->Bind(nullptr);
}

void TCollectionCommands::Refresh() {
    UpdatePaletteScroll();
    ShowSelectedColor();
    ShowFileHint();
    panel_.Strip()->update();
}

void TCollectionCommands::ShowFileHint() {
    const std::string name = std::filesystem::path(collection_.FileName).filename().string();
    panel_.Strip()->setToolTip(QString::fromStdString(name));
}

// With no selection the labels go blank and "Edit" and "Delete" are disabled, while the reference
// colour in the configuration keeps its last values.
void TCollectionCommands::ShowSelectedColor() {
    if (const TRefColor* color = collection_.Selected()) {
        collection_.MirrorSelection(workspace_.Configuration());
        panel_.ColorLabel()->setText(
            QString::asprintf("R:%d, G:%d, B:%d", color->Red, color->Green, color->Blue));
        panel_.CommentLabel()->setText(QString::fromStdString(CommentLabel(color->Comment)));
    } else {
        panel_.ColorLabel()->clear();
        panel_.CommentLabel()->clear();
    }
    const bool selected = collection_.Selected() != nullptr;
    panel_.EditItem()->setEnabled(selected);
    panel_.DeleteItem()->setEnabled(selected);
    UpdateMoveColor();
}

// Fits the bar to the number of colours and then makes its value follow the strip, whose position
// is the leading one here.
void TCollectionCommands::UpdatePaletteScroll() {
    const TColorStripGeometry g = panel_.Strip()->Geometry();
    QScrollBar* bar = panel_.ScrollBar();
    const int maximum = g.ScrollMaximum(collection_.Count());
    // setRange can clamp the bar's value and raise valueChanged, which would move the strip
    // through sbPaletteChange halfway through this update.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, maximum);
    bar->setPageStep(std::max(g.Visible, 1));
    bar->setEnabled(maximum != 0);
    // The strip is pulled back before the bar copies it: with the strip at 7 and a new maximum of
    // 4, the strip goes to 4 and the bar is then set to 4.
    if (panel_.Strip()->Position() > maximum) panel_.Strip()->SetPosition(maximum);
    bar->setValue(panel_.Strip()->Position());
}

void TCollectionCommands::UpdateMoveColor() {
    TUpDown* upDown = panel_.MoveColor();
    const int selected = collection_.SelectedIndex();
    // The up-down's positions are colour indexes, so three colours give 0..2. An empty collection
    // gives 0..0 instead of an upper end of -1, and a missing selection, a negative index, is
    // shown as 0 on a disabled control.
    upDown->SetRange(0, std::max(collection_.Count() - 1, 0));
    upDown->setEnabled(selected >= 0 && collection_.Count() > 1);
    upDown->SetPosition(std::max(selected, 0));
}

// Moves bar and strip together. The clamp uses the bar's present maximum, so a position meant for
// a grown collection would be cut short if the range had not been updated yet.
void TCollectionCommands::ScrollTo(int position) {
    QScrollBar* bar = panel_.ScrollBar();
    position = std::clamp(position, 0, bar->maximum());
    {
        // The strip is set directly below; without the block it would be set a second time through
        // sbPaletteChange.
        const QSignalBlocker quiet(bar);
        bar->setValue(position);
    }
    panel_.Strip()->SetPosition(position);
}

void TCollectionCommands::sbPaletteChange(int position) {
    panel_.Strip()->SetPosition(position);
}

void TCollectionCommands::pbPaletteMouseDown(int index) {
    // An index the collection refuses leaves the selection, the labels and the current tool as
    // they are.
    if (!collection_.Select(index)) return;
    panel_.Strip()->update();
    ShowSelectedColor();
    workspace_.SelectTool(tkColorRegion);
}

void TCollectionCommands::pbPaletteDblClick() {
    if (collection_.Count() == 0)
        mnAddCollectionClick();
    else
        mnEditCollectionClick();
}

// The position is the index the selected colour is to take. Nothing is redrawn when it is already
// there or the collection declines the move.
void TCollectionCommands::udMoveColorClick(int position) {
    if (position == collection_.SelectedIndex() || !collection_.MoveSelected(position)) return;
    const TColorStripGeometry g = panel_.Strip()->Geometry();
    ScrollTo(g.PositionShowing(position, collection_.Count(), panel_.Strip()->Position()));
    panel_.Strip()->update();
}

void TCollectionCommands::AddCollectionColor(uint8_t red, uint8_t green, uint8_t blue,
                                             const std::string& comment) {
    collection_.Add(red, green, blue, comment);
    // The range must include the new colour before its maximum is read, or the strip would stop
    // short of the end where the colour was appended.
    UpdatePaletteScroll();
    ScrollTo(panel_.ScrollBar()->maximum());
    ShowSelectedColor();
    panel_.Strip()->update();
}

// The colour and comment go in and come out through the same references. They are written after OK
// alone, so a cancelled dialog leaves the caller's values untouched.
bool TCollectionCommands::RunColorDialog(const char* caption, uint8_t& red, uint8_t& green,
                                         uint8_t& blue, std::string& comment) {
    // The dialog takes blue, green, red, the reverse of this method's order. All three are
    // uint8_t, so the compiler would not notice a swap.
    TfrmColor dialog(workspace_.DialogParent(), comment, blue, green, red, caption);
    if (dialog.exec() != QDialog::Accepted) return false;
    red = dialog.Red, green = dialog.Green, blue = dialog.Blue;
    comment = dialog.CommentText();
    return true;
}

void TCollectionCommands::mnAddCollectionClick() {
    const TProgramConfiguration& config = workspace_.Configuration();
    // The dialog starts from the configured reference colour, which is the selected colour once
    // ShowSelectedColor has mirrored it.
    uint8_t red = config.RefColorR, green = config.RefColorG, blue = config.RefColorB;
    std::string comment;
    if (RunColorDialog("Add color", red, green, blue, comment))
        AddCollectionColor(red, green, blue, comment);
}

void TCollectionCommands::mnEditCollectionClick() {
    const TRefColor* color = collection_.Selected();
    if (!color) return;
    // The dialog works on copies; the collection changes in EditSelected, after OK.
    uint8_t red = color->Red, green = color->Green, blue = color->Blue;
    std::string comment = color->Comment;
    if (!RunColorDialog("Edit color", red, green, blue, comment)) return;
    collection_.EditSelected(red, green, blue, comment);
    panel_.Strip()->update();
    ShowSelectedColor();
}

void TCollectionCommands::mnDeleteCollectionClick() {
    // A deletion that leaves colours behind scrolls to the end of the strip. Otherwise the range
    // is refreshed and the position is merely clamped to it.
    if (collection_.DeleteSelected() && collection_.Count() > 0) {
        UpdatePaletteScroll();
        ScrollTo(panel_.ScrollBar()->maximum());
    } else {
        UpdatePaletteScroll();
    }
    panel_.Strip()->update();
    ShowSelectedColor();
}

void TCollectionCommands::LoadCollectionFile(const std::string& fileName) {
    const TColorCollection::TLoad result = collection_.LoadFile(fileName);
    // A file that was not found or brought no change keeps the scroll position; other results
    // start at the first colour. Position 0 fits the bar's old range too, so this may come before
    // Refresh, which sets the new one.
    if (result != TColorCollection::TLoad::Unchanged && result != TColorCollection::TLoad::NotFound)
        ScrollTo(0);
    Refresh();
}

bool TCollectionCommands::SaveCollectionFile(const std::string& fileName) {
    const bool saved = collection_.SaveFile(fileName);
    // The hint is read from the collection's own file name, so it is refreshed whatever the result
    // of saving.
    ShowFileHint();
    return saved;
}

void TCollectionCommands::mnOpenCollectionClick() {
    if (collection_.Modified && AskYesNo("Collection was modified. Save it?"))
        mnSaveCollectionClick();
    std::string fileName;
    if (AskCollectionName(false, collectionFolder_, fileName)) LoadCollectionFile(fileName);
}

bool TCollectionCommands::mnSaveCollectionClick() {
    std::string fileName;
    // The first argument is true for saving and false for opening. Without a chosen name the &&
    // stops here, nothing is written and the result is false.
    return AskCollectionName(true, collectionFolder_, fileName) && SaveCollectionFile(fileName);
}

void TCollectionCommands::LoadConfiguredCollection() {
    LoadCollectionFile(workspace_.Configuration().CollectionFile);
}

void TCollectionCommands::CloseCollection() {
    // The collection gets the save command as a callback, so a question at shutdown uses the same
    // dialog and folder as the menu.
    collection_.Close(workspace_.Configuration(), [this] { mnSaveCollectionClick(); });
}
