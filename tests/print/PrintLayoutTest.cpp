#include "print/PrintJob.h"
#include "print/PrintLayoutModel.h"

#include "PrintTestImages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A 600-dpi printer with A4 paper and a 1/6-inch unprintable margin.
TPrinterGeometry A4At600() {
    TPrinterGeometry g;
    g.PrinterDpiX = g.PrinterDpiY = 600;
    g.PaperWidth = 4960;
    g.PaperHeight = 7016;
    g.OffsetX = g.OffsetY = 100;
    g.PrintableWidthMm = 201;
    g.PrintableHeightMm = 288;
    return g;
}

struct Fixture {
    std::vector<std::shared_ptr<TDIBImage>> images;
    TPrintList list;
    TPrintLayout layout;

    explicit Fixture(int units = puMillimetres, TPrinterGeometry g = A4At600())
        : layout(list, g, units) {}
    TPrintedImage& AddImage(int width, int height, int ppmX = 0, int ppmY = 0) {
        images.push_back(MakePrintImage(width, height, ppmX, ppmY));
        auto entry = std::make_unique<TPrintedImage>();
        entry->Name = "image" + std::to_string(images.size()) + ".bmp";
        entry->Image = images.back();
        return *list.Add(std::move(entry));
    }
};

TEST(PrintLayout, SetImagesGivesEachImageItsOwnPhysicalSizeAndStaggersThem) {
    struct Case {
        int width, height, ppm, dpi;
        int expectWidth, expectHeight;
    } cases[] = {
        {1200, 900, 11811, 600, 2400, 1800}, // 300 dpi on a 600-dpi printer
        {1200, 900, 0, 600, 1200, 900},      // no resolution: a pixel per dot
        {640, 480, 3780, 300, 1999, 1499},   // 96.012 dpi: 1999.75 x 1499.8 dots
        {100, 50, 11811, 1200, 400, 200},
        // 1 pixel per metre: 2.36 billion dots wide, which the layout holds to the paper, the
        // height then being the least the field takes (1 mm).
        {100000, 1, 1, 600, 4748, 23},
    };
    for (const Case& c : cases) {
        TPrinterGeometry g = A4At600();
        g.PrinterDpiX = g.PrinterDpiY = c.dpi;
        Fixture f(puMillimetres, g);
        f.AddImage(c.width, c.height, c.ppm, c.ppm);
        f.layout.SetImages();
        const TPrintedImage& e = *f.list.Items(0);
        EXPECT_EQ(e.Width, c.expectWidth) << c.width << " at " << c.ppm << " ppm";
        EXPECT_EQ(e.Height, c.expectHeight) << c.width << " at " << c.ppm << " ppm";
        EXPECT_EQ(e.Title, e.Name);
        EXPECT_DOUBLE_EQ(double(e.AspectRatio), double(c.height) / c.width);
    }

    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.AddImage(100, 100);
    f.layout.SetImages();
    EXPECT_EQ(f.list.Items(2)->Left, 140); // the third image: 40 dots in from the corner
    EXPECT_EQ(f.list.Items(2)->Top, 140);
    EXPECT_EQ(f.list.Items(0)->Left, 100);
}

// Whether two placed pictures share any printer pixel.
bool Overlap(const TPrintedImage& a, const TPrintedImage& b) {
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
}

bool InsidePrintableArea(const TPrintedImage& e, const TPrinterGeometry& g) {
    const int right = g.OffsetX + g.PrintableWidthMm * g.PrinterDpiX * 10 / 254;
    const int bottom = g.OffsetY + g.PrintableHeightMm * g.PrinterDpiY * 10 / 254;
    return e.Left >= g.OffsetX && e.Top >= g.OffsetY && e.Left + e.Width <= right &&
           e.Top + e.Height <= bottom;
}

