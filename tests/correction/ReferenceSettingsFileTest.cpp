/*
 * Checks that the reference settings survive a round trip through a shared text file of key=value
 * lines, and that absent or unusable values fall back to defaults.
 */
#include "correction/ReferenceSettingsFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Text(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReferenceSettingsFile, WrittenBesideOtherSettingsAndReadBack) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(file) << "UndoHistoryImages=7\nReferenceDeltaE=9.0\n";
    TReferenceSettings s;
    s.Analysis = acTogether;
    s.Threshold = 2.5;
    s.GrayLevel = 118;
    ASSERT_TRUE(SaveReferenceSettings(file, s));
    // The old ReferenceDeltaE line is replaced, not doubled, and the foreign line stays.
    EXPECT_EQ(Text(file), "UndoHistoryImages=7\nReferenceAnalysis=1\nReferenceDeltaE=2.5\n"
                          "ReferenceGrayLevel=118\n");
    const TReferenceSettings back = LoadReferenceSettings(file);
    EXPECT_EQ(back.Analysis, acTogether);
    EXPECT_DOUBLE_EQ(back.Threshold, 2.5);
    EXPECT_EQ(back.GrayLevel, 118.0);
}

TEST(ReferenceSettingsFile, MissingOrDamagedValuesGiveTheDefaults) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    const TReferenceSettings none = LoadReferenceSettings(file);
    EXPECT_EQ(none.Analysis, acDefined);
    EXPECT_DOUBLE_EQ(none.Threshold, 3.0);
    EXPECT_FALSE(none.GrayLevel);
    // Each value fails in its own way: an unknown choice, text for a number, and a level above
    // 255.
    std::ofstream(file) << "ReferenceAnalysis=7\nReferenceDeltaE=abc\nReferenceGrayLevel=300\n";
    const TReferenceSettings bad = LoadReferenceSettings(file);
    EXPECT_EQ(bad.Analysis, acDefined);
    EXPECT_DOUBLE_EQ(bad.Threshold, 3.0);
    EXPECT_FALSE(bad.GrayLevel);
}

} // namespace
