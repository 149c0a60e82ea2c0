#pragma once
// Reference chart files in the CGATS text format, as chart makers ship them for IT8.7 and
// 24-patch charts: keywords, a BEGIN_DATA_FORMAT ... END_DATA_FORMAT block naming the fields
// (SAMPLE_ID or SAMPLE_NAME, and LAB_L LAB_A LAB_B, or XYZ_X XYZ_Y XYZ_Z, or RGB_R RGB_G RGB_B)
// and a BEGIN_DATA ... END_DATA block with one patch a line. L*a*b* and XYZ (Y of white 100) are
// relative to D50, the ICC convention, and are adapted to the D65 of sRGB with the Bradford
// transform; RGB values are sRGB levels 0..255. Where a file gives several, L*a*b* is used,
// then XYZ, then RGB.
//
// The patches of a chart photographed in a picture become colour regions: the user gives the
// chart's four corners and its rows x columns; each patch is the cell of that grid, inset from
// its borders, with the chart's colour as its target, in the file's order row by row.
#include "base/Rect.h"
#include "correction/ColorDifference.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct TChartPatch {
    std::string Id;
    std::array<double, 3> Rgb{}; // sRGB levels (D65), not clipped
};

struct TChart {
    std::vector<TChartPatch> Patches;
};

// Parses the text; on failure false with the line (1-based, 0 for the file as a whole) and the
// reason; chart is changed only on success.
bool ParseChartFile(std::string_view text, TChart& chart, int& line, std::string& reason,
                    const TColorSpace& space = SrgbSpace());
// Reads and parses the file; on failure false with one message naming the file and the line.
bool LoadChartFile(const std::string& fileName, TChart& chart, std::string& message,
                   const TColorSpace& space = SrgbSpace());

// A point of the picture in pixels.
struct TChartPoint {
    double X = 0, Y = 0;
};

// One patch's region: its rectangle in the picture and its target colour (levels 0..255).
struct TChartRegion {
    TRect Rect;
    std::array<uint8_t, 3> Rgb{}; // red, green, blue
};

// The fraction of a cell's width and height left out on each side of a patch's region.
inline constexpr double kChartInset = 0.2;

// The patches' regions for corners top left, top right, bottom right, bottom left and a grid of
// rows x columns, row by row from the top left. False with a message when the grid does not hold
// the chart's patches or a cell is smaller than a pixel.
bool ChartRegions(const TChart& chart, const std::array<TChartPoint, 4>& corners, int rows,
                  int columns, std::vector<TChartRegion>& regions, std::string& message);
