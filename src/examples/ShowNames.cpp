/*
 * Turns the numeric anchor and mouse event codes of a command into display text by using the code
 * as an index into a fixed table.
 */
#include "examples/ShowCommands.h"

#include <array>

namespace {
// The position in the table is the TShowAnchor code, 0 to 43, so a new anchor needs its name at
// the same place and a larger array size.
constexpr std::array<const char*, 44> kAnchorNames = {
    "snNone",
    "snTopLeft",
    "snBottomLeft",
    "snDialog",
    "snChildImage",
    "snRelative",
    "snChildTopLeft",
    "snChildTopRight",
    "snPanorama",
    "snOpen",
    "snSaveAs",
    "snPrint",
    "snPrintAll",
    "snZoomIn",
    "snZoom1to1",
    "snZoomOut",
    "snAdjustWindowSize",
    "snZoomToFitWindow",
    "snEyedropper",
    "snCutFragment",
    "snInternalArea",
    "snExternalArea",
    "snDeleteAreas",
    "snStart",
    "snRepeat",
    "snNextWindow",
    "snTile",
    "snCloseAll",
    "snInformation",
    "snMakeExample",
    "snCreateNewImage",
    "snFromImage",
    "snImageOperation",
    "snSelectRegions",
    "snWhite",
    "snGray",
    "snBlack",
    "snAuto",
    "snPageImage",
    "snPageLayer",
    "snGrboxGamma",
    "snGrboxLayerRange",
    "snGrboxLayerPasses",
    "snParameters",
};

constexpr std::array<const char*, 10> kMouseEventNames = {
    "LBUTTONDOWN", "LBUTTONUP",    "LBUTTONCLICK",  "LBUTTONDBLCLK", "RBUTTONDOWN",
    "RBUTTONUP",   "RBUTTONCLICK", "RBUTTONDBLCLK", "MOUSEMOVE",     "MOVEWINDOW",
};

template <size_t N> std::string Lookup(const std::array<const char*, N>& names, int code) {
    // The mask also keeps a negative code from becoming a negative index: 131 gives 3, "snDialog",
    // while -1 gives 127, which is past both tables and yields "".
    const unsigned index = unsigned(code) & 0x7F;
    return index < N ? names[index] : "";
}
} // namespace

std::string AnchorName(int code) {
    return Lookup(kAnchorNames, code);
}

std::string MouseEventName(int code) {
    return Lookup(kMouseEventNames, code);
}
