/*
 * Runs a TCorrectionOperations object against a test host, scripted dialogs and a recording
 * progress object, then reads from those what the run did. Each test builds a fresh Operations,
 * adjusts its settings, picture or references, and starts, repeats or directly runs an operation.
 * The outcome shows as an entry in host.opened for a new window, a count in changedInPlace for a
 * change of the source, a pass caption or a message. The params of a correction stay in
 * ops.Remembered, which links a start to a later repeat.
 */
#include "correction/CorrectionOperations.h"
#include "AnalysisHost.h"
#include "TestImages.h"
#include "base/ToolKind.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Right and Bottom are exclusive, so {0, 0, 15, 10} paints 150 pixels. The picture's white and
// black points are not updated here; a test that relies on them must compute or set them
// afterwards.
void Fill(TDIBImage& image, TRect r, int red, int green, int blue) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            testimg::Set(image, x, y, red, green, blue);
}

// config and host stand before ops because ops is built from them, and the tests go on changing
// both afterwards and expect the next run to see it. host keeps pointers to image, so an
// Operations must not be copied or moved.
struct Operations {
    TProgramConfiguration config;
    TestHost host;
    ScriptedDialogs dialogs;
    TestProgress progress;
    TCorrectionOperations ops{config, host};
    TDIBImage image;

    Operations() {
        SetDefaultConfiguration(config);
        testimg::Noise(image, 30, 20, 7);
        ComputeWhiteBlackPoints(image);
        // The active window and the references name the same picture; a test that switches to
        // another window has to set both.
        host.active = &image;
        host.references.Image = &image;
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> v;
        for (const auto& p : progress.passes)
            v.push_back(p.caption);
        return v;
    }
};

} // namespace

TEST(CorrectionOperations, StartWithoutAnImageWindowDoesNothing) {
    Operations o;
    o.host.active = nullptr;
    o.ops.StartProcessing();
    EXPECT_TRUE(o.host.opened.empty());
    EXPECT_FALSE(o.host.referencesRead);
    EXPECT_TRUE(o.progress.passes.empty());
    // back() needs at least one entry, so even a start without a window has to report a busy
    // change, and the last one must be off.
    EXPECT_FALSE(o.host.busyChanges.back());
}

TEST(CorrectionOperations, StartWithTheCutToolCutsInstead) {
    Operations o;
    o.host.tool = tkCutFragment;
    o.ops.StartProcessing();
    EXPECT_EQ(o.host.cuts, 1);
    EXPECT_TRUE(o.progress.passes.empty());
}

TEST(CorrectionOperations, CorrectImageSearchesOnlyAnUncorrectedImage) {
    Operations o;
    // A dull image: the automatic search finds ends well inside 0..255.
    Fill(o.image, {0, 0, 30, 20}, 120, 110, 100);
    // The two blocks take a quarter of the picture each, 150 of 600 pixels, and give it a brighter
    // and a darker part around the middle tone.
    Fill(o.image, {0, 0, 15, 10}, 200, 190, 170);
    Fill(o.image, {15, 10, 30, 20}, 40, 40, 50);
    // The constructor measured the noise, so the points are taken again; the checks of the new
    // window's points below start from them.
    ComputeWhiteBlackPoints(o.image);
    o.config.Gamma = 1.5f;
    o.ops.StartProcessing();
    ASSERT_EQ(o.host.opened.size(), 1u);
    TDIBImage& first = *o.host.opened[0];
    EXPECT_TRUE(first.Corrected);
    EXPECT_EQ(o.host.gammaApplied, 1);
    // Gamma has its own factor table in the params, so a table set other than the identity comes
    // from the search and not from gamma 1.5.
    EXPECT_NE(o.ops.Remembered.ImageCorrection->TableSets[0], IdentityTableSet());
    EXPECT_EQ(o.Captions(), std::vector<std::string>{"Correcting image"});
    EXPECT_TRUE(o.progress.passes[0].cancellable);
    // The new window's points are the source points through the level tables.
    const TTableSet& lt = o.ops.Remembered.ImageCorrection->LevelTables;
    EXPECT_EQ(first.WhitePoint.Red, lt.Red[o.image.WhitePoint.Red]);
    EXPECT_EQ(first.BlackPoint.Blue, lt.Blue[o.image.BlackPoint.Blue]);

    // A second "Correct image" on the result does not search again: with no region there is
    // nothing to correct, which is said instead of opening a copy of the same pixels.
    o.config.Gamma = 1.0f;
    o.host.active = &first;
    o.host.references.Image = &first;
    // A copy and not a reference, because the next run could replace the remembered params and the
    // comparison would then prove nothing.
    const TCorrectionParams before = *o.ops.Remembered.ImageCorrection;
    o.ops.StartProcessing();
    EXPECT_EQ(o.host.opened.size(), 1u);
    ASSERT_EQ(o.dialogs.messages.size(), 1u);
    EXPECT_EQ(o.dialogs.messages[0].kind, "Information");
    // rfind with position 0 can match at the very start only, so this tests the beginning of the
    // message and leaves its advice free to change.
    EXPECT_EQ(o.dialogs.messages[0].text.rfind("There is nothing to correct", 0), 0u);
    EXPECT_EQ(o.ops.Remembered.ImageCorrection->TableSets, before.TableSets); // Repeat unchanged
}

