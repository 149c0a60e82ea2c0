// A photo a user would recognise: a scene with a blue cast, a sheet of paper and a shadow. The
// reference white on the paper and the reference black on the shadow, corrected into a new
// window, make the paper neutral.
#include "AnalysisHost.h"
#include "TestImages.h"
#include "correction/CorrectionOperations.h"
#include "image/BmpFile.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 120 x 80 scene: a graded wall, a paper sheet, a dark shadow and a red object, all seen
// through a blue cast (red and green reduced, blue raised).
void BlueCastScene(TDIBImage& image) {
    testimg::Make(image, 120, 80);
    auto cast = [](int r, int g, int b) {
        return std::array<int, 3>{r * 78 / 100, g * 86 / 100, std::min(255, b * 100 / 100 + 18)};
    };
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            int r = 90 + x / 2, g = 85 + x / 2, b = 70 + x / 2;                  // warm wall
            if (x >= 10 && x < 50 && y >= 10 && y < 40) r = g = b = 228;         // paper
            if (x >= 70 && x < 110 && y >= 50 && y < 75) r = g = b = 22;         // shadow
            if (x >= 70 && x < 90 && y >= 10 && y < 30) r = 190, g = 40, b = 30; // red cup
            // A little texture so the measurements see real pixels.
            const int n = ((x * 7 + y * 13) % 5) - 2;
            const auto c = cast(std::clamp(r + n, 0, 255), std::clamp(g + n, 0, 255),
                                std::clamp(b + n, 0, 255));
            testimg::Set(image, x, y, c[0], c[1], c[2]);
        }
    ComputeWhiteBlackPoints(image);
}

} // namespace

TEST(GoldenCorrection, PaperBecomesNeutralInANewWindow) {
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    config.WhiteLevel = config.BlackLevel = 3; // mean of the regions
    TestHost host;
    ScriptedDialogs dialogs;
    TCorrectionOperations ops(config, host);
    TDIBImage photo;
    BlueCastScene(photo);
    const TPixelColor paperBefore = testimg::Get(photo, 30, 25);
    ASSERT_GT(paperBefore.Blue - paperBefore.Red, 40); // the cast is plain to see
    host.active = &photo;
    host.references = {
        &photo, {{akRefWhite, {10, 10, 50, 40}, 0}, {akRefBlack, {70, 50, 110, 75}, 0}}, {}};
    ops.StartProcessing();
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    TDIBImage& result = *host.opened[0];
    EXPECT_EQ(testimg::Get(photo, 30, 25), paperBefore); // the source is untouched
    for (TRect r : {TRect{12, 12, 48, 38}}) {
        for (int y = r.Top; y < r.Bottom; y += 3)
            for (int x = r.Left; x < r.Right; x += 3) {
                const TPixelColor p = testimg::Get(result, x, y);
                const int hi = MaxOfThree(p.Blue, p.Green, p.Red);
                const int lo = RankOfThree(p.Blue, p.Green, p.Red, 1);
                ASSERT_LE(hi - lo, 1) << x << "," << y;
                EXPECT_GE(hi, 250); // and white
            }
    }
    const TPixelColor shadow = testimg::Get(result, 90, 60);
    EXPECT_LE(MaxOfThree(shadow.Blue, shadow.Green, shadow.Red), 6);
    // The red cup stays red, the cast gone: red well above blue.
    const TPixelColor cup = testimg::Get(result, 80, 20);
    EXPECT_GT(cup.Red, 2 * cup.Blue);
    EXPECT_TRUE(result.Corrected);
    if (const char* shots = std::getenv("TINTWISE_SHOTS")) {
        SaveBitmap(std::string(shots) + "/golden-before.bmp", photo);
        SaveBitmap(std::string(shots) + "/golden-after.bmp", result);
    }
}
