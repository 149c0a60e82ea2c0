/*
 * Holds one image with its undo and redo lists and keeps their memory within a budget. BeginChange
 * hands out a TChange over a copy of the pixels; Commit makes the old pixels an undo step if the
 * budget has room for them, and destroying the change without Commit puts them back. Undo and Redo
 * take a step from one list, swap it with the current state in Exchange and push it on the other.
 * State numbers tell whether the current pixels are the saved ones.
 */
#include "document/ImageDocument.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {
// The state counter starts near 0 and does not reach this value in practice, so a document not yet
// marked saved matches no state in Exchange.
constexpr uint64_t kNeverSaved = std::numeric_limits<uint64_t>::max();
} // namespace

// With 16 GiB of memory and a 100 MiB block the tenth, 1.6 GiB, wins; with 64 GiB it is capped at
// 4 GiB. A 3 GiB block still gets 6 GiB, since the cap limits only the memory share.
int64_t AutomaticHistoryBudget(int64_t largestBlock, int64_t physicalMemory) {
    constexpr int64_t kMemoryShareCap = int64_t(4) << 30;
    return std::max(2 * largestBlock,
                    std::min(std::max<int64_t>(physicalMemory, 0) / 10, kMemoryShareCap));
}

int64_t PhysicalMemoryBytes() {
    // Asked once and kept for the program's life; sysconf returns -1 when it cannot tell, which
    // becomes 0 here.
    static const int64_t bytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
        return pages > 0 && size > 0 ? int64_t(pages) * size : int64_t(0);
    }();
    return bytes;
}

std::unique_ptr<TDIBImage> CopyImage(const TDIBImage& image) {
    auto copy = std::unique_ptr<TDIBImage>(new (std::nothrow) TDIBImage);
    // An image without a header also gives null, which BeginChange treats like a lack of memory.
    if (!copy || !image.Header || !copy->AllocateLike(image)) return nullptr;
    std::memcpy(copy->Bits, image.Bits, size_t(image.ImageSize()));
    copy->Corrected = image.Corrected;
    copy->WhitePoint = image.WhitePoint;
    copy->BlackPoint = image.BlackPoint;
    return copy;
}

TImageDocument::TImageDocument(std::unique_ptr<TDIBImage> image, std::string fileName)
    : FileName(std::move(fileName)), image_(std::move(image)), savedState_(kNeverSaved),
      largestBlock_(image_->ImageSize()) {}

void TImageDocument::MarkSaved(const std::string& fileName) {
    FileName = fileName;
    savedState_ = state_;
    saved_ = true;
    Changed();
}

// The fresh state number differs from the saved one, so an Undo and Redo that come back to these
// pixels still show them as unsaved.
void TImageDocument::MarkChanged() {
    state_ = nextState_++;
    saved_ = false;
    Changed();
}

void TImageDocument::Changed() {
    if (OnChanged) OnChanged();
}

TImageDocument::TChange TImageDocument::BeginChange(const std::string& name) {
    std::shared_ptr<TDIBImage> previous = image_;
    const bool kept = previous->ImageSize() <= HistoryBudget();
    // Pixels that the history or a job's snapshot holds are never written: the change works on
    // a copy. Nobody else holding them and no room in the history, they are changed as they are.
    if (kept || previous.use_count() > 1) {
        std::unique_ptr<TDIBImage> copy = CopyImage(*previous);
        // Without a document the change tests false, and its Commit and destructor do nothing.
        if (!copy) return TChange(nullptr, nullptr, false, {});
        image_ = std::move(copy);
    }
    return TChange(this, std::move(previous), kept, name);
}

TImageDocument::TChange::TChange(TImageDocument* document, std::shared_ptr<TDIBImage> previous,
                                 bool kept, std::string name)
    : document_(document), name_(std::move(name)), previous_(std::move(previous)), kept_(kept) {
    if (document_) previousProfile_ = document_->profile_;
}

void TImageDocument::SetColorProfile(std::vector<uint8_t> profile) {
    profile_ = std::move(profile);
    Changed();
}

void TImageDocument::TChange::SetColorProfile(std::vector<uint8_t> profile) {
    // No notice is sent here: Commit calls Changed once for the pixels and the profile together.
    if (document_) document_->profile_ = std::move(profile);
}

// The moved-from change loses its document, so only the new one can commit or roll back.
TImageDocument::TChange::TChange(TChange&& other) noexcept
    : document_(other.document_), name_(std::move(other.name_)),
      previous_(std::move(other.previous_)), previousProfile_(std::move(other.previousProfile_)),
      kept_(other.kept_) {
    other.document_ = nullptr;
}

