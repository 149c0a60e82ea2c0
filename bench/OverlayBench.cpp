// An image window's full repaint of a 1600 x 1000 client area over an 8000 x 6000 image, with
// and without 20 regions, 5 external and 5 internal areas and a cut rectangle on the visible part,
// at 1:16 to 16:1. Each repaint renders the picture, draws it onto the window-sized surface and,
// in the second case, paints the overlays the way the image window does. The CPU column counts
// every thread of the process (Qt may fill large surfaces on helper threads); on a shared
// machine it is the column to compare.
#include "regions/ui/RegionOverlay.h"
#include "view/ViewRender.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Regions and areas spread over the image part a view shows (visible: image pixels).
void Populate(TRefRegionList& regions, TRefRegionList& areas, const TRect& visible) {
    const int w = std::max(visible.Width() / 12, 2), h = std::max(visible.Height() / 12, 2);
    auto at = [&](int column, int row) {
        const int l = visible.Left + column * visible.Width() / 6 + w / 4;
        const int t = visible.Top + row * visible.Height() / 6 + h / 4;
        return TRect{l, t, l + w, t + h};
    };
    for (int i = 0; i < 20; ++i) {
        auto r = std::make_unique<TRefRegion>();
        r->Kind = i < 3 ? uint8_t(i) : uint8_t(rkColorRegion);
        r->Rect = at(i % 6, i / 6);
        r->Color = uint32_t(i % 4) * 0x405060;
        regions.Add(std::move(r));
    }
    for (int i = 0; i < 10; ++i) {
        auto a = std::make_unique<TRefRegion>();
        a->Kind = i < 5 ? rkExternalArea : rkInternalArea;
        a->Rect = at(i % 6, 4 + i / 6);
        areas.Add(std::move(a));
    }
    regions.SetActive(regions.Items(5));
    areas.SetActive(areas.Items(7));
}

void Repaint(benchmark::State& state, bool overlays) {
    const int scale = int(state.range(0));
    const TDIBImage& image = BigImage();
    // Scrolled to the middle of the picture; a picture smaller than the window is not scrolled.
    const int sx = std::max(ScaledLength(image.Width(), scale) / 2 - kClientWidth / 2, 0);
    const int sy = std::max(ScaledLength(image.Height(), scale) / 2 - kClientHeight / 2, 0);
    const TRect clip{sx, sy, sx + kClientWidth, sy + kClientHeight};
    const TPaintPlan plan = PlanPaint(clip, scale, image.Width(), image.Height());
    TRefRegionList regions, areas;
    Populate(regions, areas, plan.Source);
    const TOverlayScene scene{
        &regions,
        &areas,
        {plan.Source.Left + 3, plan.Source.Top + 3, plan.Source.Right / 2, plan.Source.Bottom / 2},
        scale,
        ScaledLength(image.Width(), scale),
        ScaledLength(image.Height(), scale)};
    QImage buffer(plan.Destination.Width(), plan.Destination.Height(), QImage::Format_RGB32);
    QImage window(kClientWidth, kClientHeight, QImage::Format_RGB32);
    const QFont font = QApplication::font();
    for (auto _ : state) {
        RenderView(image, plan, reinterpret_cast<uint32_t*>(buffer.bits()),
                   int(buffer.bytesPerLine() / 4));
        QPainter painter(&window);
        painter.drawImage(QPoint(plan.Destination.Left - sx, plan.Destination.Top - sy), buffer);
        if (overlays) {
            painter.translate(-sx, -sy);
            PaintRegionOverlays(painter, scene, QRect(sx, sy, kClientWidth, kClientHeight), font);
        }
        painter.end();
        benchmark::DoNotOptimize(window.bits());
    }
}

void BM_RepaintPicture(benchmark::State& state) {
    Repaint(state, false);
}
void BM_RepaintWithOverlays(benchmark::State& state) {
    Repaint(state, true);
}
BENCHMARK(BM_RepaintPicture)
    ->DenseRange(-16, -4, 12)
    ->Arg(-2)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_RepaintWithOverlays)
    ->DenseRange(-16, -4, 12)
    ->Arg(-2)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
