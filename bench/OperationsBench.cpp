// Speed of the whole "Correct image" and of the filter's layer search on a 6000 x 4000 photo-like
// image, beside their yardsticks: copying the image plus one ApplyCorrection, and MarkLayer with
// 8 boxes.
#include "base/ThreadCount.h"
#include "correction/Correction.h"
#include "correction/CorrectionOperations.h"
#include "correction/PixelRoutines.h"
#include "image/DIBImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

// The reference rectangles further down are fixed pixel positions that lie inside this size, so a
// smaller picture means moving them too.
constexpr int kWidth = 6000, kHeight = 4000;

void MakePhoto(TDIBImage& image) {
    TBitmapInfoHeader h;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    image.Allocate(h);
    uint32_t s = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = image.TopRow(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            // The generator wraps at 32 bits and starts from a fixed seed, so each process gets
            // the same picture. Its top five bits, the best mixed ones, give a grain of -16 to 15.
            s = s * 1664525u + 1013904223u;
            const int grain = int(s >> 27) - 16;
            // The two waves take base from about -2 to 258, so level must clamp before the cast: a
            // float outside the byte range has no defined conversion. With base 128 and grain 0
            // the pixel becomes 122, 128, 140.
            const float base = 128 + float(std::sin(x / 700.0) * 70 + std::cos(y / 900.0) * 60);
            auto level = [](float v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            p[0] = level(base * 0.8f + grain + 20);
            p[1] = level(base + grain / 2);
            p[2] = level(base * 1.1f + grain);
        }
    }
    ComputeWhiteBlackPoints(image);
}

// Built on the first call and then shared by all benchmarks here, so a benchmark that changes
// pixels or flags changes them for those run after it. Callers fetch it before their timed loop to
// keep the building out of the figures.
TDIBImage& Photo() {
    static TDIBImage photo;
    if (!photo.Bits) MakePhoto(photo);
    return photo;
}

// Answers the operations at once, with no window or question to wait for. It only borrows the
// image, which must outlive it.
struct BenchHost : TOperationHost {
    TDIBImage* image = nullptr;
    TReferenceInput refs;
    void SetBusy(bool) override {}
    TBackgroundChoice AskBackground(int) override { return TBackgroundChoice::Usual; }
    TDIBImage* ActiveImage() override { return image; }
    TReferenceInput ActiveReferences() override { return refs; }
    // Taking the result by value frees it on return, so results do not pile up over the runs, and
    // the freeing counts in the measured time.
    void OpenNewImage(std::unique_ptr<TDIBImage> result) override {
        benchmark::DoNotOptimize(result->Bits);
    }
    void ImageChangedInPlace() override {}
    void GammaApplied() override {}
    void SetWaitCursor(bool) override {}
    int CurrentTool() override { return 0; }
};

// One white, one black and one gray square of 200 x 200 pixels, far apart in the picture.
TReferenceInput References(TDIBImage& image) {
    return {&image,
            {{akRefWhite, {100, 100, 300, 300}, 0},
             {akRefBlack, {3000, 2000, 3200, 2200}, 0},
             {akRefGray, {5000, 3000, 5200, 3200}, 0}},
            {}};
}

void BM_CopyPlusApplyCorrection(benchmark::State& state) {
    TDIBImage& photo = Photo();
    TCorrectionParams params;
    params.TableSets.resize(1);
    BuildLineTable(params.TableSets[0].Blue, 10, 0, 240, 255);
    params.TableSets[0].Green = params.TableSets[0].Red = params.TableSets[0].Blue;
    // The copy is allocated inside the loop, so each run also pays for a fresh block, as a
    // correction into a new image does.
    for (auto _ : state) {
        TDIBImage copy;
        copy.AllocateLike(photo);
        std::memcpy(copy.Bits, photo.Bits, size_t(photo.ImageSize()));
        ApplyCorrection(photo, copy, params, nullptr);
        benchmark::DoNotOptimize(copy.Bits);
    }
}

