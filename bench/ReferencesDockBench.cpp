// The References dock's update after a correction of a 6000 x 4000 picture with 24 regions: the
// region report computed from the picture and the correction, then the dock's 24 rows filled and
// painted (BM_ReportAndDock), and the dock alone (BM_DockShowReport). Target: one frame, 16 ms.
#include "correction/ChannelMix.h"
#include "correction/ui/ReferencesDock.h"
#include "image/DIBImage.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Shared input for both benchmarks: a synthetic picture, 24 regions and a ready-made correction,
// built once so that no timed loop pays for it.
struct Fixture {
    TDIBImage image;
    TReferenceInput input;
    TProgramConfiguration config;
    TReferenceSettings settings;
    TCorrectionParams params;
    Fixture() {
        TBitmapInfoHeader h;
        h.biWidth = 6000;
        h.biHeight = 4000;
        image.Allocate(h);
        // The product is 64 bits wide and the cast keeps the low byte: i = 1 gives 64 + 39 = 103.
        for (int64_t i = 0; i < image.ImageSize(); ++i)
            image.Bits[i] = uint8_t(64 + (i * 2654435761u >> 26));
        input.Image = &image;
        for (int i = 0; i < 24; ++i) {
            // Six columns by four rows, without overlap; the last region ends at (5250, 3300),
            // inside the picture.
            const int l = 200 + (i % 6) * 950, t = 300 + (i / 6) * 900;
            input.Regions.push_back({akColorRegion,
                                     {l, t, l + 300, t + 300},
                                     i,
                                     MakeColor(uint8_t(40 + i * 8), 128, uint8_t(200 - i * 6))});
        }
        SetDefaultConfiguration(config);
        config.RefColorMode = 1;
        // High enough that no region counts as a miss, which keeps a second solve out of the
        // timing.
        settings.Threshold = 1000;
        TTableSet t = IdentityTableSet();
        // Integer arithmetic: 100 becomes 110, and the clamp acts from 233 up.
        for (int v = 0; v < 256; ++v)
            t.Red[v] = uint8_t(std::min(255, v * 11 / 10));
        params.TableSets.push_back(t);
        // Each triple sums to 1.
        params.Mix = TChannelMix{{{1.1f, -0.05f, -0.05f}, {0, 1, 0}, {-0.1f, 0, 1.1f}}};
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

TReferencesDock& Dock() {
    // Never deleted, since a static widget would be destroyed after main's QApplication. The first
    // call needs that application to exist.
    static TReferencesDock* dock = [] {
        auto* d = new TReferencesDock;
        d->resize(420, 600);
        d->show();
        QApplication::processEvents();
        return d;
    }();
    return *dock;
}

void BM_DockShowReport(benchmark::State& state) {
    Fixture& f = Shared();
    const TReferenceReport report =
        ReportReferences(f.input, f.config, f.settings, f.params, acTogether);
    TReferencesDock& dock = Dock();
    for (auto _ : state) {
        dock.ShowReport(report, 3.0);
        // Paints at once, where update() would only queue the painting.
        dock.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DockShowReport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportAndDock(benchmark::State& state) {
    Fixture& f = Shared();
    TReferencesDock& dock = Dock();
    for (auto _ : state) {
        // The report is recomputed in each iteration, unlike in BM_DockShowReport.
        dock.ShowReport(ReportReferences(f.input, f.config, f.settings, f.params, acTogether), 3.0);
        dock.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReportAndDock)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform when constructed; a non-empty
    // setting is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
