// The panorama: composing four overlapping 6000 x 4000 images against copying their framed
// pixels once, and repainting a 1600 x 1000 canvas view at 1:8 against the image window's
// repaint of the same view size.
#include "base/ThreadCount.h"
#include "panorama/Panorama.h"
#include "view/ViewRender.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

const std::vector<std::unique_ptr<TDIBImage>>& Images() {
    static std::vector<std::unique_ptr<TDIBImage>> images;
    if (images.empty())
        for (int i = 0; i < 4; ++i) {
            TBitmapInfoHeader h;
            h.biWidth = kWidth;
            h.biHeight = kHeight;
            auto image = std::make_unique<TDIBImage>();
            image->Allocate(h);
            for (int64_t j = 0; j < image->ImageSize(); ++j)
                image->Bits[j] = uint8_t((j + i) * 2654435761u >> 24);
            images.push_back(std::move(image));
        }
    return images;
}

// Four images in a 2 x 2 arrangement overlapping by 500 pixels, each trimmed by 100 on the left.
std::vector<TImagePanoramaData> Arrangement() {
    std::vector<TImagePanoramaData> entries;
    for (int i = 0; i < 4; ++i) {
        const TDIBImage& image = *Images()[size_t(i)];
        TImagePanoramaData e;
        e.Header = image.Header;
        e.Bits = image.Bits;
        e.Position = {(i % 2) * (kWidth - 500), (i / 2) * (kHeight - 500)};
        e.Frame = {100, 0, kWidth, kHeight};
        entries.push_back(e);
    }
    return entries;
}

void BM_ComposePanorama(benchmark::State& state) {
    const std::vector<TImagePanoramaData> entries = Arrangement();
    SetThreadCount(int(state.range(0))); // 0: every core
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> result;
        benchmark::DoNotOptimize(ComposePanorama(entries, result));
    }
}
BENCHMARK(BM_ComposePanorama)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick: every framed pixel copied once into a fresh block of the result's size, each
// image's rows in memory order (the bottom row first), the order a fresh block is written fastest.
void BM_CopyFramedPixels(benchmark::State& state) {
    const std::vector<TImagePanoramaData> entries = Arrangement();
    const size_t rowBytes = size_t(kWidth - 100) * 3;
    const int64_t stride = RowStrideOf(*entries[0].Header);
    for (auto _ : state) {
        TBitmapInfoHeader h;
        h.biWidth = 2 * kWidth - 500 - 100;
        h.biHeight = 2 * kHeight - 500;
        TDIBImage target;
        target.Allocate(h);
        for (const TImagePanoramaData& e : entries)
            for (int y = kHeight - 1; y >= 0; --y)
                std::memcpy(target.TopRow(e.Position.Y + y) + 3 * e.Position.X,
                            e.Bits + y * stride + 300, rowBytes);
        benchmark::DoNotOptimize(target.Bits);
    }
}
BENCHMARK(BM_CopyFramedPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanoramaRepaintOneToEight(benchmark::State& state) {
    const std::vector<TImagePanoramaData> entries = Arrangement();
    std::vector<uint32_t> screen(1600 * 1000);
    for (auto _ : state) {
        RenderPanorama(entries, {0, 0, 1600, 1000}, -8, 0xFFFFFFFFu, screen.data(), 1600);
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_PanoramaRepaintOneToEight)->Unit(benchmark::kMicrosecond);

// The image window's repaint of a view of the same size at 1:8 (all of it covered by picture).
void BM_ImageWindowRepaintOneToEight(benchmark::State& state) {
    const TDIBImage& image = *Images()[0];
    const TPaintPlan plan = PlanPaint({0, 0, 750, 500}, -8, image.Width(), image.Height());
    std::vector<uint32_t> screen(size_t(plan.Destination.Width()) * plan.Destination.Height());
    for (auto _ : state) {
        RenderView(image, plan, screen.data(), plan.Destination.Width());
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_ImageWindowRepaintOneToEight)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
