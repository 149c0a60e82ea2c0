/*
 * Checks how chart text becomes patches and how patches become picture regions. ParseChartFile
 * turns L*a*b*, XYZ or RGB rows into patches with RGB values from 0 to 255, or returns a line
 * number and a reason. LoadChartFile does the same for a file on disk and puts name, line and
 * reason into one message. ChartRegions then lays the patches over a grid between four corners. A
 * refused parse must leave the caller's chart as it was.
 */
#include "correction/ChartFile.h"

#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Besides the rows, the text holds what the parser must pass over: header keywords, a quoted
// value, a comment on its own line and one after the values of A2.
const char* const kLabChart = "CGATS.17\n"
                              "ORIGINATOR \"a chart maker\"\n"
                              "# a comment line\n"
                              "NUMBER_OF_FIELDS 4\n"
                              "BEGIN_DATA_FORMAT\n"
                              "SAMPLE_ID LAB_L LAB_A LAB_B\n"
                              "END_DATA_FORMAT\n"
                              "NUMBER_OF_SETS 3\n"
                              "BEGIN_DATA\n"
                              "A1 50 20 -30\n"
                              "A2 96.5 -0.4 1.2   # the white\n"
                              "A3 29.0 14.0 -50.0\n"
                              "END_DATA\n";

TEST(ChartFile, LabIsAdaptedFromD50AsLittleCmsDoes) {
    TChart chart;
    int line = -1;
    std::string reason;
    ASSERT_TRUE(ParseChartFile(kLabChart, chart, line, reason)) << line << " " << reason;
    ASSERT_EQ(chart.Patches.size(), 3u);
    EXPECT_EQ(chart.Patches[1].Id, "A2");
    // Little CMS 2.14: transicc -i '*Lab' -o '*sRGB' -t 1 (relative colorimetric, Bradford).
    const double expected[3][3] = {{132.8953, 108.0336, 170.4707},
                                   {244.8915, 245.0889, 242.5513},
                                   {36.3651, 63.9041, 147.2065}};
    // The patches keep fractions rather than whole levels, so they are compared with the reference
    // as doubles, to within half a level.
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(chart.Patches[size_t(p)].Rgb[size_t(c)], expected[p][c], 0.5)
                << "patch " << p << " channel " << c;
}

TEST(ChartFile, XyzAndRgbFilesRead) {
    TChart chart;
    int line = 0;
    std::string reason;
    // D50 white in XYZ becomes sRGB white.
    ASSERT_TRUE(ParseChartFile("BEGIN_DATA_FORMAT\nSAMPLE_NAME XYZ_X XYZ_Y XYZ_Z\n"
                               "END_DATA_FORMAT\nBEGIN_DATA\n\"paper white\" 96.422 100 82.521\n"
                               "END_DATA\n",
                               chart, line, reason))
        << reason;
    EXPECT_EQ(chart.Patches[0].Id, "paper white");
    // The file counts XYZ from 0 to 100, with white at Y = 100. An adaptation left out would tint
    // this patch instead of giving 255 three times.
    for (double v : chart.Patches[0].Rgb)
        EXPECT_NEAR(v, 255.0, 0.01);
    // Here the whole format stands on one line, so keywords and field names must be told apart by
    // word and not by line.
    ASSERT_TRUE(ParseChartFile("BEGIN_DATA_FORMAT SAMPLE_ID RGB_R RGB_G RGB_B END_DATA_FORMAT\n"
                               "BEGIN_DATA\n1 10 20 30\n2 200 100 0\nEND_DATA\n",
                               chart, line, reason))
        << reason;
    // The chart still held "paper white" from the first parse; 2 patches and not 3 show that a
    // successful parse replaces the contents.
    ASSERT_EQ(chart.Patches.size(), 2u);
    // RGB values are taken over without conversion, so exact equality holds.
    EXPECT_EQ(chart.Patches[1].Rgb, (std::array<double, 3>{200, 100, 0}));
}

// Line is the number the parser must report, counted from 1, with 0 for a fault of the file as a
// whole, such as a wrong NUMBER_OF_SETS. ReasonPart needs to occur only somewhere in the reason.
struct TMalformed {
    const char* Name;
    const char* Text;
    int Line;
    const char* ReasonPart;
};