TEST(PrintLayout, NewPicturesKeepTheirProportionsAndStayOnTheSheet) {
    // A 1200 x 900 scan at 72 dpi is 16.7 x 12.5 inches: larger than the sheet both ways.
    for (auto [width, height, ppm] :
         {std::tuple{1200, 900, 2835}, {900, 1200, 2835}, {5000, 200, 0}, {1200, 900, 11811}}) {
        Fixture f;
        f.AddImage(width, height, ppm, ppm);
        f.AddImage(width, height, ppm, ppm);
        f.layout.SetImages();
        for (int i = 0; i < 2; ++i) {
            const TPrintedImage& e = *f.list.Items(i);
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " #" +
                         std::to_string(i));
            EXPECT_TRUE(e.KeepAspectRatio);
            const double ratio = (double(e.Height) / e.Width) / (double(height) / width);
            EXPECT_NEAR(ratio, 1.0, 2.0 / std::min(e.Width, e.Height));
            EXPECT_TRUE(InsidePrintableArea(e, A4At600()));
        }
        // What the fields show is the same picture: shown again, it does not move or change.
        const TPrintedImage before = *f.list.Items(0);
        f.layout.Select(1);
        f.layout.Select(1);
        EXPECT_EQ(f.list.Items(0)->Width, before.Width);
        EXPECT_EQ(f.list.Items(0)->Height, before.Height);
    }
}

TEST(PrintLayout, ArrangeLaysThePicturesOutApartInsideThePrintableArea) {
    struct Case {
        std::vector<std::pair<int, int>> sizes; // pixels, at 300 dpi
    } cases[] = {
        {{{600, 450}, {450, 600}, {300, 300}}},                   // small: kept at their size
        {{{2400, 1800}, {2400, 1800}, {2400, 1800}, {900, 600}}}, // too large together
        {{{6000, 300}, {300, 6000}}},                             // long and tall
    };
    for (const Case& c : cases) {
        Fixture f;
        for (auto [w, h] : c.sizes)
            f.AddImage(w, h, 11811, 11811);
        f.layout.SetImages();
        std::vector<std::pair<int, int>> own;
        for (const auto& e : f.list)
            own.emplace_back(e->Width, e->Height);
        f.layout.Arrange();
        const int n = f.list.Count();
        double scale = -1;
        for (int i = 0; i < n; ++i) {
            const TPrintedImage& a = *f.list.Items(i);
            SCOPED_TRACE(i);
            EXPECT_TRUE(InsidePrintableArea(a, A4At600()));
            for (int j = i + 1; j < n; ++j)
                EXPECT_FALSE(Overlap(a, *f.list.Items(j))) << j;
            // One factor for all, and never larger than they were.
            const double s = double(a.Width) / own[size_t(i)].first;
            EXPECT_LE(s, 1.0);
            if (scale < 0) scale = s;
            EXPECT_NEAR(s, scale, 0.01);
            const double ratio = (double(a.Height) / a.Width) /
                                 (double(own[size_t(i)].second) / own[size_t(i)].first);
            EXPECT_NEAR(ratio, 1.0, 2.0 / std::min(a.Width, a.Height));
        }
        if (c.sizes.size() == 3 && c.sizes[0].first == 600) {
            EXPECT_DOUBLE_EQ(scale, 1.0);
        }
    }
}

TEST(PrintLayout, RangesAndUpDownLimitsFollowTheUnit) {
    Fixture mm(puMillimetres), inch(puInches);
    struct Case {
        TLayoutField field;
        double mmMin, mmMax, inchMin, inchMax;
        int udInchMin, udInchMax;
    } cases[] = {
        {lfTop, 4.2333, 292.2333, 0.16667, 11.5052, 1, 115},
        {lfLeft, 4.2333, 205.2333, 0.16667, 8.0800, 1, 80},
        {lfWidth, 1, 201, 0.1, 7.9134, 1, 79},
        {lfHeight, 1, 288, 0.1, 11.3386, 1, 113},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(double(mm.layout.RangeMin(c.field)), c.mmMin, 1e-4) << c.field;
        EXPECT_NEAR(double(mm.layout.RangeMax(c.field)), c.mmMax, 1e-4) << c.field;
        EXPECT_NEAR(double(inch.layout.RangeMin(c.field)), c.inchMin, 1e-4) << c.field;
        EXPECT_NEAR(double(inch.layout.RangeMax(c.field)), c.inchMax, 1e-4) << c.field;
        EXPECT_EQ(inch.layout.UpDownMin(c.field), c.udInchMin) << c.field;
        EXPECT_EQ(inch.layout.UpDownMax(c.field), c.udInchMax) << c.field;
    }
}

