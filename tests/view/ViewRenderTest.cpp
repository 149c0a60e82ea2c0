/*
 * Renders a tiny image through PlanPaint and RenderView and compares the 32-bit output with the
 * source pixels. Colors encode coordinates, so each output pixel reveals which source pixel it
 * came from.
 */
#include "view/ViewRender.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 4 x 2 image whose pixel (x, y) has blue x, green y, red 100.
void MakeImage(TDIBImage& image) {
    // ASSERT_TRUE needs a function returning void, hence the reference parameter.
    TBitmapInfoHeader h;
    h.biWidth = 4;
    h.biHeight = 2;
    ASSERT_TRUE(image.Allocate(h));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = image.TopRow(y) + 3 * x;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 100;
        }
}

// Opaque alpha, then red 100 (0x64), green y and blue x: Pixel(2, 1) is 0xFF640102.
uint32_t Pixel(int x, int y) {
    return 0xFF640000u | uint32_t(y) << 8 | uint32_t(x);
}

TEST(ViewRender, RepeatsPixelsWhenEnlarged) {
    TDIBImage image;
    MakeImage(image);
    TPaintPlan plan = PlanPaint({0, 0, 8, 4}, 2, 4, 2);
    std::vector<uint32_t> out(8 * 4);
    RenderView(image, plan, out.data(), 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out[y * 8 + x], Pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(ViewRender, DropsPixelsWhenReduced) {
    TDIBImage image;
    MakeImage(image);
    TPaintPlan plan = PlanPaint({0, 0, 10, 10}, -2, 4, 2);
    ASSERT_EQ(plan.Destination, (TZoomRect{0, 0, 2, 1}));
    std::vector<uint32_t> out(2);
    RenderView(image, plan, out.data(), 2);
    EXPECT_EQ(out[0], Pixel(0, 0));
    // At 1:2 the second output pixel is source column 2, not a blend with column 3.
    EXPECT_EQ(out[1], Pixel(2, 0));
}

} // namespace