TEST(ChartFile, MalformedFilesNameTheLineAndLoadNothing) {
    const TMalformed cases[] = {
        {"no format", "BEGIN_DATA\n1 2 3\nEND_DATA\n", 1, "before BEGIN_DATA_FORMAT"},
        {"nothing", "CGATS.17\n", 0, "no BEGIN_DATA_FORMAT"},
        {"short row",
         "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
         "1 50 0 0\n2 50 0\nEND_DATA\n",
         6, "3 values where the format names 4"},
        {"not a number",
         "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
         "1 50 0 zero\nEND_DATA\n",
         5, "LAB_B \"zero\" is not a number"},
        {"no colour",
         "BEGIN_DATA_FORMAT\nSAMPLE_ID DENSITY\nEND_DATA_FORMAT\nBEGIN_DATA\n1 2\n"
         "END_DATA\n",
         1, "names no colour"},
        {"sets differ",
         "NUMBER_OF_SETS 2\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
         "BEGIN_DATA\n1 1 2 3\nEND_DATA\n",
         0, "NUMBER_OF_SETS 2 but holds 1"},
        {"no end",
         "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
         "BEGIN_DATA\n1 1 2 3\n",
         6, "ends before END_DATA"},
        {"rgb beyond",
         "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
         "BEGIN_DATA\n1 1 2 3\n2 1 256 3\nEND_DATA\n",
         6, "from 0 to 255"},
        {"open quote",
         "BEGIN_DATA_FORMAT\nSAMPLE_NAME RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
         "BEGIN_DATA\n\"open 1 2 3\nEND_DATA\n",
         5, "quote"},
    };
    for (const TMalformed& m : cases) {
        SCOPED_TRACE(m.Name);
        TChart chart;
        // A patch put in beforehand shows whether a failed parse touched the chart.
        chart.Patches.push_back({"kept", {1, 2, 3}});
        // Starting from -1 tells a reported 0 from a value that was never set.
        int line = -1;
        std::string reason;
        EXPECT_FALSE(ParseChartFile(m.Text, chart, line, reason));
        EXPECT_EQ(line, m.Line);
        EXPECT_NE(reason.find(m.ReasonPart), std::string::npos) << reason;
        ASSERT_EQ(chart.Patches.size(), 1u);
        EXPECT_EQ(chart.Patches[0].Id, "kept");
    }
    TempFolder folder;
    const std::string name = folder.File("chart.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadChartFile opens it. Index 2 is the "short row" case; keep it in place when adding cases.
    std::ofstream(name) << cases[2].Text;
    TChart chart;
    std::string message;
    EXPECT_FALSE(LoadChartFile(name, chart, message));
    EXPECT_EQ(message,
              "The chart file " + name + ", line 6, has 3 values where the format names 4 fields.");
    EXPECT_TRUE(chart.Patches.empty());
}

TEST(ChartFile, PatchesBecomeInsetRegionsRowByRow) {
    TChart chart;
    // The colours also test the conversion to bytes: green has a fraction and blue lies above 255.
    for (int i = 0; i < 6; ++i)
        chart.Patches.push_back({std::to_string(i), {double(i * 40), 10.4, 300.0}});
    // A chart 300 x 200 pixels at (100, 50), upright: cells of 100 x 100.
    const std::array<TChartPoint, 4> corners = {TChartPoint{100, 50}, TChartPoint{400, 50},
                                                TChartPoint{400, 250}, TChartPoint{100, 250}};
    std::vector<TChartRegion> regions;
    std::string message;
    ASSERT_TRUE(ChartRegions(chart, corners, 2, 3, regions, message)) << message;
    ASSERT_EQ(regions.size(), 6u);
    // Each side is drawn in by a fifth of the cell. Cell 0 spans 100 to 200 and 50 to 150, which
    // gives 120 to 180 and 70 to 130. Region 5 is row 1, column 2, with its cell starting at (300,
    // 150).
    EXPECT_EQ(regions[0].Rect, (TRect{120, 70, 180, 130}));
    EXPECT_EQ(regions[5].Rect, (TRect{320, 170, 380, 230}));
    // Patch 4 has red 4 * 40 = 160, green 10.4 brought to 10 and blue 300 limited to 255.
    EXPECT_EQ(regions[4].Rgb, (std::array<uint8_t, 3>{160, 10, 255}));
    // A tilted chart keeps each region inside its cell.
    const std::array<TChartPoint, 4> tilted = {TChartPoint{100, 60}, TChartPoint{400, 50},
                                               TChartPoint{410, 250}, TChartPoint{110, 260}};
    ASSERT_TRUE(ChartRegions(chart, tilted, 2, 3, regions, message));
    // 100 and 410 are the smallest and largest x of the tilted corners, so the outer regions of
    // the top row may not reach past the chart.
    EXPECT_GE(regions[0].Rect.Left, 100);
    EXPECT_LE(regions[2].Rect.Right, 410);
    // The grid must match the number of patches exactly: 4 x 6 asks for 24 and the chart has 6.
    EXPECT_FALSE(ChartRegions(chart, corners, 4, 6, regions, message));
    EXPECT_EQ(message, "The chart has 6 patches; a grid of 4 x 6 holds 24.");
}

} // namespace

namespace {

TEST(ChartFile, CrashersAreRefusedCleanly) {
    const std::string folder = TestDataDir() + "/crashers/chart";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        TChart chart;
        std::string message;
        EXPECT_FALSE(LoadChartFile(entry.path().string(), chart, message));
        // The message must contain the path, so that a user can tell which file was refused.
        EXPECT_NE(message.find(entry.path().string()), std::string::npos) << message;
        ++seen;
    }
    // An empty folder would skip the loop and pass without testing anything; the count prevents
    // that.
    EXPECT_GT(seen, 0);
}

} // namespace
