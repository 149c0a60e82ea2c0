#include "app/Techniques.h"

#include <gtest/gtest.h>

namespace {

TEST(Techniques, NextAndTheExampleAfterClosing) {
    const struct { int n, next; } steps[] = {{1, 2}, {7, 8}, {14, 15}, {15, 1}, {16, 1}, {0, 1}};
    for (const auto& s : steps)
        EXPECT_EQ(NextTipNumber(s.n), s.next) << s.n;

    // Closing with Yes while technique 7 is shown: the dialog has moved TipNumber on to 8.
    EXPECT_EQ(ExampleAfterTips(NextTipNumber(7)), "Example7");
    // Closing on technique 15 (with Yes or No) makes the next start show technique 1, and Yes
    // there plays example 15.
    EXPECT_EQ(NextTipNumber(15), 1);
    EXPECT_EQ(ExampleAfterTips(1), "Example15");
}

TEST(Techniques, Texts) {
    EXPECT_EQ(TipHeading(3), "Technique 3");
    EXPECT_EQ(TipText(1), "Automatic color correction.\r\n\r\nDo you want to view Technique 1?");
    EXPECT_EQ(TipText(13),
              "Use of \"hatching\" for layer correction.\r\n\r\nDo you want to view Technique 13?");
    EXPECT_EQ(TipText(15), "Use of repeated color correction.\r\n\r\nDo you want to view "
                           "Technique 15?");
    EXPECT_EQ(TipText(0), "");
    EXPECT_EQ(TipText(16), "");
}

TEST(Techniques, ProgressDelayAsTyped) {
    const struct {
        const char* text;
        int32_t value;
        bool beep;
    } cases[] = {
        {"75", 59, false}, {"59", 59, false}, {"0", 0, false},
        {"7", 7, false},   {"-3", 0, false},  {"x", 12, true},
        {"", 12, true},    {"5x", 12, true},  {"99999999999999999999", 59, false},
    };
    for (const auto& c : cases) {
        const TDelayEntry entry = ParseProgressDelay(c.text, 12);
        EXPECT_EQ(entry.Value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(entry.Beep, c.beep) << '"' << c.text << '"';
    }
}

} // namespace
