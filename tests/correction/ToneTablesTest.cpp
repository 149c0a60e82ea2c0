/*
 * Checks the 256-entry tables that turn a level into another level or into a float factor:
 * straight lines, three-point curves, gamma factors and fractions, and the joining of two table
 * sets. Hand-worked entries cover rounding, clamping and degenerate points, while reference tables
 * pin every entry, the float ones down to the bit. The tests share no state; each builds its
 * tables from scratch or refills them before use.
 */
#include "correction/ToneTables.h"

#include "GoldenTables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

TToneTable Line(int x1, int y1, int x2, int y2) {
    TToneTable t;
    // The filler 77 makes an entry that the builder skips stand out instead of passing as a zero.
    t.fill(77);
    BuildLineTable(t, uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2));
    return t;
}

TToneTable Curve(TCurvePoint p0, TCurvePoint p1, TCurvePoint p2) {
    TToneTable t;
    t.fill(77);
    BuildCurveTable(p0, p1, p2, t);
    return t;
}

TEST(ToneTables, LineTableEntries) {
    struct Case {
        int x1, y1, x2, y2, v, expected;
    };
    // The slope of (0,0)-(200,100) is 0.5, so level 3 gives 1.5 and goes to 2, while level 5 gives
    // 2.5 and also goes to 2. For (50,0)-(100,255) the slope is 5.1: level 10 would be -204 and
    // level 150 would be 510, hence 0 and 255. With x1 = x2, level x1 gets y1 and y2 plays no
    // part.
    for (Case c : {
             Case{0, 0, 255, 255, 0, 0},
             Case{0, 0, 255, 255, 128, 128},
             Case{0, 0, 255, 255, 255, 255},
             // Halves round to even.
             Case{0, 0, 200, 100, 1, 0},
             Case{0, 0, 200, 100, 3, 2},
             Case{0, 0, 200, 100, 5, 2},
             Case{0, 0, 200, 100, 7, 4},
             Case{1, 0, 3, 1, 2, 0},
             Case{1, 0, 3, 1, 4, 2},
             // The slope is a float: 1/6 rounds up, so 3 * k lies just above one half.
             Case{0, 0, 6, 1, 3, 1},
             Case{0, 0, 6, 1, 15, 3},
             // Clamped at both ends.
             Case{50, 0, 100, 255, 10, 0},
             Case{50, 0, 100, 255, 150, 255},
             Case{0, 255, 255, 0, 0, 255},
             Case{0, 255, 255, 0, 255, 0},
             // x1 = x2: a step.
             Case{100, 50, 100, 0, 99, 0},
             Case{100, 50, 100, 0, 100, 50},
             Case{100, 50, 100, 0, 101, 255},
         }) {
        EXPECT_EQ(Line(c.x1, c.y1, c.x2, c.y2)[c.v], c.expected)
            << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") at " << c.v;
    }
    TToneTable identity = Line(0, 0, 255, 255);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(identity[v], v);
}

TEST(ToneTables, CurveThroughTheIdentityPointsIsNearlyTheIdentity) {
    const TToneTable t = Curve({0, 0}, {128, 128}, {255, 255});
    for (int v = 0; v < 256; ++v)
        EXPECT_LE(std::abs(t[v] - v), 1) << v;
}

TEST(ToneTables, CurveTablesMatchTheReferenceModel) {
    struct Case {
        TCurvePoint p0, p1, p2;
        // Points at 256 entries, one for each level. The length is not carried along, so a shorter
        // array would be read past its end.
        const uint8_t* golden;
    };
    for (Case c : {Case{{0, 0}, {128, 128}, {255, 255}, golden::kCurveIdentity},
                   Case{{0, 0}, {100, 160}, {255, 255}, golden::kCurveLift},
                   Case{{20, 10}, {90, 140}, {230, 250}, golden::kCurveInset}}) {
        const TToneTable t = Curve(c.p0, c.p1, c.p2);
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(t[v], c.golden[v]) << "P1 (" << c.p1.X << "," << c.p1.Y << ") level " << v;
    }
}

TEST(ToneTables, CurveGoesThroughItsMiddlePointAndIsStraightOutside) {
    const TToneTable t = Curve({20, 10}, {90, 140}, {230, 250});
    // The straight line between the ends would give 10 + 70 * 8 / 7 = 90 at level 90, so a value
    // near 140 shows that the curve really bends.
    EXPECT_NEAR(t[90], 140, 1);
    // Outside 20..230 the line through (20, 10) and (230, 250): slope 8/7.
    EXPECT_EQ(t[0], 0);     // -12.9 clamps to 0
    EXPECT_EQ(t[10], 0);    // -1.43 clamps to 0
    EXPECT_EQ(t[15], 4);    // 4.29
    EXPECT_EQ(t[240], 255); // 261.4 clamps to 255
}

