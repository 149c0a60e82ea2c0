// The used-areas file ("Tintwise.prn") on arbitrary bytes, read for an A4 sheet at 600 dpi, then
// every area measured for the preview as the print dialog paints it, hit-tested, added again and
// written back.
#include "print/PageFilling.h"
#include "print/PrintLayout.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TPrinterGeometry printer;
    printer.PrinterDpiX = printer.PrinterDpiY = 600;
    printer.PaperWidth = 4960;
    printer.PaperHeight = 7016;
    printer.OffsetX = printer.OffsetY = 100;
    printer.PrintableWidthMm = 201;
    printer.PrintableHeightMm = 288;
    const TPreviewGeometry preview = ComputePreview(printer, 300, 320);

    MemoryReader in(std::span<const uint8_t>(data, size));
    TPageFilling areas;
    areas.Read(in, printer.PaperWidth, printer.PaperHeight);
    const int count = areas.Count();
    for (int i = 0; i < count; ++i) {
        const TFilledArea* a = areas.Items(i);
        if (!a || a->Sheet < 0 || a->Sheet >= kPrintSheets || a->Right < a->Left) __builtin_trap();
        const TBox b = PreviewBox(printer, preview, a->Left, a->Top, int64_t(a->Right) - a->Left,
                                  int64_t(a->Bottom) - a->Top);
        if (b.Width < 0 || b.Height < 0) __builtin_trap();
        (void)b.Contains(10, 10);
        areas.AddArea(a->Sheet, a->Left, a->Top,
                      a->Right - int64_t(a->Left) > INT32_MAX
                          ? INT32_MAX
                          : int32_t(int64_t(a->Right) - a->Left),
                      1);
    }
    MemoryWriter out;
    if (!areas.SaveToStream(out)) __builtin_trap();
    return 0;
}
