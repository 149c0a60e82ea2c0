#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// The commands of an example: mouse actions on named places of the interface, notes shown beside
// the pointer, pauses and images to open.

enum TShowCmdKind : uint8_t { scMouse = 0, scNote = 1, scDelay = 2, scOpenFile = 3 };

// What a mouse command does when played; the numbers are stored in example files.
enum TShowMouseEvent : uint8_t {
    meLButtonDown = 0,
    meLButtonUp = 1,
    meLButtonClick = 2,
    meLButtonDblClk = 3,
    meRButtonDown = 4,
    meRButtonUp = 5,
    meRButtonClick = 6,
    meRButtonDblClk = 7,
    meMouseMove = 8,
    meMoveWindow = 9,
};

// What the position of a mouse command is relative to; the numbers are stored in example files.
// Codes 9..43 name controls of the main window; the position is then in the control's client
// coordinates.
enum TShowAnchor : uint8_t {
    snNone = 0,
    snTopLeft = 1,       // main window's top-left corner
    snBottomLeft = 2,    // main window's bottom-left corner
    snDialog = 3,        // top-left corner of the active dialog
    snChildImage = 4,    // image pixel of the image window numbered WindowNumber
    snRelative = 5,      // the position of the nearest earlier non-relative mouse command
    snChildTopLeft = 6,  // top-left corner of the image window numbered WindowNumber
    snChildTopRight = 7, // its top-right corner
    snPanorama = 8,      // a place in the panorama editor, described by AnchorData
    snOpen = 9,
    snSaveAs = 10,
    snPrint = 11,
    snPrintAll = 12,
    snZoomIn = 13,
    snZoom1to1 = 14,
    snZoomOut = 15,
    snAdjustWindowSize = 16,
    snZoomToFitWindow = 17,
    snEyedropper = 18,
    snCutFragment = 19,
    snInternalArea = 20,
    snExternalArea = 21,
    snDeleteAreas = 22,
    snStart = 23,
    snRepeat = 24,
    snNextWindow = 25,
    snTile = 26,
    snCloseAll = 27,
    snInformation = 28,
    snMakeExample = 29,
    snCreateNewImage = 30,
    snFromImage = 31,
    snImageOperation = 32,
    snSelectRegions = 33,
    snWhite = 34,
    snGray = 35,
    snBlack = 36,
    snAuto = 37,
    snPageImage = 38,
    snPageLayer = 39,
    snGrboxGamma = 40,
    snGrboxLayerRange = 41,
    snGrboxLayerPasses = 42,
    snParameters = 43,
};
inline constexpr int kFirstControlAnchor = snOpen;
inline constexpr int kLastControlAnchor = snParameters;
inline bool IsControlAnchor(int code) {
    return code >= kFirstControlAnchor && code <= kLastControlAnchor;
}

