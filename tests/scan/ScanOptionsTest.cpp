// The options shown before a scan fitted to what a device offers, and their file.
#include "scan/ScanOptions.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Resolutions run from 50 to 1200 in steps of 25. The current 300 is what the cases expect back
// when the wanted resolution is 0. Areas are left, top, right, bottom in millimetres.
TScanCapabilities RangeDevice() {
    TScanCapabilities caps;
    caps.ResolutionMin = 50, caps.ResolutionMax = 1200, caps.ResolutionStep = 25;
    caps.Modes = {"Gray", "Color"};
    caps.HasArea = true;
    caps.MaxArea = {0, 0, 215.9, 297};
    caps.Current.Resolution = 300;
    return caps;
}

// Offers a list of resolutions instead of a range and sets no area. Its colour mode is spelled
// "Colour", so an empty wanted mode has to find that spelling as well as "Color".
TScanCapabilities ListDevice() {
    TScanCapabilities caps;
    caps.Resolutions = {75, 150, 300, 600};
    caps.Modes = {"Gray", "Colour"};
    caps.Current.Resolution = 150;
    return caps;
}

} // namespace

// Each case fits a wanted set of options to one device. On the range, 310 lies between the steps
// 300 and 325 and goes to the nearer 300; in the list, 500 is 200 away from 300 but 100 from 600,
// so 600 wins. With the whole area wanted, the result carries the device's largest area, or an
// all-zero one where the device has no area option.
TEST(ScanOptions, FitToTheDevice) {
    struct Case {
        const char* name;
        TScanCapabilities caps;
        TScanOptions wanted;
        TScanOptions expected;
    } cases[] = {
        {"range: on the step",
         RangeDevice(),
         {310, "Gray", true, {}},
         {300, "Gray", true, {0, 0, 215.9, 297}}},
        {"range: clamped",
         RangeDevice(),
         {9600, "Color", true, {}},
         {1200, "Color", true, {0, 0, 215.9, 297}}},
        {"range: the device's own resolution, unknown mode to colour",
         RangeDevice(),
         {0, "Lineart", true, {}},
         {300, "Color", true, {0, 0, 215.9, 297}}},
        {"list: the nearest", ListDevice(), {500, "Gray", true, {}}, {600, "Gray", true, {}}},
        {"list: no area option keeps the whole glass",
         ListDevice(),
         {0, "", false, {1, 2, 3, 4}},
         {150, "Colour", true, {}}},
        {"area clamped to the glass",
         RangeDevice(),
         {300, "Gray", false, {-5, 10, 400, 300}},
         {300, "Gray", false, {0, 10, 215.9, 297}}},
        {"area never empty",
         RangeDevice(),
         {300, "Gray", false, {100, 50, 100, 20}},
         {300, "Gray", false, {100, 50, 101, 51}}},
        {"area at the far corner keeps 1 mm",
         RangeDevice(),
         {300, "Gray", false, {500, 500, 600, 600}},
         {300, "Gray", false, {214.9, 296, 215.9, 297}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TScanOptions fit = FitScanOptions(c.wanted, c.caps);
        EXPECT_EQ(fit.Resolution, c.expected.Resolution);
        EXPECT_EQ(fit.Mode, c.expected.Mode);
        EXPECT_EQ(fit.WholeArea, c.expected.WholeArea);
        // A tolerance is needed because sides may be computed: 215.9 minus 1 need not be the same
        // double as 214.9.
        EXPECT_NEAR(fit.Area.Left, c.expected.Area.Left, 1e-9);
        EXPECT_NEAR(fit.Area.Top, c.expected.Area.Top, 1e-9);
        EXPECT_NEAR(fit.Area.Right, c.expected.Area.Right, 1e-9);
        EXPECT_NEAR(fit.Area.Bottom, c.expected.Area.Bottom, 1e-9);
    }
    // Without a colour mode the first one serves.
    EXPECT_EQ(ColorMode({"Lineart", "Gray"}), "Lineart");
    // The colour mode is recognised by part of its name and wins over an earlier mode that is not
    // colour.
    EXPECT_EQ(ColorMode({"Gray", "24bit Color[Fast]"}), "24bit Color[Fast]");
    EXPECT_EQ(ColorMode({}), "");
}

TEST(ScanOptions, RememberedPerDeviceInTheirFile) {
    TempFolder folder;
    const std::string path = folder.File("ScanOptions.txt");
    TScanOptions none;
    EXPECT_FALSE(LoadScanOptions(path, "test:0", none)); // no file yet

    const TScanOptions flatbed{600, "Color", false, {10.5, 20, 110.25, 170}};
    const TScanOptions other{150, "Gray", true, {}};
    ASSERT_TRUE(SaveScanOptions(path, "test:0", flatbed));
    // Device names may contain colons, so these cannot separate the fields of a line; tabs do.
    ASSERT_TRUE(SaveScanOptions(path, "net:host:pixma:04A9176D", other));
    TScanOptions read;
    ASSERT_TRUE(LoadScanOptions(path, "test:0", read));
    EXPECT_EQ(read, flatbed);
    // The variable still holds the flatbed's options, so a load that returned true without filling
    // it would fail the comparison below.
    ASSERT_TRUE(LoadScanOptions(path, "net:host:pixma:04A9176D", read));
    EXPECT_EQ(read, other);
    EXPECT_FALSE(LoadScanOptions(path, "test:1", read));

    // Saving one device again keeps the other's line.
    ASSERT_TRUE(SaveScanOptions(path, "test:0", other));
    ASSERT_TRUE(LoadScanOptions(path, "net:host:pixma:04A9176D", read));
    EXPECT_EQ(read, other);
}

// A line has eight fields separated by tabs: device, resolution, mode, whole-area flag of 0 or 1,
// and four sides with a decimal point. Each damaged line breaks one of these rules, the last of
// them by an empty device name.
TEST(ScanOptions, DamagedLinesAreSkipped) {
    const std::string text = "good\t300\tColor\t1\t0\t0\t0\t0\n"
                             "short\t300\tColor\n"
                             "letters\tabc\tColor\t1\t0\t0\t0\t0\n"
                             "negative\t-5\tColor\t1\t0\t0\t0\t0\n"
                             "whole\t300\tColor\t2\t0\t0\t0\t0\n"
                             "comma\t300\tColor\t0\t1,5\t0\t9\t9\n"
                             "\t300\tColor\t1\t0\t0\t0\t0\n"
                             "crlf\t75\tGray\t0\t1.5\t2\t30\t40\r\n";
    const std::map<std::string, TScanOptions> all = ParseScanOptionsFile(text);
    // Two entries mean that all six damaged lines were dropped without ending the parse, since the
    // last good line follows them.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at("good").Resolution, 300);
    // The carriage return must not spoil the last number, 40.
    EXPECT_EQ(all.at("crlf"), (TScanOptions{75, "Gray", false, {1.5, 2, 30, 40}}));
    // A name that would break its line apart is not written.
    EXPECT_EQ(FormatScanOptionsFile({{"a\tb", {}}, {"c\nd", {}}}), "");
}
