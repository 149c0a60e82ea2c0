// Colour management. Repainting an image window's 1600 x 1000 client area at 1:1 through the
// display tiles: an sRGB picture and an Adobe RGB one (tiles kept, as on every repaint that follows
// a first one, and tiles made anew, as after a change), against one QPainter::drawImage of the
// visible part.
#include "base/ThreadCount.h"
#include "image/ColorProfile.h"
#include "view/DisplayCache.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <lcms2.h>

namespace {

constexpr int kClientWidth = 1600, kClientHeight = 1000;

const TDIBImage& BigImage() {
    static TDIBImage image;
    if (!image.Bits) {
        TBitmapInfoHeader h;
        h.biWidth = 6000;
        h.biHeight = 4000;
        image.Allocate(h);
        for (int64_t i = 0; i < image.ImageSize(); ++i)
            image.Bits[i] = uint8_t(i * 2654435761u >> 24);
    }
    return image;
}

// The client area, scrolled to the middle of the picture.
TZoomRect Visible() {
    const int sx = 2000, sy = 1500;
    return {sx, sy, sx + kClientWidth, sy + kClientHeight};
}

void Repaint(benchmark::State& state, const TIccBytes& profile, bool keepTiles) {
    QImage screen(kClientWidth, kClientHeight, QImage::Format_RGB32);
    TDisplayCache cache;
    cache.SetPictureProfile(profile);
    const TZoomRect area = Visible();
    for (auto _ : state) {
        if (!keepTiles) cache.Clear();
        QPainter painter(&screen);
        cache.Paint(BigImage(), 1, area, [&](const TDisplayTile& tile) {
            const TZoomRect part{
                std::max(tile.Area.Left, area.Left), std::max(tile.Area.Top, area.Top),
                std::min(tile.Area.Right, area.Right), std::min(tile.Area.Bottom, area.Bottom)};
            const QImage pixels(reinterpret_cast<const uchar*>(tile.Pixels.data()),
                                tile.Drawn.Width(), tile.Drawn.Height(), tile.Stride * 4,
                                QImage::Format_RGB32);
            painter.drawImage(QPoint(part.Left - area.Left, part.Top - area.Top), pixels,
                              QRect(part.Left - tile.Drawn.Left, part.Top - tile.Drawn.Top,
                                    part.Width(), part.Height()));
        });
        painter.end();
        benchmark::DoNotOptimize(screen.bits());
    }
}

void BM_DrawImageOfVisiblePart(benchmark::State& state) {
    QImage screen(kClientWidth, kClientHeight, QImage::Format_RGB32);
    QImage visible(kClientWidth, kClientHeight, QImage::Format_RGB32);
    visible.fill(0xFF336699);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(QPoint(0, 0), visible);
        painter.end();
        benchmark::DoNotOptimize(screen.bits());
    }
}
BENCHMARK(BM_DrawImageOfVisiblePart)->Unit(benchmark::kMillisecond);

void BM_RepaintSrgb(benchmark::State& state) {
    Repaint(state, {}, true);
}
BENCHMARK(BM_RepaintSrgb)->Unit(benchmark::kMillisecond);

void BM_RepaintAdobeRgb(benchmark::State& state) {
    Repaint(state, BuiltInProfileBytes(TBuiltInProfile::AdobeRgb), true);
}
BENCHMARK(BM_RepaintAdobeRgb)->Unit(benchmark::kMillisecond);

void BM_FirstPaintSrgb(benchmark::State& state) {
    Repaint(state, {}, false);
}
BENCHMARK(BM_FirstPaintSrgb)->Unit(benchmark::kMillisecond);

void BM_FirstPaintAdobeRgb(benchmark::State& state) {
    Repaint(state, BuiltInProfileBytes(TBuiltInProfile::AdobeRgb), false);
}
BENCHMARK(BM_FirstPaintAdobeRgb)->Unit(benchmark::kMillisecond);

// Converting the 24 MP picture from Adobe RGB to sRGB in place: the program's conversion over
// every core the process may use, against Little CMS's transform row by row on one thread as
// tificc runs it (the same 8-bit formats, perceptual intent, default flags).
void BM_ConvertToSrgb(benchmark::State& state) {
    const TIccBytes adobe = BuiltInProfileBytes(TBuiltInProfile::AdobeRgb);
    SetThreadCount(0);
    for (auto _ : state) {
        state.PauseTiming();
        TDIBImage& image = const_cast<TDIBImage&>(BigImage());
        state.ResumeTiming();
        ConvertImageToSrgb(image, adobe);
        benchmark::DoNotOptimize(image.Bits);
    }
}
BENCHMARK(BM_ConvertToSrgb)->Unit(benchmark::kMillisecond);

void BM_LcmsTransformLikeTificc(benchmark::State& state) {
    const TIccBytes adobe = BuiltInProfileBytes(TBuiltInProfile::AdobeRgb);
    cmsHPROFILE input = cmsOpenProfileFromMem(adobe.data(), cmsUInt32Number(adobe.size()));
    cmsHPROFILE output = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(input, TYPE_BGR_8, output, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    TDIBImage& image = const_cast<TDIBImage&>(BigImage());
    for (auto _ : state) {
        for (int y = 0; y < image.Height(); ++y)
            cmsDoTransform(transform, image.TopRow(y), image.TopRow(y),
                           cmsUInt32Number(image.Width()));
        benchmark::DoNotOptimize(image.Bits);
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(input);
    cmsCloseProfile(output);
}
BENCHMARK(BM_LcmsTransformLikeTificc)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // QPainter on a QImage needs the application's fonts and no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
