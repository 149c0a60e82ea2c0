/*
 * Checks the small integer helpers for colours and histograms against tables of worked cases. The
 * rules that matter are at the edges: halves round to the even neighbour, ties between channels go
 * to the lower class, and an empty histogram gives a defined result. The ratio function is also
 * run over every pair with a divisor above zero and compared with a calculation in integers.
 */
#include "correction/ColorArithmetic.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorArithmetic, MakeColorAndPacking) {
    const TPixelColor c = MakeColor(200, 100, 50);
    EXPECT_EQ(c.Red, 200);
    EXPECT_EQ(c.Green, 100);
    EXPECT_EQ(c.Blue, 50);
    // Red is in the highest of the three colour bytes and blue in the lowest: 200 is C8, 100 is 64
    // and 50 is 32.
    EXPECT_EQ(PackColor(c), 0x00C86432u);
    EXPECT_EQ(UnpackColor(0x00C86432u), c);
}

TEST(ColorArithmetic, RankOfThree) {
    struct Case {
        int a, b, c, min, median, max;
    };
    for (Case t : {Case{1, 2, 3, 1, 2, 3}, Case{3, 1, 2, 1, 2, 3}, Case{2, 3, 1, 1, 2, 3},
                   Case{5, 5, 1, 1, 5, 5}, Case{7, 7, 7, 7, 7, 7}, Case{-4, 9, 0, -4, 0, 9}}) {
        // Rank 1 is the smallest value, 2 the middle and 3 the largest; equal values take up a
        // rank each.
        EXPECT_EQ(RankOfThree(t.a, t.b, t.c, 1), t.min);
        EXPECT_EQ(RankOfThree(t.a, t.b, t.c, 2), t.median);
        EXPECT_EQ(RankOfThree(t.a, t.b, t.c, 3), t.max);
        // MaxOfThree takes bytes, and -4 would turn into 252, so the negative case is left out.
        if (t.min >= 0) {
            EXPECT_EQ(MaxOfThree(uint8_t(t.a), uint8_t(t.b), uint8_t(t.c)), t.max);
        }
    }
}

TEST(ColorArithmetic, RatioOfRoundsHalvesToEven) {
    struct Case {
        int i, j, ratio;
    };
    // The ratio is a percentage: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38. A divisor of
    // zero counts as 1, so 7/0 gives 700.
    for (Case t : {Case{1, 8, 12}, Case{3, 8, 38}, Case{1, 40, 2}, Case{3, 40, 8},
                   Case{255, 1, 25500}, Case{7, 0, 700}, Case{0, 0, 0}, Case{255, 0, 25500},
                   Case{0, 9, 0}, Case{2, 3, 67}, Case{255, 255, 100}}) {
        EXPECT_EQ(RatioOf(uint8_t(t.i), uint8_t(t.j)), t.ratio) << t.i << "/" << t.j;
    }
}

TEST(ColorArithmetic, RatioTableMatchesIntegerRounding) {
    // Round-half-to-even of 100 i / j in integers: an oracle free of floating point.
    for (int i = 0; i < 256; ++i)
        for (int j = 1; j < 256; ++j) {
            const int num = 100 * i, q = num / j, rem = num % j;
            int expected = q;
            // Rounds up above a half, and at exactly a half only from an odd quotient. For 3/8, q
            // is 37 and the remainder 4, so the result is 38.
            if (2 * rem > j || (2 * rem == j && q % 2 == 1)) ++expected;
            ASSERT_EQ(RatioOf(uint8_t(i), uint8_t(j)), expected) << i << "/" << j;
        }
}

TEST(ColorArithmetic, ChannelOrderClassTiesGoToTheLowerClass) {
    struct Case {
        int r, g, b, cls;
    };
    // The classes stand for the six orders of the channels, from red, green, blue in class 1 to
    // blue, green, red in class 6. (10, 20, 20) fits both 4 and 6 and gets 4.
    for (Case t :
         {Case{10, 10, 10, 1}, Case{30, 20, 10, 1}, Case{30, 10, 20, 2}, Case{20, 30, 10, 3},
          Case{10, 30, 20, 4}, Case{20, 10, 30, 5}, Case{10, 20, 30, 6}, Case{10, 20, 20, 4},
          Case{20, 20, 10, 1}, Case{20, 10, 20, 2}, Case{10, 10, 20, 5}, Case{20, 10, 10, 1},
          Case{10, 20, 10, 3}}) {
        EXPECT_EQ(ChannelOrderClass(uint8_t(t.r), uint8_t(t.g), uint8_t(t.b)), t.cls)
            << t.r << "," << t.g << "," << t.b;
    }
}

TEST(ColorArithmetic, HistogramMean) {
    THistogram h{};
    // Nothing is counted, so there is no total to divide by; the mean is 0 by definition.
    EXPECT_EQ(HistogramMean(h), 0);
    h[2] = 1, h[3] = 1; // 2.5 rounds to 2
    EXPECT_EQ(HistogramMean(h), 2);
    h = {};
    h[3] = 1, h[4] = 1; // 3.5 rounds to 4
    EXPECT_EQ(HistogramMean(h), 4);
    h = {};
    h[0] = 1000000, h[255] = 3000000; // 191.25
    EXPECT_EQ(HistogramMean(h), 191);
}

TEST(ColorArithmetic, HistogramLimit) {
    THistogram empty{};
    EXPECT_EQ(HistogramLimit(empty, 50, 1), 0);
    EXPECT_EQ(HistogramLimit(empty, 50, 2), 255);

    THistogram h{};
    // 120 pixels in all. Direction 1 sums upwards from level 0 and direction 2 downwards from 255,
    // until the count is reached. For 50 upwards, 30 at level 10 are too few and 60 at level 20
    // are enough.
    h[10] = 30, h[20] = 30, h[200] = 40, h[240] = 20;
    struct Case {
        int count, direction, level;
    };
    // A count of 121 is never reached and gives the end where the search starts, 0 or 255, just as
    // a count of 0 does.
    for (Case t : {Case{50, 1, 20}, Case{30, 1, 10}, Case{31, 1, 20}, Case{100, 1, 200},
                   Case{121, 1, 0}, Case{50, 2, 200}, Case{20, 2, 240}, Case{90, 2, 20},
                   Case{121, 2, 255}, Case{0, 1, 0}, Case{0, 2, 255}}) {
        EXPECT_EQ(HistogramLimit(h, uint16_t(t.count), t.direction), t.level)
            << t.count << " dir " << t.direction;
    }
}

} // namespace
