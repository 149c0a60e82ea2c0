// The pixel routines give the same bytes on one thread and on several (even and odd band splits).
#include "base/VectorLevel.h"
#include "correction/PixelRoutines.h"
#include "correction/TestImages.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace testimg;

namespace {

// Large enough that the rows are shared out; the odd width leaves row padding and a tail of
// pixels after every whole vector step.
constexpr int kWidth = 611, kHeight = 601;

// The whole pixel block, padding included.
std::vector<uint8_t> Block(const TDIBImage& image) {
    return {image.Bits, image.Bits + image.ImageSize()};
}

TTableSet Scrambled(uint32_t seed) {
    TTableSet set;
    uint32_t s = seed;
    for (auto* table : {&set.Blue, &set.Green, &set.Red})
        for (auto& v : *table) {
            s = s * 1664525u + 1013904223u;
            v = uint8_t(s >> 24);
        }
    return set;
}

// A mask with runs, holes and full bytes.
void Stripes(TBitMask& mask, int width, int height) {
    mask.Width = width, mask.Height = height;
    ASSERT_TRUE(AllocateMask(mask));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x / 5 + y / 3) % 3 != 0) mask.Rows[y][x >> 3] |= uint8_t(0x80 >> (x & 7));
}

// Runs a routine that writes target from source on 1, 2 and 7 threads, in place and into a
// second image, and expects every byte the same each time.
void ExpectSameOnEveryThreadCount(const std::string& what,
                                  const std::function<bool(TDIBImage&, TDIBImage&)>& routine) {
    TDIBImage source;
    Noise(source, kWidth, kHeight, 77);
    std::vector<uint8_t> first, firstInPlace;
    for (int threads : kThreadCounts) {
        TDIBImage target, inPlace;
        Make(target, kWidth, kHeight);
        Noise(inPlace, kWidth, kHeight, 77);
        ASSERT_TRUE(OnThreads(threads, [&] { return routine(source, target); })) << what;
        ASSERT_TRUE(OnThreads(threads, [&] { return routine(inPlace, inPlace); })) << what;
        if (first.empty()) {
            first = Block(target), firstInPlace = Block(inPlace);
            EXPECT_EQ(Pixels(inPlace), Pixels(target)) << what;
            continue;
        }
        EXPECT_TRUE(Block(target) == first) << what << " on " << threads << " threads";
        EXPECT_TRUE(Block(inPlace) == firstInPlace) << what << " in place on " << threads;
    }
}

} // namespace

TEST(ThreadedRoutines, ApplyCorrectionTonesMatchThePlainLoop) {
    // The one-set path may use vector look-ups: on every thread count and with every kernel the
    // CPU has, its bytes are those of one look-up per channel.
    TCorrectionParams params;
    params.TableSets = {Scrambled(1)};
    TDIBImage source, target;
    Noise(source, kWidth, kHeight, 5);
    Make(target, kWidth, kHeight);
    const std::pair<int, TVectorLevel> runs[] = {{1, TVectorLevel::Portable},
                                                 {1, TVectorLevel::Avx512Vbmi},
                                                 {2, TVectorLevel::Avx512Vbmi},
                                                 {7, TVectorLevel::Avx512Vbmi}};
    for (auto [threads, level] : runs) {
        SetVectorLevelLimit(level);
        ASSERT_TRUE(
            OnThreads(threads, [&] { return ApplyCorrection(source, target, params, nullptr); }));
        SetVectorLevelLimit(TVectorLevel::Avx512Vbmi);
        const TTableSet& t = params.TableSets[0];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* s = At(source, x, y);
                const uint8_t* d = At(target, x, y);
                ASSERT_TRUE(d[0] == t.Blue[s[0]] && d[1] == t.Green[s[1]] && d[2] == t.Red[s[2]])
                    << threads << " threads, level " << int(level) << ", pixel " << x << "," << y;
            }
    }
}

