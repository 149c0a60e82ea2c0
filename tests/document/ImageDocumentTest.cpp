/*
 * Tests a picture document's undo history, saved state and snapshots, then the nesting of a
 * workspace's busy scopes. Pixel states are copied into byte vectors around a step and compared,
 * so the content counts and not which block holds it. InvertStep makes a step through BeginChange,
 * Image and Commit; Replace covers steps that also change size and name. The history budget is
 * counted in bytes, so with 48-byte pictures the steps that fit can be worked out by hand.
 */
#include "document/ImageDocument.h"
#include "document/Workspace.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The two pointers select the vector's range constructor, so the result is a copy that later
// changes in place cannot alter.
std::vector<uint8_t> Bytes(const TDIBImage& image) {
    return {image.Bits, image.Bits + image.ImageSize()};
}

// Inverting twice gives the first pixels again, which the budget test relies on, and no byte
// equals its own complement, so a step cannot leave the picture unchanged.
void Invert(TDIBImage& image) {
    for (int64_t i = 0; i < image.ImageSize(); ++i)
        image.Bits[i] = uint8_t(~image.Bits[i]);
}

// Changes the document's pixels in place as a named step.
void InvertStep(TImageDocument& d, const char* name = "Invert") {
    TImageDocument::TChange change = d.BeginChange(name);
    ASSERT_TRUE(change);
    Invert(change.Image());
    // Without Commit the pixels would go back to their old values when the change leaves its
    // scope.
    change.Commit();
}

} // namespace

TEST(ImageDocument, UndoGivesThePixelsBackAndRedoTheResult) {
    TImageDocument d(MakeImage(5, 3, 1), "a.bmp");
    const std::vector<uint8_t> before = Bytes(d.Image());
    InvertStep(d, "Correct image");
    const std::vector<uint8_t> after = Bytes(d.Image());
    ASSERT_NE(before, after);
    EXPECT_EQ(d.UndoName(), "Correct image");

    d.Undo();
    EXPECT_EQ(Bytes(d.Image()), before);
    EXPECT_FALSE(d.CanUndo());
    EXPECT_EQ(d.RedoName(), "Correct image");
    d.Redo();
    EXPECT_EQ(Bytes(d.Image()), after);

    // A new change empties Redo.
    d.Undo();
    InvertStep(d, "Second");
    EXPECT_FALSE(d.CanRedo());
    EXPECT_EQ(d.UndoSteps(), 1);
}

TEST(ImageDocument, ReplaceIsUndoneWithTheOldNameAndSize) {
    TImageDocument d(MakeImage(5, 3, 1), "a.bmp");
    const std::vector<uint8_t> before = Bytes(d.Image());
    d.Areas.Add(std::make_unique<TRefRegion>());
    d.SetHistoryBudget(1 << 20);
    d.Replace(MakeImage(3, 5, 9), "New 1", "Rotate 90°");
    EXPECT_EQ(d.FileName, "New 1");
    EXPECT_TRUE(d.Areas.Empty());
    d.Undo();
    EXPECT_EQ(d.FileName, "a.bmp");
    EXPECT_EQ(d.Image().Width(), 5);
    EXPECT_EQ(Bytes(d.Image()), before);
    d.Redo();
    EXPECT_EQ(d.FileName, "New 1");
    EXPECT_EQ(d.Image().Width(), 3);
}

TEST(ImageDocument, TheBudgetDropsTheOldestStepFirst) {
    // 4x4 pixels: 48 bytes a block.
    TImageDocument d(MakeImage(4, 4, 1), "a.bmp");
    const std::vector<uint8_t> first = Bytes(d.Image());
    // Two blocks of 48 bytes make 96. A third step would need 144, so it pushes out the oldest.
    d.SetHistoryBlocks(2);
    EXPECT_EQ(d.HistoryBudget(), 96); // twice the pixel block
    std::vector<int> told;
    d.OnStepsDropped = [&told](int kept) { told.push_back(kept); };
    InvertStep(d, "One");
    const std::vector<uint8_t> second = Bytes(d.Image());
    InvertStep(d, "Two");
    EXPECT_TRUE(told.empty());
    InvertStep(d, "Three");
    EXPECT_EQ(d.UndoSteps(), 2);
    EXPECT_EQ(told, std::vector<int>{2}) << "the first drop is told, with what is kept";
    // The contents alternate: first, second, first, second. Two undos from the last lead to the
    // state after "One", which is second; only the dropped step led back to first.
    d.Undo();
    d.Undo();
    EXPECT_FALSE(d.CanUndo());
    EXPECT_EQ(Bytes(d.Image()), second) << "the step back to the first state went first";
    EXPECT_NE(Bytes(d.Image()), first);

    // A budget below one block keeps no history; the change still happens.
    d.SetHistoryBudget(47);
    EXPECT_EQ(d.HistoryBytes(), 0);
    InvertStep(d);
    EXPECT_FALSE(d.CanUndo());
    EXPECT_EQ(Bytes(d.Image()), first);
    d.SetHistoryBudget(1000);
    InvertStep(d);
    InvertStep(d);
    EXPECT_EQ(d.UndoSteps(), 2);
    // The two steps held fill 96 bytes exactly. The next one drops a step again, but the callback
    // has already been called once and must stay quiet.
    d.SetHistoryBudget(96);
    InvertStep(d);
    EXPECT_EQ(told, std::vector<int>{2}) << "a drop is told only the first time";
}

