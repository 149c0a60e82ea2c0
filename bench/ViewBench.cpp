// Painting an image window: the cost of one full repaint of a 1600 x 1000 client area showing an
// 8000 x 6000 image at several scales, and of a memcpy of the same number of screen pixels.
#include "view/ViewRender.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kClientWidth = 1600, kClientHeight = 1000;

const TDIBImage& BigImage() {
    static TDIBImage image;
    if (!image.Bits) {
        TBitmapInfoHeader h;
        h.biWidth = 8000;
        h.biHeight = 6000;
        image.Allocate(h);
        for (int64_t i = 0; i < image.ImageSize(); ++i)
            image.Bits[i] = uint8_t(i * 2654435761u >> 24);
    }
    return image;
}

void BM_Repaint(benchmark::State& state) {
    const int scale = int(state.range(0));
    const TDIBImage& image = BigImage();
    // Scrolled to the middle of the picture, as after a zoom around its centre.
    const int sx = ScaledLength(image.Width(), scale) / 2,
              sy = ScaledLength(image.Height(), scale) / 2;
    const TPaintPlan plan = PlanPaint({sx, sy, sx + kClientWidth, sy + kClientHeight}, scale,
                                      image.Width(), image.Height());
    // At n:1 the plan takes whole pixels, so it may reach a little beyond the client area.
    const int width = plan.Destination.Width();
    std::vector<uint32_t> screen(size_t(width) * plan.Destination.Height());
    for (auto _ : state) {
        RenderView(image, plan, screen.data(), width);
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(plan.Destination.Width()) *
                            plan.Destination.Height());
}
BENCHMARK(BM_Repaint)->Arg(-16)->Arg(-4)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ScreenCopy(benchmark::State& state) {
    std::vector<uint32_t> from(size_t(kClientWidth) * kClientHeight, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