void CorrectImage(benchmark::State& state, bool newWindow) {
    TDIBImage& photo = Photo();
    TProgramConfiguration config;
    // The defaults come first, since they would overwrite a choice made before them.
    SetDefaultConfiguration(config);
    config.CreateNewWindow = newWindow;
    BenchHost host;
    host.image = &photo;
    host.refs = References(photo);
    TCorrectionOperations ops(config, host);
    for (auto _ : state) {
        // Each run analyses afresh; in place the photo changes, which costs the same.
        ops.RepeatRequested = false;
        ops.RunOperation(ioCorrectImage);
        photo.Corrected = false;
    }
}
void BM_CorrectImage_NewWindow(benchmark::State& state) {
    CorrectImage(state, true);
}
void BM_CorrectImage_InPlace(benchmark::State& state) {
    CorrectImage(state, false);
}

// Start with no reference region and the automatic search, into a new window: what a user waits
// for after pressing Start (the repaint aside), on the given threads (0: every core).
void BM_CorrectImage_Auto(benchmark::State& state) {
    // Nothing restores this setting afterwards. Both thread lists end with 0, so the benchmarks
    // registered after them start with every core.
    SetThreadCount(int(state.range(0)));
    TDIBImage& photo = Photo();
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    config.CreateNewWindow = true;
    config.AutoCorrection = true;
    BenchHost host;
    host.image = &photo;
    host.refs = {&photo, {}, {}};
    TCorrectionOperations ops(config, host);
    for (auto _ : state) {
        ops.RepeatRequested = false;
        photo.Corrected = false;
        ops.RunOperation(ioCorrectImage);
    }
}
// Wall-clock time is used because the default CPU time covers only the main thread and would miss
// work done on helpers.
BENCHMARK(BM_CorrectImage_Auto)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Its yardstick: the search itself and one ApplyCorrection into a fresh block, the same threads.
void BM_SearchPlusCorrection(benchmark::State& state) {
    SetThreadCount(int(state.range(0)));
    TDIBImage& photo = Photo();
    TCorrectionParams params;
    params.TableSets.resize(1);
    BuildLineTable(params.TableSets[0].Blue, 10, 0, 240, 255);
    params.TableSets[0].Green = params.TableSets[0].Red = params.TableSets[0].Blue;
    for (auto _ : state) {
        TPixelColor dark{}, bright{};
        // The pixels found do not feed the table, which stays fixed, so the correction does the
        // same mapping whatever the search returns.
        FindExtremePixels(photo, std::nullopt, TBitMask{}, dark, bright, true, true, 5, 5);
        TDIBImage result;
        result.AllocateLike(photo);
        ApplyCorrection(photo, result, params, nullptr);
        benchmark::DoNotOptimize(result.Bits);
    }
}
BENCHMARK(BM_SearchPlusCorrection)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The filter's boxes of a 100 x 100 colour region against 8 of them, over the whole photo.
void MarkLayerBoxes(benchmark::State& state, bool many) {
    TDIBImage& photo = Photo();
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    BenchHost host;
    TReferenceInput refs{&photo, {{akColorRegion, {1000, 1000, 1100, 1100}, 0}}, {}};
    std::vector<TColorBox> boxes;
    // Building the boxes stays outside the loop; only filling and marking the mask are timed.
    BuildFilterBoxes(refs, config, host, boxes);
    if (!many) boxes.resize(8);
    TBitMask mask;
    // AllocateMask receives nothing but the mask, so the size has to be set before the call.
    mask.Width = kWidth, mask.Height = kHeight;
    AllocateMask(mask);
    for (auto _ : state) {
        // Each run starts from the same filled mask instead of the one the last run marked.
        FillMaskRect(mask, std::nullopt, true);
        MarkLayer(photo, boxes, mask, std::nullopt, nullptr);
    }
    // Reports the box count beside the time, so that the two variants can be compared per box.
    state.counters["boxes"] = double(boxes.size());
}
void BM_MarkLayer_8Boxes(benchmark::State& state) {
    MarkLayerBoxes(state, false);
}
void BM_MarkLayer_FilterBoxes(benchmark::State& state) {
    MarkLayerBoxes(state, true);
}

} // namespace

BENCHMARK(BM_CopyPlusApplyCorrection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectImage_NewWindow)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration by default, so the two MarkLayer ones below work on
// the photo as this one leaves it.
BENCHMARK(BM_CorrectImage_InPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkLayer_8Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkLayer_FilterBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
