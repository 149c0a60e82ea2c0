/*
 * Checks the conversions behind the operation panel: edit text to numbers, gamma to its text and
 * up-down position and back, and the control groups shown for operations 0 to 5. Text that is not
 * a whole number in the expected form yields nullopt, while a readable number out of range is
 * pulled to the nearest bound.
 */
#include "correction/OperationPanel.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(OperationPanel, IntegerEdits) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"150", 100},         {"-99", -99},          {"-500", -99},
                 {"42", 42},           {"abc", std::nullopt}, {"", std::nullopt},
                 {"4x", std::nullopt}, {"-", std::nullopt},   {"99999999999999999999", 100}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadIntegerEdit(c.text, -99, 100), c.value) << c.text;
}

TEST(OperationPanel, GammaEditAndUpDown) {
    EXPECT_EQ(ReadGammaEdit("abc"), std::nullopt);
    EXPECT_EQ(ReadGammaEdit("1,5"), std::nullopt); // a point is the separator
    EXPECT_FLOAT_EQ(*ReadGammaEdit("12"), 9.99f);
    EXPECT_FLOAT_EQ(*ReadGammaEdit("0"), 0.01f);
    EXPECT_FLOAT_EQ(*ReadGammaEdit("1.5"), 1.5f);
    EXPECT_EQ(GammaText(1.0f), "1.00");
    EXPECT_EQ(GammaText(9.99f), "9.99");
    EXPECT_EQ(GammaUpDownPosition(1.25f), 12);
    // The tenths from the position, the hundredths kept.
    EXPECT_NEAR(GammaFromUpDown(13, 1.25f), 1.35f, 1e-5);
    EXPECT_NEAR(GammaFromUpDown(0, 0.05f), 0.05f, 1e-5);
    // Zero tenths and zero hundredths would add up to 0, so the result is raised to 0.01, the same
    // floor the edit applies.
    EXPECT_FLOAT_EQ(GammaFromUpDown(0, 0.0f), 0.01f);
}

TEST(OperationPanel, GroupsPerOperation) {
    for (int op = 0; op < 6; ++op) {
        const TPanelArrangement a = PanelArrangement(op);
        EXPECT_EQ(a.ReferenceButtons, op <= 1) << op;
        EXPECT_EQ(a.Gamma, op <= 1) << op;
        EXPECT_EQ(a.LayerRange, op >= 1 && op <= 4) << op;
        EXPECT_EQ(a.Filter, op == 5) << op;
        EXPECT_EQ(a.SelectRegionsTool, op >= 1) << op;
    }
}