TEST(ImageDocument, TheAutomaticBudgetIsATenthOfTheMemoryButAtLeastTwoPictures) {
    constexpr int64_t MB = int64_t(1) << 20, GB = int64_t(1) << 30;
    struct Case {
        int64_t block, memory, budget;
    };
    // A tenth of 16 GB, about 1.6 GB, is well over two 72 MB blocks and is taken. A tenth of 1 GB
    // is about 102 MB, so the minimum of 144 MB wins. A tenth of 64 GB is 6.4 GB and is cut to 4
    // GB. The minimum outranks that cap: two 3 GB blocks give 6 GB.
    for (Case c : {Case{72 * MB, 16 * GB, 16 * GB / 10}, // a 24 MP photo on a usual machine
                   Case{72 * MB, GB, 144 * MB},          // two pictures where memory is short
                   Case{72 * MB, 64 * GB, 4 * GB},       // the memory share is capped
                   Case{3 * GB, 64 * GB, 6 * GB},        // but two pictures are always kept
                   Case{100, 0, 200}})                   // memory unknown
        EXPECT_EQ(AutomaticHistoryBudget(c.block, c.memory), c.budget)
            << c.block << " " << c.memory;
    EXPECT_GT(PhysicalMemoryBytes(), 0);

    // A document's default budget; a number the user set still counts copies.
    TImageDocument d(MakeImage(4, 4, 1), "a.bmp");
    EXPECT_EQ(d.HistoryBudget(), AutomaticHistoryBudget(48, PhysicalMemoryBytes()));
    d.SetHistoryBlocks(3);
    EXPECT_EQ(d.HistoryBudget(), 144);
    d.SetHistoryBlocks(kAutomaticHistory);
    EXPECT_EQ(d.HistoryBudget(), AutomaticHistoryBudget(48, PhysicalMemoryBytes()));
}

TEST(ImageDocument, SavedFollowsUndoAndRedo) {
    TImageDocument d(MakeImage(4, 2, 1), "a.bmp");
    EXPECT_FALSE(d.Saved()) << "a new document was never saved";
    d.MarkSaved();
    InvertStep(d);
    EXPECT_FALSE(d.Saved());
    d.Undo();
    EXPECT_TRUE(d.Saved()) << "back at the state that was saved";
    d.Redo();
    d.MarkSaved("b.bmp");
    EXPECT_EQ(d.FileName, "b.bmp");
    // The second save moved the saved mark to the state after the step, so the state before it,
    // though saved earlier, no longer counts.
    d.Undo();
    EXPECT_FALSE(d.Saved()) << "undo after a save is a change again";
    d.Redo();
    EXPECT_TRUE(d.Saved());
    d.MarkChanged();
    EXPECT_FALSE(d.Saved());
}

TEST(ImageDocument, ASnapshotKeepsItsPixelsThroughChangesAndReplacement) {
    // Even with no history the pixels a snapshot holds are never written again.
    for (int64_t budget : {int64_t(-1), int64_t(0)}) {
        SCOPED_TRACE(budget);
        TImageDocument d(MakeImage(6, 4, 3), "a.bmp");
        d.SetHistoryBudget(budget);
        const std::vector<uint8_t> before = Bytes(d.Image());
        std::shared_ptr<const TDIBImage> snapshot = d.Snapshot();
        InvertStep(d);
        EXPECT_EQ(Bytes(*snapshot), before);
        d.Replace(MakeImage(2, 2, 0), "New 1", "Resize");
        EXPECT_EQ(Bytes(*snapshot), before);
        EXPECT_EQ(snapshot->Width(), 6);
    }
}

TEST(ImageDocument, AChangeNotCommittedGivesThePreviousPixelsBack) {
    TImageDocument d(MakeImage(5, 5, 2), "a.bmp");
    d.MarkSaved();
    const std::vector<uint8_t> before = Bytes(d.Image());
    int changed = 0;
    d.OnChanged = [&] { ++changed; };
    {
        // The pixels are inverted in place before the change ends without Commit. Its end has to
        // bring the old ones back and leave no undo step, no OnChanged call and no loss of the
        // saved state.
        TImageDocument::TChange change = d.BeginChange("Cancelled");
        Invert(change.Image());
    }
    EXPECT_EQ(Bytes(d.Image()), before);
    EXPECT_TRUE(d.Saved());
    EXPECT_FALSE(d.CanUndo());
    EXPECT_EQ(changed, 0);
}

namespace {
// A minimal workspace whose BusyChanged writes down each value it is told. Configuration must
// return a reference and has no object to give, so it aborts if called.
class CountingWorkspace : public TWorkspace {
  public:
    std::vector<bool> changes;
    std::shared_ptr<TImageDocument> ActiveDocument() override { return nullptr; }
    std::vector<std::shared_ptr<TImageDocument>> Documents() override { return {}; }
    std::shared_ptr<TImageDocument> OpenNewDocument(std::unique_ptr<TDIBImage>) override {
        return nullptr;
    }
    std::string NextNewImageName() override { return "New 1"; }
    TProgramConfiguration& Configuration() override { std::abort(); }
    QWidget* DialogParent() override { return nullptr; }
    void ShowHelp(int) override {}
    int CurrentTool() override { return 0; }
    void SelectTool(int) override {}

  protected:
    void BusyChanged(bool busy) override { changes.push_back(busy); }
};
} // namespace

TEST(Workspace, BusyScopesNestAndTheOutermostOneEndsTheBusyState) {
    CountingWorkspace w;
    {
        // The scopes end in reverse order, and the end of inner must not end the busy state that
        // outer still holds. The list therefore has one true and one false, not two of each.
        TWorkspace::TBusyScope outer = w.Busy();
        {
            TWorkspace::TBusyScope inner = w.Busy();
            EXPECT_TRUE(w.IsBusy());
        }
        EXPECT_TRUE(w.IsBusy());
    }
    EXPECT_FALSE(w.IsBusy());
    EXPECT_EQ(w.changes, (std::vector<bool>{true, false}));
}
