/*
 * Checks the number handling behind the background and colour dialogs with tables of inputs and
 * results, without opening a dialog. For the background level, typed text is parsed, clamped to
 * 0.01 to 9.99, and then shown with two decimals and as an up-down position in tenths. Colour
 * levels and brightness are whole numbers from 0 to 255.
 */
#include "correction/DialogArithmetic.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Out of range is not the same as unreadable: "-3" is a number and becomes 0.01, while "1,5" and
// "nan" are refused. The position drops the hundredths, so 1.25 gives 12.
TEST(BackgroundDialog, TypedTextIsReadWithAPointAndClamped) {
    struct Case {
        const char* text;
        bool number;
        long double stored;
        int position;
    };
    const Case cases[] = {
        {"0", true, 0.01L, 0},     {"20", true, 9.99L, 99},   {"1.25", true, 1.25L, 12},
        {" 2.5 ", true, 2.5L, 25}, {"1.30", true, 1.30L, 13}, {"-3", true, 0.01L, 0},
        {"1,5", false, 0, 0},      {"abc", false, 0, 0},      {"", false, 0, 0},
        {"nan", false, 0, 0},      {"inf", false, 0, 0},      {"1.5x", false, 0, 0},
    };
    for (const Case& c : cases) {
        long double value = 0;
        ASSERT_EQ(ParseDecimal(c.text, value), c.number) << c.text;
        if (!c.number) continue;
        const long double level = ClampBackgroundLevel(value);
        // Comparing the two-decimal text keeps tiny binary differences in the long doubles from
        // mattering.
        EXPECT_EQ(FormatTwoDecimals(level), FormatTwoDecimals(c.stored)) << c.text;
        EXPECT_EQ(BackgroundUpDownPosition(level), c.position) << c.text;
    }
}

// The position replaces everything above the hundredths: 2.37 at position 5 becomes 0.5 + 0.07 =
// 0.57. A result of zero is raised to the minimum, so 0.10 at 0 gives 0.01.
TEST(BackgroundDialog, UpDownSetsTheTenthsAndKeepsTheHundredths) {
    struct Case {
        long double level;
        int position;
        const char* shown;
    };
    const Case cases[] = {{1.25L, 13, "1.35"}, {1.25L, 11, "1.15"}, {1.30L, 14, "1.40"},
                          {0.05L, 0, "0.05"},  {0.10L, 0, "0.01"},  {9.99L, 99, "9.99"},
                          {1.0L, 99, "9.90"},  {2.37L, 5, "0.57"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatTwoDecimals(BackgroundLevelFromUpDown(c.position, c.level)), c.shown)
            << double(c.level) << " to " << c.position;
}

TEST(BackgroundDialog, DecimalPointWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A copy is needed because the next setlocale call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    long double value = 0;
    // A failed EXPECT lets the test go on, so the process-wide locale is still restored below.
    EXPECT_TRUE(ParseDecimal("1.5", value));
    EXPECT_EQ(FormatTwoDecimals(value), "1.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ColorDialog, LevelsOutsideTheRangeBecome255) {
    struct Case {
        const char* text;
        bool valid;
        int value;
    };
    for (Case c : {Case{"0", true, 0}, Case{"255", true, 255}, Case{" 17", true, 17},
                   Case{"300", false, 255}, Case{"-5", false, 255}, Case{"", false, 255},
                   Case{"1.5", false, 255}, Case{"x", false, 255}, Case{"256", false, 255}}) {
        // Starting at -1 proves that 255 is written even when the text is refused.
        int value = -1;
        EXPECT_EQ(ParseColorLevel(c.text, value), c.valid) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ColorDialog, BrightnessKeepsTheHueAndGrayTakesTheBrightness) {
    struct Case {
        TRgbColor color;
        int brightness;
        TRgbColor expected;
    };
    const Case cases[] = {
        {{200, 100, 0}, 100, {100, 50, 0}}, {{0, 0, 0}, 80, {80, 80, 80}},
        {{0, 100, 200}, 100, {0, 50, 100}}, {{10, 20, 40}, 255, {64, 128, 255}},
        {{5, 15, 10}, 1, {0, 1, 1}}, // 1/3 and 2/3 round to the nearest
        {{100, 100, 100}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyBrightness(c.color, c.brightness), c.expected) << c.brightness;
    // Gray takes the largest channel, here 200, not an average.
    EXPECT_EQ(MakeGray({10, 200, 30}), (TRgbColor{200, 200, 200}));
    EXPECT_EQ(MakeGray({0, 0, 0}), (TRgbColor{0, 0, 0}));
}

} // namespace