// Start with Auto off and nothing drawn says what would give it something to do, opens nothing
// and changes nothing in place; a gamma or a region is something to do.
TEST(CorrectionOperations, NothingToCorrectIsSaidAndMakesNoWindow) {
    for (bool newWindow : {true, false}) {
        Operations o;
        o.config.AutoCorrection = 0;
        o.config.CreateNewWindow = newWindow;
        const std::vector<uint8_t> pixels = testimg::Pixels(o.image);
        o.ops.StartProcessing();
        EXPECT_TRUE(o.host.opened.empty());
        EXPECT_EQ(o.host.changedInPlace, 0);
        EXPECT_TRUE(o.progress.passes.empty());
        EXPECT_EQ(o.dialogs.OnlyMessage(),
                  "There is nothing to correct: no reference region is drawn and Auto is off.\n"
                  "Draw a reference region on the image (white, black, gray or a color region), "
                  "or switch Auto on, then press Start.");
        EXPECT_EQ(testimg::Pixels(o.image), pixels);
        // Params are not remembered when there was nothing to correct, so such a start leaves no
        // record for a later repeat.
        EXPECT_FALSE(o.ops.Remembered.ImageCorrection.has_value());
        EXPECT_FALSE(o.host.busyChanges.back());
    }
    // The two counter-cases each add a single thing to do while Auto stays off. CreateNewWindow
    // keeps its default, which opens a window.
    Operations gamma;
    gamma.config.AutoCorrection = 0;
    gamma.config.Gamma = 1.4f;
    gamma.ops.StartProcessing();
    EXPECT_EQ(gamma.host.opened.size(), 1u);
    EXPECT_TRUE(gamma.dialogs.messages.empty());
    Operations region;
    region.config.AutoCorrection = 0;
    region.host.references.Regions.push_back({akRefWhite, {0, 0, 5, 5}, 0});
    region.ops.StartProcessing();
    EXPECT_EQ(region.host.opened.size(), 1u);
}

