/*
 * Gives names to the codes in mouse commands and packs place tags into their AnchorData. The
 * tables are indexed by code, so their order must follow the enums. PlaceTagOf and SetPlaceTag
 * share one byte layout and must change together; recorded files depend on that layout and on the
 * hash.
 */
#include "examples/ShowCommands.h"

#include <array>
#include <cstring>

namespace {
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
    // Dropping the higher bits makes 131 look up 3, "snDialog"; -1 becomes 127, which is beyond
    // both tables and gives "".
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

uint32_t PlaceTagName(std::string_view objectName) {
    uint32_t hash = 2166136261u;
    for (const char c : objectName) {
        // The cast keeps characters above 127 from being sign-extended into the upper bits. The
        // product wraps at 32 bits, as the hash requires; "a" gives E40C292C.
        hash ^= uint8_t(c);
        hash *= 16777619u;
    }
    return hash;
}

std::optional<TPlaceTag> PlaceTagOf(const TShowCmdMouse& mouse) {
    const uint8_t* data = mouse.AnchorData;
    // Panorama data has its sub-area in byte 0, so the mark is not looked for there.
    if (mouse.Anchor == snPanorama || data[0] != kPlaceTagMark || data[1] < ptkMenuTitle ||
        data[1] > ptkDialogControl)
        return std::nullopt;
    TPlaceTag tag;
    tag.Kind = data[1];
    // Copied bytewise because the name lies at offset 22 of the packed record, which is not
    // aligned for a uint32_t.
    std::memcpy(&tag.Name, data + 4, 4);
    std::memcpy(&tag.X, data + 8, 2);
    std::memcpy(&tag.Y, data + 10, 2);
    return tag;
}

void SetPlaceTag(TShowCmdMouse& mouse, const TPlaceTag& tag) {
    if (mouse.Anchor == snPanorama) return;
    std::memset(mouse.AnchorData, 0, sizeof mouse.AnchorData);
    mouse.AnchorData[0] = kPlaceTagMark;
    mouse.AnchorData[1] = tag.Kind;
    std::memcpy(mouse.AnchorData + 4, &tag.Name, 4);
    std::memcpy(mouse.AnchorData + 8, &tag.X, 2);
    std::memcpy(mouse.AnchorData + 10, &tag.Y, 2);
}
