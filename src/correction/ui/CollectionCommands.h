#pragma once
#include "base/Configuration.h"
#include "correction/ColorCollection.h"
#include "document/Workspace.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

class QWidget;
class TCollectionPanel;
class TColorStrip;

// The reference colour collection of the main window and its commands: the strip's clicks,
// scrolling and moving, "Add", "Edit", "Delete", colours taken from the image, "Open
// &collection..." and "Save collection &as...", and loading at start-up and saving at the end.
// The selected colour is mirrored into RefColorR, RefColorG, RefColorB.
class TCollectionCommands : public QObject {
  public:
    // collectionFolder: where the open and save dialogs start.
    TCollectionCommands(TWorkspace& workspace, TCollectionPanel& panel,
                        std::string collectionFolder, QObject* parent = nullptr);
    ~TCollectionCommands() override;

    TColorCollection& Collection() { return collection_; }

    void LoadCollectionFile(const std::string& fileName);
    bool SaveCollectionFile(const std::string& fileName);
    // Appends a colour, selected; the collection counts as modified.
    void AddCollectionColor(uint8_t red, uint8_t green, uint8_t blue, const std::string& comment);
    void ShowSelectedColor();
    void UpdatePaletteScroll();
    void UpdateMoveColor();
    // Redraws every control from the collection (after it was changed from outside).
    void Refresh();

    void mnAddCollectionClick();
    void mnEditCollectionClick();
    void mnDeleteCollectionClick();
    void mnOpenCollectionClick();
    // True when the collection was saved.
    bool mnSaveCollectionClick();
    void pbPaletteMouseDown(int index);
    void pbPaletteDblClick();
    void sbPaletteChange(int position);
    void udMoveColorClick(int position);

    // Start-up: loads the collection named in the configuration.
    void LoadConfiguredCollection();
    // Shutdown: saves under the current name or asks, then stores the name in the configuration.
    void CloseCollection();

  private:
    // The colour dialog; false when cancelled.
    bool RunColorDialog(const char* caption, uint8_t& red, uint8_t& green, uint8_t& blue,
                        std::string& comment);
    void ScrollTo(int position);
    void ShowFileHint();

    TWorkspace& workspace_;
    std::string collectionFolder_;
    TCollectionPanel& panel_;
    QPointer<TColorStrip> strip_;
    TColorCollection collection_;
};