TEST(CorrectionOperations, RepeatAppliesTheSameTablesWithoutTheNewWindowsRegions) {
    Operations o;
    o.config.WhiteLevel = 3;
    Fill(o.image, {0, 0, 10, 10}, 230, 220, 180);
    o.host.references.Regions.push_back({akRefWhite, {0, 0, 10, 10}, 0});
    o.ops.StartProcessing();
    ASSERT_EQ(o.host.opened.size(), 1u);
    const TCorrectionParams remembered = *o.ops.Remembered.ImageCorrection;

    TDIBImage other;
    testimg::Noise(other, 25, 15, 99);
    o.host.active = &other;
    // The second picture has a white region of its own. If the repeat analysed it, the tables
    // would come from these noise pixels and differ from the remembered ones.
    o.host.references = {&other, {{akRefWhite, {0, 0, 5, 5}, 0}}, {}};
    o.ops.RepeatProcessing();
    ASSERT_EQ(o.host.opened.size(), 2u);
    EXPECT_EQ(o.ops.Remembered.ImageCorrection->TableSets, remembered.TableSets);
    TDIBImage expected;
    expected.AllocateLike(other);
    ASSERT_TRUE(ApplyCorrection(other, expected, remembered, nullptr));
    EXPECT_EQ(testimg::Pixels(*o.host.opened[1]), testimg::Pixels(expected));
}

TEST(CorrectionOperations, LayerOperationsWithoutRegionsWarnBeforeAnythingElse) {
    for (int op : {ioCorrectLayer, ioReplaceColor, ioFillLayer, ioTransferLayer, ioFilter}) {
        Operations o;
        o.image.Corrected = true; // the layer search would run and could ask
        o.config.ImageOperation = uint8_t(op);
        o.ops.StartProcessing();
        EXPECT_EQ(o.dialogs.OnlyMessage(), kNoRegionMessage) << op;
        // The host must not have been asked for a background channel: the missing region is
        // reported before any question that the user would answer in vain.
        EXPECT_TRUE(o.host.backgroundChannels.empty());
        EXPECT_TRUE(o.host.opened.empty());
        EXPECT_TRUE(o.progress.passes.empty());
    }
}

TEST(CorrectionOperations, PaintOperationsInPlace) {
    // The reference color is pure blue, so its red is 0 and can be told from the layer's 200 and
    // the surroundings' 30. Replacing and filling put 0 on the layer and keep 30 outside.
    // Transferring keeps the layer's 200 and turns the rest to 255.
    struct Case {
        int op;
        const char* caption;
        int inside, outside; // red of a layer pixel and of another pixel afterwards
    } cases[] = {{ioReplaceColor, "Replacing color", 0, 30},
                 {ioFillLayer, "Filling layer", 0, 30},
                 {ioTransferLayer, "Transferring layer", 200, 255}};
    for (const Case& c : cases) {
        Operations o;
        Fill(o.image, {0, 0, 30, 20}, 30, 200, 30);
        Fill(o.image, {0, 0, 10, 10}, 200, 100, 50);
        o.host.references.Regions.push_back({akColorRegion, {0, 0, 10, 10}, 0});
        o.config.RefColorR = 0, o.config.RefColorG = 0, o.config.RefColorB = 255;
        o.config.CreateNewWindow = 0;
        o.config.ImageOperation = uint8_t(c.op);
        o.ops.StartProcessing();
        EXPECT_EQ(o.host.changedInPlace, 1);
        EXPECT_EQ(o.Captions(), std::vector<std::string>{c.caption});
        EXPECT_FALSE(o.progress.passes[0].cancellable);
        EXPECT_EQ(testimg::Get(o.image, 5, 5).Red, c.inside);
        EXPECT_EQ(testimg::Get(o.image, 20, 15).Red, c.outside);
        // Painting does not count as a correction. The flag has to stay off, since the automatic
        // search runs only on an uncorrected picture.
        EXPECT_FALSE(o.image.Corrected);
        EXPECT_EQ(o.host.gammaApplied, 0);
    }
}

TEST(CorrectionOperations, FilterRunsItsPassesOnTheResult) {
    Operations o;
    // One color everywhere makes every pixel match the region, so the layer is the whole picture.
    Fill(o.image, {0, 0, 30, 20}, 200, 60, 60);
    o.host.references.Regions.push_back({akColorRegion, {0, 0, 2, 2}, 0});
    o.config.ImageOperation = ioFilter;
    o.config.FilterPasses = 3;
    o.ops.StartProcessing();
    EXPECT_EQ(o.Captions(), (std::vector<std::string>{"Analysing image", "Correcting image",
                                                      "Analysing image", "Correcting image",
                                                      "Analysing image", "Correcting image"}));
    ASSERT_EQ(o.host.opened.size(), 1u);
    // Rows of 30 layer pixels lose their bits three at a time and keep none: nothing grays.
    EXPECT_EQ(testimg::Pixels(*o.host.opened[0]), testimg::Pixels(o.image));
}