TEST(ThreadedRoutines, CorrectionLayersAndMarksAreTheSameOnAnyThreadCount) {
    TBitMask mask;
    Stripes(mask, kWidth, kHeight);

    TCorrectionParams tones;
    tones.TableSets = {Scrambled(1), Scrambled(2)};
    ExpectSameOnEveryThreadCount(
        "tones", [&](TDIBImage& s, TDIBImage& d) { return ApplyCorrection(s, d, tones, nullptr); });
    TCorrectionParams all = tones;
    all.GammaActive = true;
    BuildGammaFactorTable(all.GammaFactors, 1.4f);
    all.BackgroundActive = true;
    all.BackgroundChannel = 2;
    BuildGammaFractionTable(40, all.BackgroundFractions, 0.8f);
    all.LayerMode = true;
    all.Mask = mask;
    ExpectSameOnEveryThreadCount(
        "layer with background and gamma",
        [&](TDIBImage& s, TDIBImage& d) { return ApplyCorrection(s, d, all, nullptr); });
    TCorrectionParams mixed = all;
    mixed.Mix = TChannelMix{{{0.9f, 0.2f, -0.1f}, {0.05f, 0.9f, 0.05f}, {-0.2f, 0.1f, 1.1f}}};
    ExpectSameOnEveryThreadCount(
        "layer with background, channel mix and gamma",
        [&](TDIBImage& s, TDIBImage& d) { return ApplyCorrection(s, d, mixed, nullptr); });
    for (int mode : {2, 3, 4})
        ExpectSameOnEveryThreadCount(
            "paint mode " + std::to_string(mode), [&](TDIBImage& s, TDIBImage& d) {
                return PaintLayer(s, d, mask, nullptr, TPixelColor{10, 200, 90}, mode);
            });
    ExpectSameOnEveryThreadCount("desaturate", [&](TDIBImage& s, TDIBImage& d) {
        return DesaturateMasked(s, d, mask, nullptr);
    });

    // MarkLayer changes the mask: eight boxes (the bit tables) and forty (the grid), inside a
    // rectangle that cuts mask bytes at both ends.
    TDIBImage image;
    Noise(image, kWidth, kHeight, 9);
    for (size_t count : {8u, 40u}) {
        std::vector<TColorBox> boxes;
        for (size_t i = 0; i < count; ++i) {
            const uint16_t a = uint16_t(20 + 13 * i), m = uint16_t(7 * i % 200);
            boxes.push_back({a, uint16_t(a + 60), uint16_t(150 - 3 * i), uint16_t(260 - 2 * i), m,
                             uint16_t(m + 90)});
        }
        std::vector<std::vector<uint8_t>> results;
        for (int threads : kThreadCounts) {
            TBitMask marked = mask;
            ASSERT_TRUE(OnThreads(threads, [&] {
                return MarkLayer(image, boxes, marked, TWorkRect{3, 2, kWidth - 5, kHeight - 1},
                                 nullptr);
            }));
            std::vector<uint8_t> bits;
            for (int y = 0; y < kHeight; ++y)
                bits.insert(bits.end(), marked.Rows[y], marked.Rows[y] + marked.Stride());
            results.push_back(bits);
        }
        EXPECT_NE(results[0], std::vector<uint8_t>(results[0].size(), 0));
        EXPECT_TRUE(results[1] == results[0]) << count << " boxes on 2 threads";
        EXPECT_TRUE(results[2] == results[0]) << count << " boxes on 7 threads";
    }
}

TEST(ThreadedRoutines, HistogramsAndPointsAreTheSameOnAnyThreadCount) {
    TDIBImage image;
    Noise(image, kWidth, kHeight, 21);
    struct TCounts {
        THistogram Red, Green, Blue, DominantRed, DominantGreen, DominantBlue;
        TPixelColor White, Black;
        bool operator==(const TCounts&) const = default;
    };
    std::vector<TCounts> results;
    for (int threads : kThreadCounts) {
        TCounts c{};
        OnThreads(threads, [&] {
            ChannelHistograms(image, TWorkRect{5, 3, kWidth - 2, kHeight}, false, true, c.Red,
                              c.Green, c.Blue);
            ChannelHistograms(image, std::nullopt, true, true, c.DominantRed, c.DominantGreen,
                              c.DominantBlue);
            ComputeWhiteBlackPoints(image);
            return 0;
        });
        c.White = image.WhitePoint, c.Black = image.BlackPoint;
        results.push_back(c);
    }
    int64_t total = 0;
    for (int32_t n : results[0].Red)
        total += n;
    EXPECT_EQ(total, int64_t(kWidth - 7) * (kHeight - 3));
    EXPECT_TRUE(results[1] == results[0]) << "2 threads";
    EXPECT_TRUE(results[2] == results[0]) << "7 threads";
}
