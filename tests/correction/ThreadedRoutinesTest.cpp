// The pixel routines give the same bytes on one thread and on several (even and odd band splits).
#include "base/VectorLevel.h"
#include "correction/PixelRoutines.h"
#include "correction/TestImages.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
    // Pointers as a range, so the vector copies the bytes between them. At 611 pixels a row has
    // 1833 bytes plus 3 of padding, 1836 in all.
    return {image.Bits, image.Bits + image.ImageSize()};
}

// Tables without any order, so a look-up at a wrong level or in another channel's table shows up
// as a wrong byte. Different seeds give sets that can be told apart.
TTableSet Scrambled(uint32_t seed) {
    TTableSet set;
    uint32_t s = seed;
    for (auto* table : {&set.Blue, &set.Green, &set.Red})
        for (auto& v : *table) {
            // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on
            // every platform. The top byte is taken because the low bits of such a generator
            // repeat after short periods.
            s = s * 1664525u + 1013904223u;
            v = uint8_t(s >> 24);
        }
    return set;
}

// A mask with runs, holes and full bytes.
void Stripes(TBitMask& mask, int width, int height) {
    mask.Width = width, mask.Height = height;
    ASSERT_TRUE(AllocateMask(mask));
    // Blocks of 5 pixels, two set and one clear, shifted every three rows. Row 0 starts with 5
    // clear and 10 set pixels, row 3 with 10 set ones, which fills its first byte. The highest bit
    // is the leftmost pixel: x = 10 is bit 0x20 of byte 1. Bits are only ever set here, so the
    // mask has to start clear.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x / 5 + y / 3) % 3 != 0) mask.Rows[y][x >> 3] |= uint8_t(0x80 >> (x & 7));
}

