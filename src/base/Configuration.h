#pragma once
#include "base/ByteStream.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "the configuration record is stored as it sits in memory");
static_assert(std::numeric_limits<long double>::digits == 64,
              "BackgroundLevel needs the x86 80-bit long double");

// An 80-bit extended value as 10 bytes (8-byte significand with explicit integer bit, then sign
// and exponent), usable like a long double.
struct TExtended80 {
    uint8_t Bytes[10] = {};

    operator long double() const {
        long double value = 0;
        std::memcpy(&value, Bytes, sizeof Bytes);
        return value;
    }
    TExtended80& operator=(long double value) {
        std::memcpy(Bytes, &value, sizeof Bytes);
        return *this;
    }
};
static_assert(sizeof(TExtended80) == 10);

// A string of up to 255 characters behind a length byte; bytes after the text are kept as they
// stand.
struct TShortString255 {
    uint8_t Bytes[256] = {};

    std::string Text() const {
        return std::string(reinterpret_cast<const char*>(Bytes + 1), Bytes[0]);
    }
    // Longer texts are cut to 255 characters.
    void SetText(std::string_view text) {
        size_t n = std::min<size_t>(text.size(), 255);
        Bytes[0] = uint8_t(n);
        std::memcpy(Bytes + 1, text.data(), n);
    }
};
static_assert(sizeof(TShortString255) == 256);

// The fixed 404 bytes of the program configuration, stored in files byte for byte, reserved bytes
// included. Fields marked "bool" hold 0 or 1. A default-made record is all zero; defaults come
// from SetDefaultConfiguration.
#pragma pack(push, 1)
struct TConfigFields {
    uint8_t CreateNewWindow = 0; // bool: results open in a new image window
    uint8_t Reserved1[3] = {};
    uint8_t RefColorR = 0; // the collection colour last selected
    uint8_t RefColorG = 0;
    uint8_t RefColorB = 0;
    uint8_t RefColorMode = 0; // 0 "color", 1 "color && brightness"
    uint8_t Reserved8 = 0;
    uint8_t ImageOperation = 0; // 0 "Correct image" .. 5 "Filter"
    uint8_t Reserved10[2] = {};
    int32_t LayerRange = 0;     // percent, -99..100
    float Gamma = 0;            // 0.01..9.99
    uint8_t AutoCorrection = 0; // bool
    uint8_t Reserved21[3] = {};
    uint8_t ParamWindowVisible = 0; // bool
    uint8_t Reserved25[3] = {};
    int32_t ParamWindowLeft = 0; // screen position of the parameters window
    int32_t ParamWindowTop = 0;
    uint8_t WhiteLevel = 0; // 0 none, 1 supersoft, 2 soft, 3 mean, 4 deep
    uint8_t BlackLevel = 0;
    uint8_t WhiteHuesContrast = 0; // bool
    uint8_t BlackHuesContrast = 0; // bool
    uint8_t WhiteSheet = 0;        // bool
    uint8_t BlackPaint = 0;        // bool
    uint8_t Reserved42[2] = {};
    int32_t FilterRange = 0;   // percent, -99..100
    uint16_t FilterPasses = 0; // 1..10
    uint8_t Reserved50[2] = {};
    uint8_t PrintFontCharset = 0; // 1 = the default character set
    uint8_t Reserved53[3] = {};
    uint32_t PrintFontColor = 0; // 0x80000008 = the system's window text colour
    TShortString255 PrintFontName;
    uint8_t PrintFontPitch = 0; // 0 default, 1 variable, 2 fixed
    uint8_t Reserved317[3] = {};
    int32_t PrintFontSize = 0;  // points, 1..kMaxPrintFontSize
    uint8_t PrintFontStyle = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    uint8_t Reserved325[3] = {};
    int32_t PrintCopies = 0; // 1..kMaxPrintCopies
    uint8_t PrintUnits = 0;  // 0 millimetres, 1 inches
    uint8_t Reserved333[3] = {};
    TExtended80 BackgroundLevel;
    uint8_t Reserved346[2] = {};
    int32_t SizeUnits = 0;       // 0 pixels, 1 inches, 2 centimetres
    uint8_t KeepProportions = 0; // bool
    uint8_t Reserved353[3] = {};
    int32_t ResolutionSource = 0;     // 0 display, 1 printer, 2 user-defined
    uint8_t PromptToSave = 0;         // bool
    uint8_t SaveCollectionOnExit = 0; // bool
    uint8_t AdjustWindowSize = 0;     // bool
    uint8_t Reserved363 = 0;
    int32_t ProgressDelay = 0;   // seconds, 0..59
    int32_t OpenFilterIndex = 0; // 1-based
    int32_t SaveFilterIndex = 0; // 1-based
    uint8_t JpegQuality = 0;     // 1..100
    uint8_t Reserved377[3] = {};
    int32_t ExampleSpeed = 0; // 1..20
    int32_t TipNumber = 0;    // 1..15
    uint8_t ShowTips = 0;     // bool
    uint8_t Reserved389[3] = {};
    int32_t MainWindowLeft = 0;
    int32_t MainWindowTop = 0;
    uint8_t MainWindowState = 0; // 0 normal, 1 minimised, 2 maximised
    uint8_t Reserved401[3] = {};
};
#pragma pack(pop)

// The largest values the print dialog offers, which the configuration keeps.
inline constexpr int32_t kMaxPrintCopies = 10000;
inline constexpr int32_t kMaxPrintFontSize = 1638;