TEST(CorrectionOperations, CancelWithANewWindowOpensNothingAndInPlaceCannotCancel) {
    {
        Operations o;
        // The progress callback asks to stop at its third call, well before the 20 rows are done.
        o.progress.stopAt = 3;
        o.ops.StartProcessing();
        EXPECT_TRUE(o.host.opened.empty());
        ASSERT_TRUE(o.ops.Remembered.ImageCorrection); // remembered before the pixels
    }
    {
        Operations o;
        Fill(o.image, {0, 0, 30, 20}, 100, 100, 100);
        // Set by hand after the fill, since a uniform picture has no such spread to measure. They
        // give the run work although Auto is off and no region is drawn: a straight line from 50
        // to 0 and from 200 to 255 takes 100 to 50 * 255 / 150 = 85.
        o.image.WhitePoint = MakeColor(200, 200, 200);
        o.image.BlackPoint = MakeColor(50, 50, 50);
        o.config.CreateNewWindow = 0;
        o.config.WhiteSheet = o.config.BlackPaint = 0;
        o.config.AutoCorrection = 0;
        o.progress.stopAt = 3;
        o.ops.StartProcessing();
        ASSERT_EQ(o.progress.passes.size(), 1u);
        EXPECT_FALSE(o.progress.passes[0].cancellable);
        EXPECT_EQ(o.host.changedInPlace, 1);
        // Every row was corrected although the callback asked to stop.
        EXPECT_EQ(testimg::Get(o.image, 0, 0), testimg::Get(o.image, 29, 19));
        // Equal corners alone would also hold for an untouched picture; the changed value in the
        // last row shows that the correction got there.
        EXPECT_NE(testimg::Get(o.image, 29, 19).Red, 100);
        EXPECT_EQ(o.image.WhitePoint, MakeColor(255, 255, 255));
        EXPECT_EQ(o.image.BlackPoint, MakeColor(0, 0, 0));
    }
}

TEST(CorrectionOperations, TheFiltersFirstAnalysisCanBeCancelledInPlace) {
    Operations o;
    auto before = testimg::Pixels(o.image);
    o.host.references.Regions.push_back({akColorRegion, {0, 0, 3, 3}, 0});
    o.config.ImageOperation = ioFilter;
    o.config.CreateNewWindow = 0;
    o.progress.stopAt = 2;
    o.ops.StartProcessing();
    ASSERT_FALSE(o.progress.passes.empty());
    // The analysis only reads the picture, so stopping here leaves nothing half done, even in
    // place. A pass that writes into the source cannot be stopped.
    EXPECT_TRUE(o.progress.passes[0].cancellable);
    EXPECT_EQ(o.host.changedInPlace, 0);
    EXPECT_EQ(testimg::Pixels(o.image), before);
}

TEST(CorrectionOperations, GrayConversionGoesThroughTheCommonEnding) {
    Operations o;
    o.ops.GrayConversion = [](const TDIBImage& source, TDIBImage& target) {
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width() * 3; ++x)
                target.TopRow(y)[x] = 128;
        return true;
    };
    o.image.Corrected = true;
    EXPECT_TRUE(o.ops.RunOperation(ioConvertToGray));
    ASSERT_EQ(o.host.opened.size(), 1u);
    EXPECT_TRUE(o.host.opened[0]->Corrected);
    EXPECT_EQ(testimg::Get(*o.host.opened[0], 3, 3), MakeColor(128, 128, 128));
    // A number that RunOperation does not handle is answered with false.
    EXPECT_FALSE(o.ops.RunOperation(7));
}
