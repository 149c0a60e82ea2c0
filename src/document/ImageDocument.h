#pragma once
#include "base/Rect.h"
#include "image/DIBImage.h"
#include "image/ImageMetadata.h"
#include "regions/RefRegionList.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// The size of the undo history: a number of an image's pixel blocks the user chose, or
// kAutomaticHistory, a share of the machine's memory (AutomaticHistoryBudget), the default.
constexpr int kAutomaticHistory = -1;
constexpr int kDefaultHistoryBlocks = kAutomaticHistory;

// The automatic history budget in bytes: the larger of two pixel blocks of `largestBlock` bytes
// and a tenth of `physicalMemory`, that tenth at most 4 GiB. An unknown memory size (0) leaves
// the two blocks.
int64_t AutomaticHistoryBudget(int64_t largestBlock, int64_t physicalMemory);
// The machine's physical memory in bytes; 0 when it cannot be told.
int64_t PhysicalMemoryBytes();

// A copy of an image: header, colour table, pixels, white and black points and the Corrected
// flag. Null when memory is short.
std::unique_ptr<TDIBImage> CopyImage(const TDIBImage& image);

// One open image: the pixels (shared, so a job that spans event-loop turns can keep them by
// taking a snapshot), the regions, areas and cut rectangle drawn on it, its file name, whether
// it is saved, its window number and its undo history.
//
// The pixels of an image that a snapshot or the history holds are never written again: an
// in-place change works on a private copy (see TChange), so a snapshot keeps the exact pixels
// it was taken with.
class TImageDocument {
  public:
    TImageDocument(std::unique_ptr<TDIBImage> image, std::string fileName);
    TImageDocument(const TImageDocument&) = delete;
    TImageDocument& operator=(const TImageDocument&) = delete;

    const TDIBImage& Image() const { return *image_; }
    // The image for changes that need no history (white and black points, reading tools).
    TDIBImage& Image() { return *image_; }
    // The current pixels, kept alive for as long as the caller holds them.
    std::shared_ptr<const TDIBImage> Snapshot() const { return image_; }

    std::string FileName;
    int WindowNumber = 0;
    // The source file's EXIF, XMP and IPTC, which every save carries on.
    TImageMetadata Metadata;

    // The colour profile of the pixels (ICC bytes; empty for sRGB). It belongs to each state of
    // the document: Undo and Redo bring back the profile of the pixels they bring back.
    const std::vector<uint8_t>& ColorProfile() const { return profile_; }
    // The profile of the pixels as they are (when opened, or assigned to a picture without
    // one), without a step in the history.
    void SetColorProfile(std::vector<uint8_t> profile);
    // The document a result in a new window was made from (before and after compare with it).
    std::weak_ptr<TImageDocument> Source;
    TRect CutRect{};
    TRefRegionList Regions;
    TRefRegionList Areas;

    // False while the document differs from what was last saved or opened.
    bool Saved() const { return saved_; }
    // The document was written to fileName (or is taken as it stands): it becomes the saved state.
    void MarkSaved(const std::string& fileName);
    void MarkSaved() { MarkSaved(FileName); }
    // The document counts as changed without a step in the history.
    void MarkChanged();

    // An in-place change of the image, recorded as the step `name` ("Rotate 90°"). While it
    // lives, Image() is a private copy (the previous pixels stay in the history); Commit() makes
    // the change a step, and a change that is not committed gives the previous image back.
    class TChange {
      public:
        TChange(TChange&& other) noexcept;
        TChange& operator=(TChange&&) = delete;
        ~TChange();
        // False when there was no memory for the copy; the image is then unchanged and the
        // command should not go on.
        explicit operator bool() const { return document_ != nullptr; }
        TDIBImage& Image() { return document_->Image(); }
        // The profile the changed pixels are in (a conversion changes it).
        void SetColorProfile(std::vector<uint8_t> profile);
        void Commit();

      private:
        friend class TImageDocument;
        TChange(TImageDocument* document, std::shared_ptr<TDIBImage> previous, bool kept,
                std::string name);
        TImageDocument* document_;
        std::string name_;
        std::shared_ptr<TDIBImage> previous_;
        std::vector<uint8_t> previousProfile_;
        bool kept_;
    };
    TChange BeginChange(const std::string& name);

    // The document takes a new image and name (a geometry result put in place of the old one);
    // the regions, areas and cut rectangle go, and the step `name` can bring the old image back.
    void Replace(std::unique_ptr<TDIBImage> image, const std::string& fileName,
                 const std::string& name);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The step an Undo or Redo would take back or do again; empty when there is none.
    std::string UndoName() const { return undo_.empty() ? std::string() : undo_.back().Name; }
    std::string RedoName() const { return redo_.empty() ? std::string() : redo_.back().Name; }
    void Undo();
    void Redo();
    // The picture as it was before the last change that Undo would take back; null without one.
    std::shared_ptr<const TDIBImage> BeforeLastChange() const {
        return undo_.empty() ? nullptr : undo_.back().Image;
    }
    // The colour profile of that picture.
    const std::vector<uint8_t>& BeforeLastChangeProfile() const {
        static const std::vector<uint8_t> none;
        return undo_.empty() ? none : undo_.back().Profile;
    }
    int UndoSteps() const { return int(undo_.size()); }
    int RedoSteps() const { return int(redo_.size()); }

    // The bytes the history may hold, counted in pixel blocks of the images it keeps; the oldest
    // steps go first. Negative (the default) means the user's setting (SetHistoryBlocks): a
    // number of the largest pixel block the document has held, so that a step that made the
    // image smaller can still be undone, or the automatic budget of that block.
    void SetHistoryBudget(int64_t bytes);
    // The budget as a number of the largest pixel block (0: no history) or kAutomaticHistory;
    // the user's setting.
    void SetHistoryBlocks(int blocks);
    int64_t HistoryBudget() const;
    int64_t HistoryBytes() const;

    // Called after every change of the image, its name or its saved state (the view repaints).
    std::function<void()> OnChanged;
    // Called the first time the budget drops an undo step of this document, with the number of
    // steps Undo still has; not again for this document.
    std::function<void(int kept)> OnStepsDropped;
    // Tells the view that the regions, areas or cut rectangle changed.
    void Refresh() { Changed(); }

  private:
    struct TStep {
        std::string Name;
        std::shared_ptr<TDIBImage> Image;
        std::string FileName;
        uint64_t State = 0; // which state of the document this image is
        std::vector<uint8_t> Profile;
    };
    void PushUndo(TStep step);
    void Trim();
    void Changed();
    // Swaps the current image and name with the step's; the step then holds the other state.
    void Exchange(TStep& step);

    std::shared_ptr<TDIBImage> image_;
    std::vector<uint8_t> profile_;
    bool saved_ = false;
    uint64_t state_ = 0;      // counts the states the document has been in
    uint64_t savedState_ = 0; // the state that was last saved
    uint64_t nextState_ = 1;
    int64_t budget_ = -1;
    int historyBlocks_ = kDefaultHistoryBlocks;
    int64_t largestBlock_ = 0;
    bool droppedStepsTold_ = false;
    std::deque<TStep> undo_; // oldest first
    std::deque<TStep> redo_; // the next Redo last
};
