/*
 * Turns a tool number into its status-bar hint and its cursor name; numbers outside the known
 * tools give an empty string from both functions.
 */
#include "base/ToolKind.h"

std::string ToolHint(int kind) {
    switch (kind) {
    case tkZoomIn:
        return "Click image to zoom in; click and drag to marquee zoom.";
    case tkZoomOut:
        return "Click image to zoom out.";
    case tkRefWhite:
    case tkRefBlack:
    case tkRefGray:
    case tkColorRegion:
        return "Click and drag to select a region; click on the label to make a region active.";
    case tkFromImage:
        return "Click and drag to select a color region.";
    case tkInternalArea:
    case tkExternalArea:
        return "Click and drag to select an area; click on the label to make an area active.";
    case tkCutFragment:
        return "Click and drag to select a region to cut, then press Start to cut it; click the "
               "left mouse button to delete the region.";
    default:
        return "";
    }
}

std::string ToolCursorName(int kind) {
    // Indexed by the tool number, so the order must follow TToolKind; the two area tools, 8 and 9,
    // share one cursor.
    static const char* const names[] = {"",       "ZOOMIN", "ZOOMOUT",   "CROSSW",
                                        "CROSSB", "CROSSG", "CROSSRECT", "FROMIMAGE",
                                        "CROSSA", "CROSSA", "CLIPPERS",  "EYEDROPPER"};
    // The bound 11 is the last index of the table and must grow with it: 12 or -1 gives "" instead
    // of reading outside.
    return kind >= 0 && kind <= 11 ? names[kind] : "";
}