// A mouse command, 40 bytes, the same in memory and in the file.
#pragma pack(push, 1)
struct TShowCmdMouse {
    uint8_t Kind = scMouse;
    uint8_t Event = meMouseMove; // TShowMouseEvent
    uint8_t Anchor = snNone;     // TShowAnchor
    uint8_t Padding3 = 0;
    int32_t X = 0; // offset from the anchor (pixels, image pixels for snChildImage)
    int32_t Y = 0;
    int32_t WindowNumber = -1;   // number of the image window active when recorded, -1 for none
    uint8_t ScaleX = 0;          // 1: X scales with the tool bar's reference position on playback
    uint8_t ScaleY = 0;          // 1: Y scales with the lower panel's reference height
    uint8_t AnchorData[20] = {}; // snPanorama only: [0] sub-area 1..8, [4..7] an int32 value
    uint8_t Padding38[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(TShowCmdMouse) == 40);
static_assert(offsetof(TShowCmdMouse, Kind) == 0);
static_assert(offsetof(TShowCmdMouse, Event) == 1);
static_assert(offsetof(TShowCmdMouse, Anchor) == 2);
static_assert(offsetof(TShowCmdMouse, Padding3) == 3);
static_assert(offsetof(TShowCmdMouse, X) == 4);
static_assert(offsetof(TShowCmdMouse, Y) == 8);
static_assert(offsetof(TShowCmdMouse, WindowNumber) == 12);
static_assert(offsetof(TShowCmdMouse, ScaleX) == 16);
static_assert(offsetof(TShowCmdMouse, ScaleY) == 17);
static_assert(offsetof(TShowCmdMouse, AnchorData) == 18);
static_assert(offsetof(TShowCmdMouse, Padding38) == 38);

// What a mouse command outside the panorama editor points at, by name, beside its recorded
// position: a title of the main menu, an item of a menu, or a control of the active dialog. The
// player finds the named thing wherever the window system, the style or the language put it, and
// falls back to the position when it cannot. Kept in AnchorData, which other anchors leave zero:
// [0] kPlaceTagMark, [1] the kind, [4..7] the name's hash, [8..9] and [10..11] the point inside
// the control (int16, dialog controls only).
enum TPlaceTagKind : uint8_t {
    ptkMenuTitle = 1,     // the main menu's title of the menu of that objectName
    ptkMenuItem = 2,      // the item (action) of that objectName in the open menu
    ptkDialogControl = 3, // the control of that objectName in the active dialog
};
inline constexpr uint8_t kPlaceTagMark = 0xA5;
struct TPlaceTag {
    uint8_t Kind = 0;  // TPlaceTagKind
    uint32_t Name = 0; // PlaceTagName of the objectName
    int16_t X = 0;     // the point inside a dialog control
    int16_t Y = 0;
    friend bool operator==(const TPlaceTag&, const TPlaceTag&) = default;
};
// A 32-bit FNV-1a hash of an objectName.
uint32_t PlaceTagName(std::string_view objectName);
// The tag a mouse command carries; nothing for snPanorama and for untagged commands.
std::optional<TPlaceTag> PlaceTagOf(const TShowCmdMouse& mouse);
// Stores the tag into the command's AnchorData (not for snPanorama commands).
void SetPlaceTag(TShowCmdMouse& mouse, const TPlaceTag& tag);

// A note shown beside the pointer for DisplayTime milliseconds; the text may hold CR LF breaks.
struct TShowCmdNote {
    int32_t DisplayTime = 0;
    std::string Text;
};

// A pause of Delay milliseconds.
struct TShowCmdDelay {
    int32_t Delay = 0;
};

// An image file to open, by full path.
struct TShowCmdOpenFile {
    std::string Path;
};

// One command; the alternative's index is its kind (TShowCmdKind).
using TShowCommand = std::variant<TShowCmdMouse, TShowCmdNote, TShowCmdDelay, TShowCmdOpenFile>;
static_assert(std::is_same_v<std::variant_alternative_t<scMouse, TShowCommand>, TShowCmdMouse>);
static_assert(std::is_same_v<std::variant_alternative_t<scNote, TShowCommand>, TShowCmdNote>);
static_assert(std::is_same_v<std::variant_alternative_t<scDelay, TShowCommand>, TShowCmdDelay>);
static_assert(
    std::is_same_v<std::variant_alternative_t<scOpenFile, TShowCommand>, TShowCmdOpenFile>);

inline TShowCmdKind CommandKind(const TShowCommand& command) {
    return TShowCmdKind(command.index());
}
inline const TShowCmdMouse* AsMouse(const TShowCommand* command) {
    return command ? std::get_if<TShowCmdMouse>(command) : nullptr;
}
inline TShowCmdMouse* AsMouse(TShowCommand* command) {
    return command ? std::get_if<TShowCmdMouse>(command) : nullptr;
}

// The names the editor shows, looked up by the code's low seven bits; "" for codes without one.
std::string AnchorName(int code);
std::string MouseEventName(int code);
