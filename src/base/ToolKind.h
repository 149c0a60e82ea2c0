#pragma once
#include <string>

// The mouse tools of the image windows; the numbers are stored in example files.
enum TToolKind : int {
    tkNone = 0,
    tkZoomIn = 1,
    tkZoomOut = 2,
    tkRefWhite = 3,
    tkRefBlack = 4,
    tkRefGray = 5,
    tkColorRegion = 6,
    tkFromImage = 7,
    tkInternalArea = 8,
    tkExternalArea = 9,
    tkCutFragment = 10,
    tkEyedropper = 11,
};

// Status-bar hint of a tool ("" for none and for unknown numbers).
std::string ToolHint(int kind);
// Name of the tool's cursor image ("" means the standard arrow).
std::string ToolCursorName(int kind);
// The tools whose buttons sit in the lower panel (3..7); the others sit in the tool bar.
inline bool IsLowerPanelTool(int kind) {
    return kind >= tkRefWhite && kind <= tkFromImage;
}