TEST(PrintLayout, TypingAcceptsOnlyAPointAsDecimalSeparatorAndClamps) {
    struct Case {
        const char* text;
        bool accepted;
        double value; // the remembered width in mm afterwards
    } cases[] = {
        {"12.5", true, 12.5}, {"12,5", false, 50.8}, {"", false, 50.8},  {"abc", false, 50.8},
        {"1e3", false, 50.8}, {".5", true, 1},       {"999", true, 201}, {"-4", true, 1},
        {"7", true, 7},       {"7.", true, 7},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.AddImage(1200, 900, 23622, 23622); // 600 dpi: 50.8 x 38.1 mm
        f.layout.SetImages();
        EXPECT_EQ(f.layout.Type(lfWidth, c.text), c.accepted) << c.text;
        EXPECT_NEAR(double(f.layout.Value(lfWidth)), c.value, 1e-9) << c.text;
        // Typing alone changes nothing on the sheet; Enter or leaving the box applies it.
        EXPECT_EQ(f.list.Items(0)->Width, 1200) << c.text;
        f.layout.Commit(lfWidth);
        EXPECT_EQ(f.layout.Text(lfWidth), FormatDecimal(c.value, 2)) << c.text;
        EXPECT_EQ(f.list.Items(0)->Width, UnitToPixels(c.value, 600, puMillimetres)) << c.text;
    }
}

TEST(PrintLayout, UpDownKeepsTheDigitsBelowItsStep) {
    struct Case {
        int units;
        const char* typed;
        int position; // where the click moved the control
        double expect;
    } cases[] = {
        {puInches, "2.34", 24, 2.44}, // a tenth up, the hundredths kept
        {puInches, "2.34", 22, 2.24},      {puMillimetres, "12.5", 13, 13.5},
        {puMillimetres, "12.5", 500, 201}, // clamped to the printable width
        {puInches, "0.15", 0, 0.1},        // clamped to the minimum
    };
    for (const Case& c : cases) {
        Fixture f(c.units);
        f.AddImage(1200, 900);
        f.layout.SetImages();
        ASSERT_TRUE(f.layout.Type(lfWidth, c.typed));
        EXPECT_EQ(f.layout.UpDownPosition(lfWidth),
                  int(std::trunc(f.layout.UnitStep() * std::stold(c.typed))));
        f.layout.UpDownClick(lfWidth, c.position);
        EXPECT_NEAR(double(f.layout.Value(lfWidth)), c.expect, 1e-9) << c.typed;
        EXPECT_EQ(f.list.Items(0)->Width, UnitToPixels(c.expect, 600, c.units)) << c.typed;
    }
}

TEST(PrintLayout, ShowingTheFieldsDoesNotShrinkTheImage) {
    // Every pixel count survives the round trip to the unit and back, in either unit.
    for (int units : {puMillimetres, puInches})
        for (int width = 2390; width < 2410; ++width) {
            Fixture f(units);
            f.AddImage(width, 700);
            f.layout.SetImages();
            f.layout.SetUnits(units == puInches ? puMillimetres : puInches);
            f.layout.SetUnits(units);
            EXPECT_EQ(f.list.Items(0)->Width, width) << units;
            EXPECT_EQ(f.list.Items(0)->Height, 700) << units;
        }
}