// Commit clears document_, so after it nothing is rolled back here. The document is held by a
// plain pointer and must outlive the change.
TImageDocument::TChange::~TChange() {
    // A change that did not finish gives the previous pixels back (when they were not changed
    // themselves).
    if (document_ && previous_ && document_->image_ != previous_) document_->image_ = previous_;
    if (document_) document_->profile_ = std::move(previousProfile_);
}

void TImageDocument::TChange::Commit() {
    if (!document_) return;
    TImageDocument& d = *document_;
    d.redo_.clear();
    // The step takes the old state number, so it is built before state_ moves on; an Undo can then
    // recognise the saved state.
    if (kept_ && previous_ != d.image_)
        d.PushUndo(
            {name_, std::move(previous_), d.FileName, d.state_, std::move(previousProfile_)});
    previous_.reset();
    d.state_ = d.nextState_++;
    d.saved_ = false;
    document_ = nullptr;
    d.Trim();
    d.Changed();
}

void TImageDocument::Replace(std::unique_ptr<TDIBImage> image, const std::string& fileName,
                             const std::string& name) {
    TStep step{name, std::move(image_), FileName, state_, profile_};
    image_ = std::move(image);
    // Raised before the budget is asked below: a larger new image enlarges a budget counted in
    // blocks, and a smaller one does not shrink it, so the old image can still fit.
    largestBlock_ = std::max(largestBlock_, image_->ImageSize());
    FileName = fileName;
    Regions.Clear();
    Areas.Clear();
    CutRect = {};
    redo_.clear();
    if (step.Image->ImageSize() <= HistoryBudget()) PushUndo(std::move(step));
    state_ = nextState_++;
    saved_ = false;
    Trim();
    Changed();
}

void TImageDocument::PushUndo(TStep step) {
    undo_.push_back(std::move(step));
}

void TImageDocument::Exchange(TStep& step) {
    const bool sameSize =
        step.Image->Width() == image_->Width() && step.Image->Height() == image_->Height();
    std::swap(step.Image, image_);
    std::swap(step.FileName, FileName);
    std::swap(step.State, state_);
    std::swap(step.Profile, profile_);
    // Regions drawn on an image of another size would lie off the picture.
    if (!sameSize) {
        Regions.Clear();
        Areas.Clear();
        CutRect = {};
    }
    // If state 5 was saved and a change made it 6, Undo swaps 5 back in and the document counts as
    // saved again.
    saved_ = state_ == savedState_;
}

void TImageDocument::Undo() {
    if (undo_.empty()) return;
    TStep step = std::move(undo_.back());
    undo_.pop_back();
    Exchange(step);
    redo_.push_back(std::move(step));
    Changed();
}

void TImageDocument::Redo() {
    if (redo_.empty()) return;
    TStep step = std::move(redo_.back());
    redo_.pop_back();
    Exchange(step);
    undo_.push_back(std::move(step));
    Changed();
}

void TImageDocument::SetHistoryBudget(int64_t bytes) {
    budget_ = bytes;
    Trim();
}

void TImageDocument::SetHistoryBlocks(int blocks) {
    historyBlocks_ = blocks == kAutomaticHistory ? blocks : std::max(blocks, 0);
    Trim();
}

int64_t TImageDocument::HistoryBudget() const {
    // A byte budget set directly, 0 included, overrides the user's setting.
    if (budget_ >= 0) return budget_;
    if (historyBlocks_ == kAutomaticHistory)
        return AutomaticHistoryBudget(largestBlock_, PhysicalMemoryBytes());
    return historyBlocks_ * largestBlock_;
}

int64_t TImageDocument::HistoryBytes() const {
    int64_t bytes = 0;
    for (const TStep& s : undo_)
        bytes += s.Image->ImageSize();
    for (const TStep& s : redo_)
        bytes += s.Image->ImageSize();
    return bytes;
}

void TImageDocument::Trim() {
    // The oldest step goes first: the front of the undo list, then the redo step furthest away.
    const int64_t budget = HistoryBudget();
    // Set for undo steps only: losing redo steps is not reported.
    bool dropped = false;
    // Steps that fill the budget exactly stay: with 20 MB allowed, three steps of 10 MB lose one
    // and keep two.
    while (HistoryBytes() > budget) {
        if (!undo_.empty()) {
            undo_.pop_front();
            dropped = true;
        } else if (!redo_.empty()) {
            redo_.pop_front();
        } else {
            break;
        }
    }
    // Steps lost to a budget the user left on or set above nothing: said once, as it happens.
    if (dropped && budget > 0 && !droppedStepsTold_ && OnStepsDropped) {
        droppedStepsTold_ = true;
        OnStepsDropped(UndoSteps());
    }
}