// Runs a routine that writes target from source on 1, 2 and 7 threads, in place and into a
// second image, and expects every byte the same each time.
void ExpectSameOnEveryThreadCount(const std::string& what,
                                  const std::function<bool(TDIBImage&, TDIBImage&)>& routine) {
    // The assertions in this helper return from the helper only; the calling test goes on with its
    // next routine.
    TDIBImage source;
    Noise(source, kWidth, kHeight, 77);
    std::vector<uint8_t> first, firstInPlace;
    for (int threads : kThreadCounts) {
        TDIBImage target, inPlace;
        // Target and inPlace are rebuilt for each thread count: the target starts all zero and
        // inPlace as the same noise as source, so bytes a routine leaves alone cannot differ
        // between runs.
        Make(target, kWidth, kHeight);
        Noise(inPlace, kWidth, kHeight, 77);
        ASSERT_TRUE(OnThreads(threads, [&] { return routine(source, target); })) << what;
        ASSERT_TRUE(OnThreads(threads, [&] { return routine(inPlace, inPlace); })) << what;
        if (first.empty()) {
            // The first thread count sets the reference for the later ones. Here the two ways of
            // calling are also held against each other, by pixels only, without the row padding.
            first = Block(target), firstInPlace = Block(inPlace);
            EXPECT_EQ(Pixels(inPlace), Pixels(target)) << what;
            continue;
        }
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two vectors of
        // over a million bytes.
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
    // The portable run on one thread comes first; the others lift the limit and vary the thread
    // count.
    const std::pair<int, TVectorLevel> runs[] = {{1, TVectorLevel::Portable},
                                                 {1, TVectorLevel::Avx512Vbmi},
                                                 {2, TVectorLevel::Avx512Vbmi},
                                                 {7, TVectorLevel::Avx512Vbmi}};
    for (auto [threads, level] : runs) {
        SetVectorLevelLimit(level);
        ASSERT_TRUE(
            OnThreads(threads, [&] { return ApplyCorrection(source, target, params, nullptr); }));
        // The limit outlasts the call, so it goes back up before the pixel assertions, which leave
        // the test at the first mismatch and would otherwise hand a portable limit to later tests.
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
    // Each set of params extends the one before: tones, then gamma, background and mask, then the
    // channel mix. A failure that starts at one step points to what that step added.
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
    // The rows sum to 1 but hold negative entries and one above 1, so mixed values can leave the
    // valid range at both ends.
    mixed.Mix = TChannelMix{{{0.9f, 0.2f, -0.1f}, {0.05f, 0.9f, 0.05f}, {-0.2f, 0.1f, 1.1f}}};
    ExpectSameOnEveryThreadCount(
        "layer with background, channel mix and gamma",
        [&](TDIBImage& s, TDIBImage& d) { return ApplyCorrection(s, d, mixed, nullptr); });
    for (int mode : {2, 3, 4})
        ExpectSameOnEveryThreadCount(
            "paint mode " + std::to_string(mode), [&](TDIBImage& s, TDIBImage& d) {
                // The colour's members are in the stored order, so this is blue 10, green 200, red
                // 90.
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
            // The windows slide with i and overlap. Box 0 takes red/green 20 to 80 percent,
            // blue/green 150 to 260 and brightness 0 to 90; box 39 takes 527 to 587, 33 to 182
            // and, from 273 % 200, 73 to 163.
            const uint16_t a = uint16_t(20 + 13 * i), m = uint16_t(7 * i % 200);
            boxes.push_back({a, uint16_t(a + 60), uint16_t(150 - 3 * i), uint16_t(260 - 2 * i), m,
                             uint16_t(m + 90)});
        }
        std::vector<std::vector<uint8_t>> results;
        for (int threads : kThreadCounts) {
            // MarkLayer clears bits in the mask it is given, so each thread count needs its own
            // copy of the stripes.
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
        // OnThreads hands back what the callable returns, so a callable without a result of its
        // own returns 0.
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
    // The rectangle is 611 - 2 - 5 = 604 pixels wide and 601 - 3 = 598 high, 361192 pixels in all.
    // Without this sum, histograms that were equally wrong on every thread count would pass.
    EXPECT_EQ(total, int64_t(kWidth - 7) * (kHeight - 3));
    EXPECT_TRUE(results[1] == results[0]) << "2 threads";
    EXPECT_TRUE(results[2] == results[0]) << "7 threads";
}

namespace {

// The searches' oracle: the qualifying pixels in reading order, stably sorted by channel sum;
// the rank-th of them, or the last when fewer qualify, or `none` when none does.
TPixelColor RankedPixel(TDIBImage& image, const TWorkRect& r, const TBitMask* mask, bool darkSide,
                        bool skip, int rank, TPixelColor none) {
    std::vector<TPixelColor> found;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            if (mask && !(mask->Rows[y][x >> 3] & (0x80 >> (x & 7)))) continue;
            const TPixelColor c = Get(image, x, y);
            // One channel at the limit is enough to skip a pixel: on the dark side a 0 drops even
            // a bright colour such as (255, 255, 0).
            const uint8_t ignored = darkSide ? 0 : 255;
            if (skip && (c.Blue == ignored || c.Green == ignored || c.Red == ignored)) continue;
            found.push_back(c);
        }
    auto sum = [](TPixelColor c) { return c.Blue + c.Green + c.Red; };
    // Stability carries the rule for ties: pixels with equal sums keep their reading order, so the
    // earlier one gets the better rank.
    std::stable_sort(found.begin(), found.end(), [&](TPixelColor a, TPixelColor b) {
        return darkSide ? sum(a) < sum(b) : sum(a) > sum(b);
    });
    if (found.empty()) return none;
    // Ranks count from 1; a rank of 0 would wrap the index. With rank 100 and only 6 pixels found,
    // the index is 5, the last of them.
    return found[std::min<size_t>(size_t(rank), found.size()) - 1];
}

// Darker and darker along the rows with runs of equal sums, so that nearly every pixel is a new
// darkest one and ties are everywhere; some pixels have a channel at 0 or 255.
void Fading(TDIBImage& image, int width, int height) {
    Make(image, width, height);
    const int64_t total = int64_t(width) * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int64_t i = int64_t(y) * width + x;
            // Level falls from 255 at the first pixel to 1 at the last, one step in about 1440
            // pixels, a little over two rows. The small terms below move the sum by at most 2 up
            // or 1 down.
            const int level = int(255 - 255 * i / total);
            Set(image, x, y, level, std::min(255, level + (x % 3)), std::max(0, level - (y % 2)));
        }
}

// Every pixel has the channel sum 300 in another colour: the ranks go by reading order alone.
void EqualSums(TDIBImage& image, int width, int height) {
    Make(image, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red stays in 50 to 150 and green in 50 to 138, so blue lies between 12 and 200. No
            // channel reaches 0 or 255, and the skip flag drops nothing.
            const int red = 50 + x % 101, green = 50 + y % 89;
            Set(image, x, y, red, green, 300 - red - green);
        }
}

} // namespace

TEST(ThreadedRoutines, ExtremePixelsAreTheRankedPixelsOnAnyThreadCountAndKernel) {
    TDIBImage noise, fading, equal;
    Noise(noise, kWidth, kHeight, 33);
    Fading(fading, kWidth, kHeight);
    EqualSums(equal, kWidth, kHeight);
    TBitMask stripes, sparse;
    Stripes(stripes, kWidth, kHeight);
    sparse.Width = kWidth, sparse.Height = kHeight;
    ASSERT_TRUE(AllocateMask(sparse));
    // One pixel in every 97th row, on the diagonal: (100, 100), (197, 197) and on to (585, 585),
    // far fewer than the rank of 100 that the case with this mask asks for.
    for (int y = 100; y < kHeight; y += 97) // 35 pixels in all
        sparse.Rows[y][(y % kWidth) >> 3] |= uint8_t(0x80 >> (y % kWidth & 7));
    const TBitMask none;
    const TWorkRect whole{0, 0, kWidth, kHeight}, inner{3, 2, kWidth - 5, kHeight - 1};
    // N is the rank wanted on the dark side, M the one on the bright side. Skip applies to both.
    struct TCase {
        TDIBImage* Image;
        const TBitMask* Mask;
        TWorkRect Rect;
        bool Skip;
        int N, M;
    };
    const TCase cases[] = {
        {&noise, &none, whole, true, 1, 1},      {&noise, &none, inner, true, 100, 7},
        {&noise, &stripes, whole, false, 3, 50}, {&noise, &sparse, whole, true, 100, 100},
        {&fading, &none, whole, true, 5, 5},     {&fading, &stripes, inner, false, 100, 2},
        {&equal, &none, inner, true, 7, 100},
    };
    for (const TCase& c : cases) {
        // An unallocated mask stands for no mask in FindExtremePixels, while the oracle takes a
        // null pointer for that.
        const TBitMask* mask = c.Mask->Allocated() ? c.Mask : nullptr;
        const TPixelColor wantDark =
            RankedPixel(*c.Image, c.Rect, mask, true, c.Skip, c.N, TPixelColor{1, 2, 3});
        const TPixelColor wantBright =
            RankedPixel(*c.Image, c.Rect, mask, false, c.Skip, c.M, TPixelColor{4, 5, 6});
        for (TVectorLevel level : {TVectorLevel::Portable, TVectorLevel::Avx512Vbmi})
            for (int threads : kThreadCounts) {
                SetVectorLevelLimit(level);
                // The starting colours equal the oracle's fallback ones, so a search that finds no
                // qualifying pixel is expected to leave them as they are.
                TPixelColor dark{1, 2, 3}, bright{4, 5, 6};
                OnThreads(threads, [&] {
                    FindExtremePixels(*c.Image, c.Rect, *c.Mask, dark, bright, c.Skip, c.Skip, c.N,
                                      c.M);
                    return 0;
                });
                SetVectorLevelLimit(TVectorLevel::Avx512Vbmi);
                const std::string where =
                    "n " + std::to_string(c.N) + ", m " + std::to_string(c.M) + ", level " +
                    std::to_string(int(level)) + ", " + std::to_string(threads) + " threads";
                EXPECT_EQ(dark, wantDark) << where;
                EXPECT_EQ(bright, wantBright) << where;
            }
    }
}

TEST(ThreadedRoutines, DominantHistogramsAndRegionStatsMatchThePlainLoopsOnAnyThreadCount) {
    TDIBImage image;
    Noise(image, kWidth, kHeight, 45);
    const TWorkRect r{5, 3, kWidth - 2, kHeight};
    // The plain loops: the classes counted first, then the levels of the dominant one.
    std::array<int64_t, 7> classCount{};
    TRegionStats wantStats;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const TPixelColor c = Get(image, x, y);
            ++classCount[ChannelOrderClass(c.Red, c.Green, c.Blue)];
            // A green of 0 counts as 1, in the brightness too.
            const uint8_t g = c.Green == 0 ? uint8_t(1) : c.Green;
            // The ratios are formed in float because the limits are compared below with ==,
            // without a tolerance. A red of 200 over a green of 0 counts as 200 / 1.
            const float green = float(g);
            wantStats.MinRG = std::min(wantStats.MinRG, float(c.Red) / green);
            wantStats.MaxRG = std::max(wantStats.MaxRG, float(c.Red) / green);
            wantStats.MinBG = std::min(wantStats.MinBG, float(c.Blue) / green);
            wantStats.MaxBG = std::max(wantStats.MaxBG, float(c.Blue) / green);
            wantStats.MinM = std::min(wantStats.MinM, MaxOfThree(c.Red, g, c.Blue));
            wantStats.MaxM = std::max(wantStats.MaxM, MaxOfThree(c.Red, g, c.Blue));
        }
    // The search starts at class 1, so class 0 is counted but cannot win. The strict comparison
    // gives a tie to the lower class number.
    int dominant = 1;
    for (int k = 2; k <= 6; ++k)
        if (classCount[k] > classCount[dominant]) dominant = k;
    THistogram wantRed{}, wantGreen{}, wantBlue{};
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const TPixelColor c = Get(image, x, y);
            if (ChannelOrderClass(c.Red, c.Green, c.Blue) != dominant) continue;
            // Levels are counted as stored: a green of 0 goes to entry 0 here, although the ratios
            // above treat it as 1.
            ++wantRed[c.Red], ++wantGreen[c.Green], ++wantBlue[c.Blue];
        }
    for (TVectorLevel level : {TVectorLevel::Portable, TVectorLevel::Avx512Vbmi})
        for (int threads : kThreadCounts) {
            SetVectorLevelLimit(level);
            THistogram red, green, blue;
            TRegionStats stats;
            OnThreads(threads, [&] {
                ChannelHistograms(image, r, true, true, red, green, blue);
                stats = RegionRatioStats(image, r);
                return 0;
            });
            SetVectorLevelLimit(TVectorLevel::Avx512Vbmi);
            const std::string where =
                "level " + std::to_string(int(level)) + ", " + std::to_string(threads) + " threads";
            EXPECT_TRUE(red == wantRed && green == wantGreen && blue == wantBlue) << where;
            EXPECT_TRUE(stats.MinRG == wantStats.MinRG && stats.MaxRG == wantStats.MaxRG &&
                        stats.MinBG == wantStats.MinBG && stats.MaxBG == wantStats.MaxBG &&
                        stats.MinM == wantStats.MinM && stats.MaxM == wantStats.MaxM)
                << where;
        }
}