TEST(ToneTables, CurveWithoutInteriorLevelIsTheLineThroughTheEnds) {
    // Middle point on an end, or outside the span: no bend, never a crash.
    const TToneTable doubled = Curve({0, 0}, {0, 50}, {100, 200});
    const TToneTable doubledToo = Curve({0, 0}, {100, 10}, {100, 200});
    const TToneTable outside = Curve({0, 0}, {150, 10}, {100, 200});
    for (int v = 0; v < 256; ++v) {
        // The ends (0, 0) and (100, 200) give slope 2 whatever the middle point says. Level 127
        // still gives 254; from 128 on the result is clamped.
        const int expected = std::min(2 * v, 255);
        EXPECT_EQ(doubled[v], expected) << v;
        EXPECT_EQ(doubledToo[v], expected) << v;
        EXPECT_EQ(outside[v], expected) << v;
    }
    // All three abscissas equal: the step of slope 255 through the end point.
    const TToneTable step = Curve({100, 50}, {100, 80}, {100, 60});
    // The end point that counts is the last one, with 60 at level 100. One level to either side,
    // 60 - 255 and 60 + 255 are clamped to 0 and 255.
    EXPECT_EQ(step[99], 0);
    EXPECT_EQ(step[100], 60);
    EXPECT_EQ(step[101], 255);
    // Adjacent ends leave no interior level either.
    const TToneTable adjacent = Curve({100, 100}, {100, 0}, {101, 102});
    EXPECT_EQ(adjacent[100], 100);
    EXPECT_EQ(adjacent[101], 102);
}

TEST(ToneTables, GammaFactorTable) {
    TFactorTable f;
    BuildGammaFactorTable(f, 1.0f);
    // A factor times its level gives the new level, so level 0 would mean dividing 0 by 0; its
    // entry is expected to be a plain 0.
    EXPECT_EQ(f[0], 0.0f);
    for (int v = 1; v < 256; ++v)
        EXPECT_NEAR(f[v], 1.0f, 1e-6f) << v;

    BuildGammaFactorTable(f, 2.0f);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_NEAR(f[128], 1.4114f, 1e-4f); // level 128 goes to about 180.7
    EXPECT_NEAR(f[255], 1.0f, 1e-6f);

    BuildGammaFactorTable(f, 0.5f); // 255 - sqrt(1 - d) * 255, darkening
    // Worked through: 1 - 128 / 255 is about 0.498, its root 0.7057, and 255 - 179.96 leaves about
    // 75.0 for level 128, a factor near 0.586.
    EXPECT_NEAR(f[128] * 128, 255 - std::sqrt(1 - 128 / 255.0) * 255, 1e-3);
    EXPECT_LT(f[128], 1.0f);
}

TEST(ToneTables, GammaTablesMatchTheReferenceModel) {
    struct Case {
        const char* name;
        bool fraction;
        int n;
        float gamma;
        const uint32_t* golden;
    };
    for (Case c : {Case{"factors 0.5", false, 0, 0.5f, golden::kGammaFactors0_5},
                   Case{"factors 1.0", false, 0, 1.0f, golden::kGammaFactors1_0},
                   Case{"factors 2.2", false, 0, 2.2f, golden::kGammaFactors2_2},
                   Case{"fractions 200, 0.5", true, 200, 0.5f, golden::kFractions200_0_5},
                   Case{"fractions 255, 2.2", true, 255, 2.2f, golden::kFractions255_2_2}}) {
        TFactorTable f;
        if (c.fraction)
            BuildGammaFractionTable(uint8_t(c.n), f, c.gamma);
        else
            BuildGammaFactorTable(f, c.gamma);
        // Comparing the bit patterns allows no tolerance, so even a reordered float operation that
        // changes the last bit of an entry fails here.
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(std::bit_cast<uint32_t>(f[v]), c.golden[v])
                << c.name << " level " << v << ": " << f[v] << " vs "
                << std::bit_cast<float>(c.golden[v]);
    }
}

TEST(ToneTables, GammaFractionTable) {
    TFactorTable f;
    f.fill(-1.0f);
    // A limit of 0 must not lead to a division by it: each level, 0 included, gets the full
    // fraction 1. The -1 filled in beforehand shows that the entries were really written.
    BuildGammaFractionTable(0, f, 0.5f);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(f[v], 1.0f) << v;

    f.fill(-1.0f);
    BuildGammaFractionTable(200, f, 0.5f);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_NEAR(f[100], 0.29289f, 1e-5f); // 1 - sqrt(0.5)
    // From the limit upwards the fraction stays at 1; the curve itself covers only the levels
    // below 200.
    for (int v = 200; v < 256; ++v)
        EXPECT_EQ(f[v], 1.0f) << v;

    BuildGammaFractionTable(100, f, 2.0f); // sqrt(v / 100)
    EXPECT_NEAR(f[25], 0.5f, 1e-7f);
}

TEST(ToneTables, ComposedSetsEqualTheirSequence) {
    TTableSet a, b;
    BuildLineTable(a.Blue, 0, 30, 255, 200);
    BuildLineTable(a.Green, 20, 0, 200, 255);
    BuildCurveTable({0, 0}, {100, 160}, {255, 255}, a.Red);
    BuildLineTable(b.Blue, 0, 255, 255, 0);
    BuildCurveTable({10, 0}, {120, 80}, {240, 255}, b.Green);
    BuildLineTable(b.Red, 50, 0, 50, 90);
    // The first argument is applied first. For blue, level 0 goes to 30 in a and then to 225 in b;
    // the other order would give 255 and then 200, so an exchange of the arguments is noticed.
    const TTableSet ab = ComposeTableSets(a, b);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(ab.Blue[v], b.Blue[a.Blue[v]]);
        EXPECT_EQ(ab.Green[v], b.Green[a.Green[v]]);
        EXPECT_EQ(ab.Red[v], b.Red[a.Red[v]]);
    }
    EXPECT_EQ(ComposeTableSets(IdentityTableSet(), a), a);
}

} // namespace
