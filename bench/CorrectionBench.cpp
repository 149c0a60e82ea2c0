// Speed of the pixel correction routines on a 6000 x 4000 photo-like image, with a plain copy of
// the pixel block as the yardstick. `correction_bench --write-vips-input DIR` writes the same
// pixels and the one-set lookup table as raw files for the libvips comparison, and
// `correction_bench --maplut IN LUT OUT` does what `vips maplut` does with them, as a whole
// process (bench/correction-side-by-side).
#include "base/ThreadCount.h"
#include "correction/Correction.h"
#include "correction/PixelRoutines.h"
#include "image/DIBImage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kPixels = double(kWidth) * kHeight;

// Smooth gradients and broad shapes with some grain, like a photograph: neighbouring pixels are
// alike, the colours spread over the whole range.
void MakePhoto(TDIBImage& image) {
    TBitmapInfoHeader h;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    image.Allocate(h);
    std::vector<float> wx(kWidth), wy(kHeight);
    for (int x = 0; x < kWidth; ++x)
        wx[x] = float(std::sin(x / 700.0) * 70 + std::sin(x / 53.0) * 12);
    for (int y = 0; y < kHeight; ++y)
        wy[y] = float(std::cos(y / 900.0) * 60 + std::sin(y / 41.0) * 10);
    uint32_t s = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = image.TopRow(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            s = s * 1664525u + 1013904223u;
            const int grain = int(s >> 27) - 16;
            const float base = 128 + wx[x] + wy[y];
            auto level = [](float v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            p[0] = level(base * 0.8f - wy[y] + grain);
            p[1] = level(base + grain / 2);
            p[2] = level(base * 1.1f + wx[x] * 0.5f + grain);
        }
    }
}

struct Fixture {
    TDIBImage source, target;
    TTableSet curve, line;
    TFactorTable gamma;
    TBitMask layer; // a layer of about a third of the image
    std::vector<TColorBox> boxes;

