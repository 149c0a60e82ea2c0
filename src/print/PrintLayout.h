#pragma once
#include "base/MyList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDIBImage;

// One image to print, placed on the paper. Lengths are printer pixels (dots) measured from the
// top-left corner of the physical paper.
struct TPrintedImage {
    std::string Name; // file name without folder
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    long double ResolutionX = 0; // the image's dots per inch
    long double ResolutionY = 0;
    long double AspectRatio = 1; // image height / image width, in pixels
    bool KeepAspectRatio = false;
    bool FitToPage = false;
    bool OneToOne = false;
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    std::string Title;                      // printed centred under the image; empty for none
    std::shared_ptr<const TDIBImage> Image; // kept for as long as the entry lives
    std::vector<uint8_t> ColorProfile;      // the image's (ICC bytes; empty for sRGB)
};

// The images of one print command, the first one being the active image. Never stored in a file.
class TPrintList : public TMyList<TPrintedImage> {
  protected:
    std::unique_ptr<TPrintedImage> ReadItem(ByteReader&, bool& ok) override {
        ok = false;
        return nullptr;
    }
    bool WriteItem(ByteWriter&, const TPrintedImage*) const override { return false; }
};

// The printer as the layout needs it; all lengths in printer pixels unless named in millimetres.
struct TPrinterGeometry {
    int PrinterDpiX = 0;
    int PrinterDpiY = 0;
    int PaperWidth = 0;
    int PaperHeight = 0;
    int OffsetX = 0; // the printable area's offset from the paper's corner
    int OffsetY = 0;
    int PrintableWidthMm = 0; // whole millimetres
    int PrintableHeightMm = 0;
};

// The scaled picture of the paper in a preview panel.
struct TPreviewGeometry {
    long double PreviewScale = 1; // preview pixels per millimetre of paper, at most 1
    int PaperBoxWidth = 0;
    int PaperBoxHeight = 0;
    int PrintableBoxLeft = 0; // inside the paper box
    int PrintableBoxTop = 0;
    int PrintableBoxWidth = 0;
    int PrintableBoxHeight = 0;
    long double PreviewKX = 0; // preview pixels per printer pixel
    long double PreviewKY = 0;
};

// A rectangle as left, top, width, height.
struct TBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Contains(int x, int y) const {
        return x >= Left && int64_t(x) < int64_t(Left) + Width && y >= Top &&
               int64_t(y) < int64_t(Top) + Height;
    }
    friend bool operator==(const TBox&, const TBox&) = default;
};

enum TPrintUnits { puMillimetres = 0, puInches = 1 };

// The paper and printable-area boxes for a panel of the given client size (pixels).
TPreviewGeometry ComputePreview(const TPrinterGeometry& printer, int panelWidth, int panelHeight);
// The preview rectangle of a place on the paper (printer pixels), inside the printable-area box.
// Any 64-bit place (from a damaged file) gives a box within the int range.
TBox PreviewBox(const TPrinterGeometry& printer, const TPreviewGeometry& preview, int64_t left,
                int64_t top, int64_t width, int64_t height);

// Printer pixels to millimetres (pixels * 25.4 / dpi) or inches (pixels / dpi); 0 for no dpi.
long double PixelsToUnit(long double pixels, int dpi, int units);
// A length in the unit to printer pixels, rounded towards zero; a value a hair below a whole
// number of pixels (from the unit round trip) counts as that number.
int32_t UnitToPixels(long double value, int dpi, int units);
// Whole millimetres in the unit.
long double MmToUnit(long double millimetres, int units);

// The value with the given number of decimals and a point ("12.50").
std::string FormatDecimal(long double value, int decimals);
