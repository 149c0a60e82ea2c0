// Speed of the joint solve of the references and of the region report on a 6000 x 4000 picture
// with 24 regions of 300 x 300 pixels:
// - BM_MeasureRegions: the robust measure of the 24 regions (RegionMeasure.h), against
//   BM_OnePassOverRegions, one plain pass over the same pixels that counts each channel's levels
//   (the least any histogram-based measure must do); target: at most 1.5 times it.
// - BM_SolveReferences/N: the solve alone, beyond measuring, for N colourful references (curves
//   and mix in turns); target: at most 5 ms for 100.
// - BM_ReferenceReport: the whole report of 24 regions after a correction (measured, target,
//   the regions' pixels through the correction, CIEDE2000), what the References dock shows.
#include "correction/ChannelMix.h"
#include "correction/ReferenceReport.h"
#include "correction/SolveReferences.h"
#include "image/DIBImage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kSide = 300;

struct Fixture {
    TDIBImage image;
    TReferenceInput input;
    std::vector<TRect> rects;
    Fixture() {
        TBitmapInfoHeader h;
        h.biWidth = kWidth;
        h.biHeight = kHeight;
        image.Allocate(h);
        uint32_t s = 12345;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = image.TopRow(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                s = s * 1664525u + 1013904223u;
                const int grain = int(s >> 28) - 8;
                p[0] = uint8_t(std::clamp(60 + (x / 250) * 7 + grain, 0, 255));
                p[1] = uint8_t(std::clamp(40 + (y / 170) * 8 + grain, 0, 255));
                p[2] = uint8_t(std::clamp(90 + ((x + y) / 400) * 6 + grain, 0, 255));
            }
        }
        input.Image = &image;
        for (int i = 0; i < 24; ++i) {
            const int l = 200 + (i % 6) * 950, t = 300 + (i / 6) * 900;
            const TRect r{l, t, l + kSide, t + kSide};
            rects.push_back(r);
            input.Regions.push_back(
                {akColorRegion, r, i, MakeColor(uint8_t(40 + i * 8), 128, uint8_t(200 - i * 6))});
        }
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_OnePassOverRegions(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        for (const TRect& r : f.rects) {
            std::array<uint32_t, 256> h[3] = {};
            for (int y = r.Top; y < r.Bottom; ++y) {
                const uint8_t* p = f.image.TopRow(y) + 3 * r.Left;
                for (int x = r.Left; x < r.Right; ++x, p += 3)
                    ++h[0][p[0]], ++h[1][p[1]], ++h[2][p[2]];
            }
            benchmark::DoNotOptimize(h);
        }
    }
}
BENCHMARK(BM_OnePassOverRegions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeasureRegions(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        for (const TRect& r : f.rects)
            benchmark::DoNotOptimize(MeasureRegion(f.image, r));
}
BENCHMARK(BM_MeasureRegions)->Unit(benchmark::kMillisecond)->UseRealTime();

// N colourful references under a channel-mix cast with per-channel curves.
std::vector<TSolvePoint> CastPoints(int n) {
    std::vector<TSolvePoint> points;
    uint32_t s = 7;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1 << 24);
    };
    for (int i = 0; i < n; ++i) {
        TSolvePoint p;
        p.Name = "Color " + std::to_string(i + 1);
        p.Target = {20 + 215 * next(), 20 + 215 * next(), 20 + 215 * next()};
        const double m = (p.Target[0] + p.Target[1] + p.Target[2]) / 3;
        for (int c = 0; c < 3; ++c) {
            const double mixed = 0.8 * p.Target[size_t(c)] + 0.2 * m;
            p.Measured[size_t(c)] = 255 * std::pow(mixed / 255, 1.0 + 0.15 * (c - 1)) * 0.9 + 5;
        }
        p.Weight = 900;
        p.Colorful = true;
        points.push_back(p);
    }
    return points;
}

void BM_SolveReferences(benchmark::State& state) {
    const std::vector<TSolvePoint> points = CastPoints(int(state.range(0)));
    size_t leftOut = 0;
    for (auto _ : state) {
        const TSolveOutcome out = SolveReferences(points);
        leftOut = out.LeftOut.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["left_out"] = double(leftOut);
}
BENCHMARK(BM_SolveReferences)->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceReport(benchmark::State& state) {
    Fixture& f = Shared();
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    config.RefColorMode = 1;
    TReferenceSettings settings;
    settings.Threshold = 1000; // no miss: the report alone, without the offer's second solve
    TCorrectionParams params;
    TTableSet t = IdentityTableSet();
    for (int v = 0; v < 256; ++v)
        t.Red[v] = uint8_t(std::min(255, v * 11 / 10));
    params.TableSets.push_back(t);
    params.Mix = TChannelMix{{{1.1f, -0.05f, -0.05f}, {0, 1, 0}, {-0.1f, 0, 1.1f}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportReferences(f.input, config, settings, params, acTogether));
}
BENCHMARK(BM_ReferenceReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