    Fixture() {
        MakePhoto(source);
        target.AllocateLike(source);
        std::memcpy(target.Bits, source.Bits, size_t(source.ImageSize()));
        BuildCurveTable({5, 0}, {110, 140}, {245, 255}, curve.Blue);
        BuildCurveTable({0, 10}, {128, 150}, {250, 255}, curve.Green);
        BuildCurveTable({12, 0}, {100, 120}, {255, 250}, curve.Red);
        BuildLineTable(line.Blue, 10, 0, 240, 255);
        BuildLineTable(line.Green, 0, 5, 255, 250);
        BuildLineTable(line.Red, 20, 0, 255, 255);
        BuildGammaFactorTable(gamma, 1.6f);
        for (int i = 0; i < 8; ++i) {
            const uint16_t rg = uint16_t(60 + 12 * i), bg = uint16_t(40 + 9 * i);
            boxes.push_back({rg, uint16_t(rg + 15), bg, uint16_t(bg + 20), uint16_t(20 + 20 * i),
                             uint16_t(120 + 16 * i)});
        }
        layer.Width = kWidth;
        layer.Height = kHeight;
        AllocateMask(layer);
        FillMaskRect(layer, std::nullopt, true);
        MarkLayer(source, {boxes[2], boxes[3], boxes[4]}, layer, std::nullopt, nullptr);
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void Report(benchmark::State& state) {
    state.counters["MPix/s"] =
        benchmark::Counter(kPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Memcpy(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::memcpy(f.target.Bits, f.source.Bits, size_t(f.source.ImageSize()));
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_ApplyCorrection_OneSet(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    TCorrectionParams params;
    params.TableSets = {f.curve};
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyCorrection(f.source, f.target, params, nullptr));
    Report(state);
}

void BM_ApplyCorrection_TwoSetsGamma(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    TCorrectionParams params;
    params.TableSets = {f.curve, f.line};
    params.GammaActive = true;
    params.GammaFactors = f.gamma;
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyCorrection(f.source, f.target, params, nullptr));
    Report(state);
}

// Three table sets and the gamma step, against one table set.
void BM_ApplyCorrection_ThreeSetsGamma(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    TCorrectionParams params;
    params.TableSets = {f.curve, f.line, f.curve};
    params.GammaActive = true;
    params.GammaFactors = f.gamma;
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyCorrection(f.source, f.target, params, nullptr));
    Report(state);
}

void BM_ApplyCorrection_LayerGamma(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    TCorrectionParams params;
    params.TableSets = {f.curve};
    params.GammaActive = true;
    params.GammaFactors = f.gamma;
    params.LayerMode = true;
    params.Mask = f.layer;
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyCorrection(f.source, f.target, params, nullptr));
    Report(state);
}

// Every routine above takes the thread count as its argument (0: every core); the plain loops
// below run on one thread.

// The yardstick for ApplyCorrection with one table set: a plain scalar loop through the three
// tables over the same pixels, row by row in memory order.
void BM_ScalarThreeTables(benchmark::State& state) {
    Fixture& f = Shared();
    const uint8_t *blue = f.curve.Blue.data(), *green = f.curve.Green.data(),
                  *red = f.curve.Red.data();
    const std::ptrdiff_t stride = f.source.RowStride();
    for (auto _ : state) {
        for (int row = 0; row < kHeight; ++row) {
            const uint8_t* s = f.source.Bits + int64_t(row) * stride;
            uint8_t* d = f.target.Bits + int64_t(row) * stride;
            for (int x = 0; x < kWidth; ++x, s += 3, d += 3) {
                d[0] = blue[s[0]];
                d[1] = green[s[1]];
                d[2] = red[s[2]];
            }
        }
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The automatic search of Start: the 5th darkest and 5th brightest pixels, skipping 0 and 255.
void BM_FindExtremePixels(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    for (auto _ : state) {
        TPixelColor dark{}, bright{};
        FindExtremePixels(f.source, std::nullopt, TBitMask{}, dark, bright, true, true, 5, 5);
        benchmark::DoNotOptimize(dark);
        benchmark::DoNotOptimize(bright);
    }
    Report(state);
}

// Its yardstick: a plain one-pass loop for the darkest and the brightest pixel by channel sum.
void BM_PlainDarkBrightLoop(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        int darkSum = 766, brightSum = -1;
        TPixelColor dark{}, bright{};
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* p = f.source.TopRow(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                const int sum = p[0] + p[1] + p[2];
                if (sum < darkSum) darkSum = sum, dark = TPixelColor{p[0], p[1], p[2]};
                if (sum > brightSum) brightSum = sum, bright = TPixelColor{p[0], p[1], p[2]};
            }
        }
        benchmark::DoNotOptimize(dark);
        benchmark::DoNotOptimize(bright);
    }
    Report(state);
}

// The histograms of the dominant class (a gray reference region as large as the picture), and
// of every pixel (the histogram dock).
void BM_ChannelHistograms_Dominant(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    THistogram red, green, blue;
    for (auto _ : state) {
        ChannelHistograms(f.source, std::nullopt, true, true, red, green, blue);
        benchmark::DoNotOptimize(red);
    }
    Report(state);
}

void BM_ChannelHistograms_All(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    THistogram red, green, blue;
    for (auto _ : state) {
        ChannelHistograms(f.source, std::nullopt, false, true, red, green, blue);
        benchmark::DoNotOptimize(red);
    }
    Report(state);
}

// Their yardstick: a plain three-channel histogram loop.
void BM_PlainHistogramLoop(benchmark::State& state) {
    Fixture& f = Shared();
    std::array<uint32_t, 256> red, green, blue;
    for (auto _ : state) {
        red.fill(0), green.fill(0), blue.fill(0);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* p = f.source.TopRow(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                ++blue[p[0]];
                ++green[p[1]];
                ++red[p[2]];
            }
        }
        benchmark::DoNotOptimize(red);
        benchmark::DoNotOptimize(green);
        benchmark::DoNotOptimize(blue);
    }
    Report(state);
}

// The region statistics over the whole picture.
void BM_RegionRatioStats(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RegionRatioStats(f.source, TWorkRect{0, 0, kWidth, kHeight}));
    Report(state);
}

// Every iteration starts from a full mask; refilling it (750 KB) is part of the time.
void BM_MarkLayer_8Boxes(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    TBitMask mask;
    mask.Width = kWidth;
    mask.Height = kHeight;
    AllocateMask(mask);
    for (auto _ : state) {
        FillMaskRect(mask, std::nullopt, true);
        benchmark::DoNotOptimize(MarkLayer(f.source, f.boxes, mask, std::nullopt, nullptr));
    }
    Report(state);
}

