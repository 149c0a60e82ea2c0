/*
 * Checks which texts ParseDecimal takes as a number: an optional sign, digits with at most one
 * point, and white space around them. Exponents, hexadecimal, "nan", "inf" and a decimal comma are
 * refused. The second test repeats the point and the comma under a locale that writes a comma.
 */
#include "base/DecimalText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(DecimalText, PointNumbersAndNothingElse) {
    struct Case {
        const char* text;
        bool number;
        long double value;
    };
    // Has to outlive the cases, which keep only a pointer to its characters.
    const std::string huge(5000, '9'); // beyond any finite value
    const Case cases[] = {
        {"12.5", true, 12.5L},    {"-3", true, -3},      {"+4", true, 4},    {".5", true, 0.5L},
        {"5.", true, 5},          {" 2.5 ", true, 2.5L}, {"\t7\t", true, 7}, {"-.25", true, -0.25L},
        {"0.3", true, 0.3L},      {"1.30", true, 1.3L},  {"12,5", false, 0}, {"", false, 0},
        {" ", false, 0},          {".", false, 0},       {"-", false, 0},    {"1e3", false, 0},
        {"nan", false, 0},        {"inf", false, 0},     {"+-3", false, 0},  {"--3", false, 0},
        {"1.2.3", false, 0},      {"0x1A", false, 0},    {"1 2", false, 0},  {"abc", false, 0},
        {huge.c_str(), false, 0},
    };
    for (const Case& c : cases) {
        // No case has the value -99, so finding it afterwards proves that nothing was stored.
        long double value = -99;
        ASSERT_EQ(ParseDecimal(c.text, value), c.number) << c.text;
        // Correctly rounded, as the same literal in the program; a refused text leaves the value.
        EXPECT_EQ(value, c.number ? c.value : -99) << c.text;
    }
}

TEST(DecimalText, APointWhateverTheLocale) {
    // Asks for the current locale without changing it. The text is copied because later setlocale
    // calls may overwrite it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // If neither locale is installed the old one stays in force; the checks still hold.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    long double value = 0;
    EXPECT_TRUE(ParseDecimal("1.5", value));
    EXPECT_EQ(value, 1.5L);
    EXPECT_FALSE(ParseDecimal("1,5", value));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