TEST(PrintLayout, OptionsFitCentreAndOneToOne) {
    // Fit To Page with Keep Aspect Ratio on a landscape image: the printable width limits it.
    {
        Fixture f;
        f.AddImage(3000, 2000);
        f.layout.SetImages();
        f.layout.OptionClicked(loKeepAspectRatio, true);
        f.layout.OptionClicked(loFitToPage, true);
        const TPrintedImage& e = *f.list.Items(0);
        EXPECT_NEAR(double(f.layout.Value(lfWidth)), 201, 1e-9);
        EXPECT_NEAR(double(f.layout.Value(lfHeight)), 134, 1e-9);
        EXPECT_EQ(e.Width, 4748);
        EXPECT_EQ(e.Height, 3165);
        EXPECT_FALSE(f.layout.Editable(lfWidth));
        EXPECT_FALSE(f.layout.Editable(lfHeight));
        EXPECT_TRUE(e.FitToPage && e.KeepAspectRatio);
    }
    // Without the ratio the image fills the printable area.
    {
        Fixture f;
        f.AddImage(3000, 2000);
        f.layout.SetImages();
        f.layout.OptionClicked(loKeepAspectRatio, false);
        f.layout.OptionClicked(loFitToPage, true);
        EXPECT_EQ(f.list.Items(0)->Width, 4748);
        EXPECT_EQ(f.list.Items(0)->Height, 6803);
    }
    // Centring a picture wider than the paper puts it at the printable area's edge.
    {
        Fixture f;
        f.AddImage(6000, 1000);
        f.layout.SetImages();
        f.layout.OptionClicked(loOneToOne, true); // 6000 dots, wider than the paper
        f.layout.OptionClicked(loCenterHorizontally, true);
        f.layout.OptionClicked(loCenterVertically, true);
        const TPrintedImage& e = *f.list.Items(0);
        EXPECT_EQ(e.Width, 6000);
        EXPECT_EQ(e.Left, 100);
        EXPECT_EQ(e.Top, (7016 - 1000) / 2);
        EXPECT_FALSE(f.layout.Editable(lfLeft));
        EXPECT_FALSE(f.layout.Editable(lfTop));
        // Centring follows a new width.
        f.layout.OptionClicked(loOneToOne, false);
        f.layout.Type(lfWidth, "100");
        f.layout.Commit(lfWidth);
        EXPECT_EQ(e.Left, (4960 - e.Width) / 2);
    }
    // Print 1 to 1 drops Keep Aspect Ratio and Fit To Page; unchecking it restores the own size.
    {
        Fixture f;
        f.AddImage(1200, 900, 11811, 11811);
        f.layout.SetImages();
        f.layout.OptionClicked(loKeepAspectRatio, true);
        f.layout.OptionClicked(loFitToPage, true);
        f.layout.OptionClicked(loOneToOne, true);
        const TPrintedImage& e = *f.list.Items(0);
        EXPECT_FALSE(f.layout.Option(loKeepAspectRatio) || f.layout.Option(loFitToPage));
        EXPECT_EQ(e.Width, 1200);
        EXPECT_EQ(e.Height, 900);
        f.layout.OptionClicked(loOneToOne, false);
        EXPECT_EQ(e.Width, 2400);
        EXPECT_EQ(e.Height, 1800);
        EXPECT_TRUE(f.layout.Editable(lfWidth));
    }
    // Keep Aspect Ratio couples the two sizes both ways.
    {
        Fixture f;
        f.AddImage(1000, 500);
        f.layout.SetImages();
        f.layout.OptionClicked(loKeepAspectRatio, false); // a distortion the user asks for
        f.layout.Type(lfHeight, "100");
        f.layout.Commit(lfHeight);
        f.layout.OptionClicked(loKeepAspectRatio, true); // height 100 >= width 42.33 * 0.5
        EXPECT_NEAR(double(f.layout.Value(lfHeight)), 1000 * 25.4 / 600 * 0.5, 1e-9);
        f.layout.Type(lfWidth, "80");
        f.layout.Commit(lfWidth);
        EXPECT_NEAR(double(f.layout.Value(lfHeight)), 40, 1e-9);
        f.layout.Type(lfHeight, "30");
        f.layout.Commit(lfHeight);
        EXPECT_NEAR(double(f.layout.Value(lfWidth)), 60, 1e-9);
    }
}