inline constexpr size_t kConfigFieldsSize = 404;
static_assert(sizeof(TConfigFields) == kConfigFieldsSize);
static_assert(offsetof(TConfigFields, CreateNewWindow) == 0);
static_assert(offsetof(TConfigFields, RefColorR) == 4);
static_assert(offsetof(TConfigFields, RefColorG) == 5);
static_assert(offsetof(TConfigFields, RefColorB) == 6);
static_assert(offsetof(TConfigFields, RefColorMode) == 7);
static_assert(offsetof(TConfigFields, ImageOperation) == 9);
static_assert(offsetof(TConfigFields, LayerRange) == 12);
static_assert(offsetof(TConfigFields, Gamma) == 16);
static_assert(offsetof(TConfigFields, AutoCorrection) == 20);
static_assert(offsetof(TConfigFields, ParamWindowVisible) == 24);
static_assert(offsetof(TConfigFields, ParamWindowLeft) == 28);
static_assert(offsetof(TConfigFields, ParamWindowTop) == 32);
static_assert(offsetof(TConfigFields, WhiteLevel) == 36);
static_assert(offsetof(TConfigFields, BlackLevel) == 37);
static_assert(offsetof(TConfigFields, WhiteHuesContrast) == 38);
static_assert(offsetof(TConfigFields, BlackHuesContrast) == 39);
static_assert(offsetof(TConfigFields, WhiteSheet) == 40);
static_assert(offsetof(TConfigFields, BlackPaint) == 41);
static_assert(offsetof(TConfigFields, FilterRange) == 44);
static_assert(offsetof(TConfigFields, FilterPasses) == 48);
static_assert(offsetof(TConfigFields, PrintFontCharset) == 52);
static_assert(offsetof(TConfigFields, PrintFontColor) == 56);
static_assert(offsetof(TConfigFields, PrintFontName) == 60);
static_assert(offsetof(TConfigFields, PrintFontPitch) == 316);
static_assert(offsetof(TConfigFields, PrintFontSize) == 320);
static_assert(offsetof(TConfigFields, PrintFontStyle) == 324);
static_assert(offsetof(TConfigFields, PrintCopies) == 328);
static_assert(offsetof(TConfigFields, PrintUnits) == 332);
static_assert(offsetof(TConfigFields, BackgroundLevel) == 336);
static_assert(offsetof(TConfigFields, SizeUnits) == 348);
static_assert(offsetof(TConfigFields, KeepProportions) == 352);
static_assert(offsetof(TConfigFields, ResolutionSource) == 356);
static_assert(offsetof(TConfigFields, PromptToSave) == 360);
static_assert(offsetof(TConfigFields, SaveCollectionOnExit) == 361);
static_assert(offsetof(TConfigFields, AdjustWindowSize) == 362);
static_assert(offsetof(TConfigFields, ProgressDelay) == 364);
static_assert(offsetof(TConfigFields, OpenFilterIndex) == 368);
static_assert(offsetof(TConfigFields, SaveFilterIndex) == 372);
static_assert(offsetof(TConfigFields, JpegQuality) == 376);
static_assert(offsetof(TConfigFields, ExampleSpeed) == 380);
static_assert(offsetof(TConfigFields, TipNumber) == 384);
static_assert(offsetof(TConfigFields, ShowTips) == 388);
static_assert(offsetof(TConfigFields, MainWindowLeft) == 392);
static_assert(offsetof(TConfigFields, MainWindowTop) == 396);
static_assert(offsetof(TConfigFields, MainWindowState) == 400);

// The two strings stored behind the fixed part in the configuration file only.
struct TConfigStrings {
    std::string ImagesFolder;   // folder of the last image opened or saved
    std::string CollectionFile; // full path of the current collection file, or empty
};

// Every persistent setting: the fixed part and the two strings. Fields are used directly
// (config.Gamma, config.ImagesFolder).
struct TProgramConfiguration : TConfigFields, TConfigStrings {};

// The process-wide configuration, all zero until it is loaded.
TProgramConfiguration& ProgramConfiguration();

// Fills every field with its default, ImagesFolder with ProgramFolder() + "Images" and
// CollectionFile with "". Reserved bytes are left as they are.
void SetDefaultConfiguration(TProgramConfiguration& config);

// Reads a configuration block ("TWCONF", block length N, the first N bytes of the record; with
// strings also ImagesFolder and CollectionFile) into `config`. Only the first 404 bytes of a
// longer block have a meaning. Behind a shorter block the fields take their defaults when reading
// with strings (the configuration file) and keep their values without (example files). Without
// strings ExampleSpeed keeps its value. Every field read is brought into its range: a value outside
// it, or a NaN, takes the field's default. A foreign magic, a short stream or a bad string length
// (a string longer than a path, PATH_MAX bytes, among them, refused before it is read) replaces
// the whole record, strings included, with the defaults and gives false.
bool ReadConfiguration(ByteReader& in, TProgramConfiguration& config, bool withStrings);

// Writes the block with N = 404, and with strings ImagesFolder and CollectionFile as they stand
// (the caller puts the window geometry and the collection's file name into `config` first).
// A write failure shows "Write error." and gives false.
bool WriteConfiguration(ByteWriter& out, const TProgramConfiguration& config, bool withStrings);

// ReadConfiguration from the file, with strings; a missing or unreadable file gives the defaults
// silently, one holding a string longer than a path gives them with one message naming the file.
void LoadConfigurationFile(const std::string& fileName, TProgramConfiguration& config);
// WriteConfiguration to the file, with strings, replacing it only when every byte was written.
// When the file cannot be created nothing happens and nothing is reported; a failure while
// writing shows "Write error." and leaves the old file as it was. True when the file was written.
bool SaveConfigurationFile(const std::string& fileName, const TProgramConfiguration& config);
