// Speed of the deep correction (16-bit tables, 6 bytes per pixel) against the 24-bit correction
// of the same 6000 x 4000 picture with the same params, both building their tables in every
// iteration as a correction does. bench/deep-side-by-side runs it pinned to 1, 2 and all cores.
#include "base/ThreadCount.h"
#include "correction/Correction.h"
#include "correction/DeepCorrection.h"
#include "image/DeepImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

// Builds one synthetic 16-bit picture, derives the 24-bit view from it and times both correction
// paths on the pair. Pictures, targets and three parameter sets live in one Fixture, built on
// first use and shared by the benchmarks. A benchmark's "kind" argument indexes the parameter
// sets, so results of equal kind can be compared.
constexpr int kWidth = 6000, kHeight = 4000;

// Smooth gradients with grain, like a scan: neighbouring pixels alike, the levels spread.
void MakeScan(TDeepImage& deep) {
    deep.Allocate(kWidth, kHeight);
    // The sine terms depend on x or y alone, so they are worked out once per column and row, not
    // for each of the 24 million pixels.
    std::vector<double> wx(kWidth), wy(kHeight);
    for (int x = 0; x < kWidth; ++x)
        wx[size_t(x)] = std::sin(x / 700.0) * 70 + std::sin(x / 53.0) * 12;
    for (int y = 0; y < kHeight; ++y)
        wy[size_t(y)] = std::cos(y / 900.0) * 60 + std::sin(y / 41.0) * 10;
    // The fixed seed gives the same picture in every run, which keeps runs comparable.
    uint32_t s = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint16_t* p = deep.TopRow(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            s = s * 1664525u + 1013904223u;
            // The top 12 bits, 0 to 4095, become -8 to just under +8 in steps of 1/256 level, so
            // the grain also fills the bits below an 8-bit level.
            const double grain = double(s >> 20) / 256.0 - 8;
            const double base = 128 + wx[size_t(x)] + wy[size_t(y)];
            auto level = [](double v) {
                // Scales 8-bit levels to 16 bits: 255 * 257 = 65535, 128 becomes 32896. The clamp
                // must precede the cast, since the sums can leave 0 to 255 and converting an
                // out-of-range double is undefined.
                v *= 257;
                return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
            };
            p[0] = level(base * 0.8 - wy[size_t(y)] + grain);
            p[1] = level(base + grain / 2);
            p[2] = level(base * 1.1 + wx[size_t(x)] * 0.5 + grain);
        }
    }
}

struct Fixture {
    TDeepImage deep, deepTarget;
    TDIBImage view, target;
    TCorrectionParams params[3];

    Fixture() {
        MakeScan(deep);
        deepTarget.Allocate(kWidth, kHeight);
        // Filling the target touches its pages before any timing starts.
        std::memcpy(deepTarget.Bits(), deep.Bits(), size_t(deep.BlockBytes()));
        AllocateViewOf(deep, view);
        DeriveView(deep, view);
        target.AllocateLike(view);
        std::memcpy(target.Bits, view.Bits, size_t(view.ImageSize()));
        // 0: one line per channel; 1: lines, background and gamma; 2: colour curves and gamma.
        auto lines = [](TCorrectionParams& p) {
            TTableSet set;
            TTableSetCurves c;
            BuildLineTable(set.Blue, 10, 0, 240, 255);
            BuildLineTable(set.Green, 0, 5, 255, 250);
            BuildLineTable(set.Red, 20, 0, 255, 255);
            // These points repeat the numbers passed to BuildLineTable, with the first point given
            // twice. Change both together, or the table and its curve describe different
            // corrections.
            c.Blue = {false, {10, 0}, {10, 0}, {240, 255}};
            c.Green = {false, {0, 5}, {0, 5}, {255, 250}};
            c.Red = {false, {20, 0}, {20, 0}, {255, 255}};
            p.TableSets.push_back(set);
            p.Curves.TableSets.push_back(c);
        };
        auto gamma = [](TCorrectionParams& p) {
            p.GammaActive = true;
            BuildGammaFactorTable(p.GammaFactors, 1.6f);
            p.Curves.GammaKnown = true, p.Curves.Gamma = 1.6f;
        };
        lines(params[0]);
        lines(params[1]);
        gamma(params[1]);
        // The top 230 and gamma 0.6 likewise appear both in the fraction table and in Curves, and
        // must agree.
        params[1].BackgroundActive = true, params[1].BackgroundChannel = 2;
        BuildGammaFractionTable(230, params[1].BackgroundFractions, 0.6f);
        params[1].Curves.BackgroundKnown = true;
        params[1].Curves.BackgroundTop = 230, params[1].Curves.BackgroundGamma = 0.6f;
        // Kind 2 holds two table sets, the lines first and then the curves. Curves.TableSets is
        // filled in the same order, so equal indexes belong together.
        lines(params[2]);
        TTableSet curve;
        TTableSetCurves c;
        c.Blue = {true, {5, 0}, {110, 140}, {245, 255}};
        c.Green = {true, {0, 10}, {128, 150}, {250, 255}};
        c.Red = {true, {12, 0}, {100, 120}, {255, 250}};
        // Here the tables are computed from the points themselves, so the two forms cannot drift
        // apart.
        curve.Blue = ToneTableOf(c.Blue), curve.Green = ToneTableOf(c.Green);
        curve.Red = ToneTableOf(c.Red);
        params[2].TableSets.push_back(curve);
        params[2].Curves.TableSets.push_back(c);
        gamma(params[2]);
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void Report(benchmark::State& state) {
    // Call this after the timing loop, when iterations() is complete. Ten iterations of 24 MPix in
    // half a second give 480 MPix/s.
    state.counters["MPix/s"] = benchmark::Counter(
        double(kWidth) * kHeight * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Correct8(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ApplyCorrection(f.view, f.target, f.params[state.range(0)], nullptr));
    Report(state);
}

void BM_CorrectDeep(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ApplyDeepCorrection(f.deep, f.deepTarget, f.params[state.range(0)], nullptr));
    Report(state);
}

// The tables alone, to show what a correction pays before its first pixel.
void BM_DeepTables(benchmark::State& state) {
    // Report is left out because no pixels are processed.
    Fixture& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildDeepCorrectionTables(f.params[state.range(0)]));
}

// DenseRange includes both ends, giving 0, 1 and 2; its upper end must stay within the three
// entries of params. Real time is used because the main thread's CPU time would miss work done on
// other threads.
BENCHMARK(BM_Correct8)
    ->ArgName("kind")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CorrectDeep)
    ->ArgName("kind")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DeepTables)
    ->ArgName("kind")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