TEST(PrintLayout, ChoosingDeletingAndDragging) {
    Fixture f;
    f.AddImage(1200, 900);
    f.AddImage(600, 600);
    f.AddImage(300, 300);
    f.layout.SetImages();
    const TPrintedImage* third = f.list.Items(2);
    f.layout.Select(2);
    EXPECT_EQ(f.layout.Active(), third);
    EXPECT_NEAR(double(f.layout.Value(lfLeft)), 140 * 25.4 / 600, 1e-9);

    const TPreviewGeometry preview = ComputePreview(f.layout.Printer(), 300, 320);
    EXPECT_EQ(preview.PaperBoxWidth, 210);
    EXPECT_EQ(preview.PaperBoxHeight, 297);
    // The active image was centred; dragging moves it and turns centring off.
    f.layout.OptionClicked(loCenterHorizontally, true);
    f.layout.OptionClicked(loCenterVertically, true);
    const TBox before = f.layout.PreviewBoxOf(*third, preview);
    EXPECT_EQ(f.layout.HitTest(preview, before.Left + 1, before.Top + 1), 0);
    const int32_t left = third->Left, top = third->Top;
    f.layout.DragActive(preview, 10, -5);
    EXPECT_FALSE(third->CenterHorizontally || third->CenterVertically);
    EXPECT_FALSE(f.layout.Option(loCenterHorizontally));
    EXPECT_EQ(third->Left, left + int(10 / preview.PreviewKX));
    EXPECT_EQ(third->Top, top - int(5 / preview.PreviewKY));
    EXPECT_EQ(f.layout.HitTest(preview, 209, 296), -1);

    EXPECT_TRUE(f.layout.DeleteActive());
    EXPECT_TRUE(f.layout.DeleteActive());
    EXPECT_FALSE(f.layout.DeleteActive()); // the last image stays
    EXPECT_EQ(f.list.Count(), 1);
}

TEST(PrintLayout, PreviewGeometry) {
    struct Case {
        int panelWidth, panelHeight;
        double scale;
        int paperW, paperH, boxLeft, boxW, boxH;
    } cases[] = {
        {300, 320, 1, 210, 297, 4, 201, 288}, // fits: a pixel per millimetre
        {150, 320, 150 / 209.9733, 150, 212, 3, 144, 206},
        {300, 200, 200 / 297.0327, 141, 200, 2, 135, 194},
    };
    for (const Case& c : cases) {
        const TPreviewGeometry p = ComputePreview(A4At600(), c.panelWidth, c.panelHeight);
        EXPECT_NEAR(double(p.PreviewScale), c.scale, 1e-4);
        EXPECT_EQ(p.PaperBoxWidth, c.paperW);
        EXPECT_EQ(p.PaperBoxHeight, c.paperH);
        EXPECT_EQ(p.PrintableBoxLeft, c.boxLeft);
        EXPECT_EQ(p.PrintableBoxWidth, c.boxW);
        EXPECT_EQ(p.PrintableBoxHeight, c.boxH);
        EXPECT_NEAR(double(p.PreviewKX), double(c.paperW) / 4960, 1e-12);
    }
    // No printer geometry: nothing to draw, and no division by zero.
    EXPECT_EQ(ComputePreview(TPrinterGeometry{}, 300, 300).PaperBoxWidth, 0);

    // Places from a damaged layout file at the ends of the int32 range give boxes in range
    // (the extents as the print dialog computes them, Right - Left, reach 2^32).
    const TPreviewGeometry p = ComputePreview(A4At600(), 300, 320);
    const TBox far = PreviewBox(A4At600(), p, INT32_MIN, INT32_MIN, int64_t(INT32_MAX) - INT32_MIN,
                                int64_t(INT32_MAX) - INT32_MIN);
    EXPECT_LT(far.Left, 0);
    EXPECT_GT(far.Width, 0);
    EXPECT_LT(int64_t(far.Left) + far.Width, int64_t(INT32_MAX));
    EXPECT_FALSE(far.Contains(INT32_MAX, INT32_MAX));
    EXPECT_TRUE(far.Contains(0, 0));
}

TEST(PrintJob, PlacesAreMeasuredFromThePrintableArea) {
    TPrintedImage e;
    e.Left = 300;
    e.Top = 500;
    e.Width = 1001;
    e.Height = 400;
    const TBox box = PrintBox(e, A4At600());
    EXPECT_EQ(box, (TBox{200, 400, 1001, 400}));
    EXPECT_EQ(TitleBox(box, 300, 50), (TBox{200 + 350, 800, 300, 50}));
    EXPECT_EQ(TitleBox(box, 1200, 50).Left, 200 - 99); // wider than the image: rounded to zero
}

} // namespace
