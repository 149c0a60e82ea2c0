/*
 * Converts between printer pixels, millimetres, inches and preview pixels. ComputePreview fits the
 * paper into a panel and yields the scale factors that PreviewBox then applies to each image's
 * place. The unit functions convert sizes in both directions, and FormatDecimal turns a value into
 * text with a decimal point.
 */
#include "print/PrintLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {
constexpr long double kMmToInch = 0.039370078740157480314L;
} // namespace

TPreviewGeometry ComputePreview(const TPrinterGeometry& printer, int panelWidth, int panelHeight) {
    TPreviewGeometry p;
    // Without a usable resolution or paper size the default geometry is returned, which also keeps
    // the divisions below away from zero.
    if (printer.PrinterDpiX <= 0 || printer.PrinterDpiY <= 0 || printer.PaperWidth <= 0 ||
        printer.PaperHeight <= 0)
        return p;
    const long double paperWmm = printer.PaperWidth * 25.4L / printer.PrinterDpiX;
    const long double paperHmm = printer.PaperHeight * 25.4L / printer.PrinterDpiY;
    // Millimetres are compared directly with panel pixels, and the tighter side decides: paper of
    // 203.2 by 279.4 mm in a panel of 100 by 200 gives the smaller of 0.492 and 0.716.
    if (paperWmm > panelWidth || paperHmm > panelHeight)
        p.PreviewScale = std::min<long double>(panelWidth / paperWmm, panelHeight / paperHmm);
    p.PaperBoxWidth = int(std::nearbyint(paperWmm * p.PreviewScale));
    p.PaperBoxHeight = int(std::nearbyint(paperHmm * p.PreviewScale));
    p.PrintableBoxLeft =
        int(std::trunc(printer.OffsetX * 25.4L / printer.PrinterDpiX * p.PreviewScale));
    p.PrintableBoxTop =
        int(std::trunc(printer.OffsetY * 25.4L / printer.PrinterDpiY * p.PreviewScale));
    p.PrintableBoxWidth = int(std::nearbyint(printer.PrintableWidthMm * p.PreviewScale));
    p.PrintableBoxHeight = int(std::nearbyint(printer.PrintableHeightMm * p.PreviewScale));
    // Taken from the rounded box rather than from the scale, so that image positions agree with
    // the paper as drawn.
    p.PreviewKX = (long double)p.PaperBoxWidth / printer.PaperWidth;
    p.PreviewKY = (long double)p.PaperBoxHeight / printer.PaperHeight;
    return p;
}

namespace {
// trunc(value) held within the int range (a quarter of it, so that sums of two stay in range).
int TruncatedToInt(long double value) {
    constexpr long double kLimit = INT_MAX / 4;
    if (!std::isfinite(value)) return 0;
    return int(std::clamp(std::trunc(value), -kLimit, kLimit));
}
} // namespace

TBox PreviewBox(const TPrinterGeometry& printer, const TPreviewGeometry& preview, int64_t left,
                int64_t top, int64_t width, int64_t height) {
    // Positions become relative to the printable area before scaling: left 300 with offset 100 and
    // factor 0.05 gives 10. Sizes take no offset.
    return {TruncatedToInt((long double)(left - printer.OffsetX) * preview.PreviewKX),
            TruncatedToInt((long double)(top - printer.OffsetY) * preview.PreviewKY),
            TruncatedToInt((long double)width * preview.PreviewKX),
            TruncatedToInt((long double)height * preview.PreviewKY)};
}

long double PixelsToUnit(long double pixels, int dpi, int units) {
    if (dpi <= 0) return 0;
    return units == puInches ? pixels / dpi : pixels * 25.4L / dpi;
}

int32_t UnitToPixels(long double value, int dpi, int units) {
    const long double pixels = units == puInches ? dpi * value : dpi * value * kMmToInch;
    if (!std::isfinite(pixels)) return 0;
    // The limits lie inside the int32 range, so the casts below cannot overflow.
    const long double clamped = std::clamp<long double>(pixels, -2e9L, 2e9L);
    // Pixels converted to the unit and back land a hair below the whole number they came from.
    const long double nearest = std::nearbyint(clamped);
    // A value such as 599.9999999 becomes 600, while 599.7 is cut to 599.
    if (std::fabs(clamped - nearest) < 1e-6L) return int32_t(nearest);
    return int32_t(std::trunc(clamped));
}

long double MmToUnit(long double millimetres, int units) {
    return units == puInches ? millimetres / 25.4L : millimetres;
}

std::string FormatDecimal(long double value, int decimals) {
    char buffer[64];
    // The C locale's printf always writes a point; the program never changes LC_NUMERIC.
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    std::string text = buffer;
    // Guards the text against a locale that writes a decimal comma.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}