void BM_PaintLayer_Replace(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PaintLayer(f.source, f.target, f.layer, nullptr, MakeColor(200, 120, 40), 2));
    Report(state);
}

void BM_DesaturateMasked(benchmark::State& state) {
    Fixture& f = Shared();
    SetThreadCount(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DesaturateMasked(f.source, f.target, f.layer, nullptr));
    Report(state);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCorrection_OneSet)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ScalarThreeTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCorrection_TwoSetsGamma)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ApplyCorrection_ThreeSetsGamma)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ApplyCorrection_LayerGamma)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindExtremePixels)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ChannelHistograms_Dominant)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ChannelHistograms_All)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RegionRatioStats)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainDarkBrightLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHistogramLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkLayer_8Boxes)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PaintLayer_Replace)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DesaturateMasked)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bool WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// The source pixels (top row first, blue-green-red, no padding) and the one-set table
// interleaved per level, as raw files for `vips rawload`.
int WriteVipsInput(const std::string& dir) {
    Fixture& f = Shared();
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(kPixels) * 3);
    for (int y = 0; y < kHeight; ++y)
        pixels.insert(pixels.end(), f.source.TopRow(y), f.source.TopRow(y) + 3 * kWidth);
    std::vector<uint8_t> lut;
    for (int v = 0; v < 256; ++v)
        lut.insert(lut.end(), {f.curve.Blue[v], f.curve.Green[v], f.curve.Red[v]});
    if (!WriteFile(dir + "/pixels.raw", pixels.data(), pixels.size()) ||
        !WriteFile(dir + "/lut.raw", lut.data(), lut.size())) {
        std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
        return 1;
    }
    // Our own result for the same table, to check that vips computed the same bytes.
    TCorrectionParams params;
    params.TableSets = {f.curve};
    ApplyCorrection(f.source, f.target, params, nullptr);
    pixels.clear();
    for (int y = 0; y < kHeight; ++y)
        pixels.insert(pixels.end(), f.target.TopRow(y), f.target.TopRow(y) + 3 * kWidth);
    return WriteFile(dir + "/expected.raw", pixels.data(), pixels.size()) ? 0 : 1;
}

// The whole-process counterpart of `vips maplut in out lut`: reads the raw pixels and the table
// written by WriteVipsInput, applies the table with ApplyCorrection on the given number of
// threads (0: every core) and writes the raw result.
int MapLut(const std::string& in, const std::string& lutFile, const std::string& out, int threads) {
    SetThreadCount(threads);
    FILE* file = std::fopen(lutFile.c_str(), "rb");
    uint8_t lut[768];
    const bool lutOk = file && std::fread(lut, 1, sizeof lut, file) == sizeof lut;
    if (file) std::fclose(file);
    TTableSet set;
    for (int v = 0; v < 256; ++v)
        set.Blue[v] = lut[3 * v], set.Green[v] = lut[3 * v + 1], set.Red[v] = lut[3 * v + 2];
    TBitmapInfoHeader h;
    h.biWidth = kWidth;
    h.biHeight = kHeight;
    TDIBImage source, target;
    if (!lutOk || !source.Allocate(h) || !target.Allocate(h)) return 1;
    file = std::fopen(in.c_str(), "rb");
    bool ok = file != nullptr;
    for (int y = 0; ok && y < kHeight; ++y)
        ok = std::fread(source.TopRow(y), 1, 3 * kWidth, file) == 3 * size_t(kWidth);
    if (file) std::fclose(file);
    if (!ok) return 1;
    TCorrectionParams params;
    params.TableSets = {set};
    ApplyCorrection(source, target, params, nullptr);
    file = std::fopen(out.c_str(), "wb");
    ok = file != nullptr;
    for (int y = 0; ok && y < kHeight; ++y)
        ok = std::fwrite(target.TopRow(y), 1, 3 * kWidth, file) == 3 * size_t(kWidth);
    if (file) ok = std::fclose(file) == 0 && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-vips-input") return WriteVipsInput(argv[2]);
    // --maplut IN LUT OUT [threads, default every core]
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--maplut")
        return MapLut(argv[2], argv[3], argv[4], argc == 6 ? std::atoi(argv[5]) : 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
