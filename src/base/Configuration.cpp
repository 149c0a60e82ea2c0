#include "base/Configuration.h"

#include "base/ProgramFolder.h"
#include "base/SafeFileWriter.h"
#include "base/StreamStrings.h"
#include "base/UserDialogs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

namespace {
constexpr std::string_view kMagic = "TWCONF";

uint8_t* FieldBytes(TConfigFields& fields) {
    return reinterpret_cast<uint8_t*>(&fields);
}
const uint8_t* FieldBytes(const TConfigFields& fields) {
    return reinterpret_cast<const uint8_t*>(&fields);
}

// A field read from outside that lies outside [low, high] takes its default.
template <typename T, typename U> void KeepInRange(T& field, U low, U high, T fallback) {
    if (!(field >= T(low) && field <= T(high))) field = fallback;
}

// Brings every field of a record just read into its range; a value outside it, or a NaN, takes
// its default. Settings that are zero where zero is no setting (a background coefficient, a JPEG
// quality, a number of filter passes or copies) count as out of range.
void BringIntoRange(TProgramConfiguration& c) {
    TProgramConfiguration d;
    SetDefaultConfiguration(d);
    auto keepBool = [](uint8_t& field, uint8_t fallback) { KeepInRange(field, 0, 1, fallback); };
    keepBool(c.CreateNewWindow, d.CreateNewWindow);
    KeepInRange(c.RefColorMode, 0, 1, d.RefColorMode);
    KeepInRange(c.ImageOperation, 0, 5, d.ImageOperation);
    KeepInRange(c.LayerRange, -99, 100, d.LayerRange);
    KeepInRange(c.Gamma, 0.01f, 9.99f, d.Gamma);
    keepBool(c.AutoCorrection, d.AutoCorrection);
    keepBool(c.ParamWindowVisible, d.ParamWindowVisible);
    KeepInRange(c.WhiteLevel, 0, 4, d.WhiteLevel);
    KeepInRange(c.BlackLevel, 0, 4, d.BlackLevel);
    keepBool(c.WhiteHuesContrast, d.WhiteHuesContrast);
    keepBool(c.BlackHuesContrast, d.BlackHuesContrast);
    keepBool(c.WhiteSheet, d.WhiteSheet);
    keepBool(c.BlackPaint, d.BlackPaint);
    KeepInRange(c.FilterRange, -99, 100, d.FilterRange);
    KeepInRange(c.FilterPasses, 1, 10, d.FilterPasses);
    KeepInRange(c.PrintFontPitch, 0, 2, d.PrintFontPitch);
    KeepInRange(c.PrintFontSize, 1, kMaxPrintFontSize, d.PrintFontSize);
    KeepInRange(c.PrintFontStyle, 0, 15, d.PrintFontStyle);
    KeepInRange(c.PrintCopies, 1, kMaxPrintCopies, d.PrintCopies);
    KeepInRange(c.PrintUnits, 0, 1, d.PrintUnits);
    const long double level = c.BackgroundLevel;
    if (!(level >= 0.01L && level <= 9.99L)) c.BackgroundLevel = 1.0L;
    KeepInRange(c.SizeUnits, 0, 2, d.SizeUnits);
    keepBool(c.KeepProportions, d.KeepProportions);
    KeepInRange(c.ResolutionSource, 0, 2, d.ResolutionSource);
    keepBool(c.PromptToSave, d.PromptToSave);
    keepBool(c.SaveCollectionOnExit, d.SaveCollectionOnExit);
    keepBool(c.AdjustWindowSize, d.AdjustWindowSize);
    KeepInRange(c.ProgressDelay, 0, 59, d.ProgressDelay);
    // The open and save dialogs offer four filters.
    KeepInRange(c.OpenFilterIndex, 1, 4, d.OpenFilterIndex);
    KeepInRange(c.SaveFilterIndex, 1, 4, d.SaveFilterIndex);
    KeepInRange(c.JpegQuality, 1, 100, d.JpegQuality);
    KeepInRange(c.ExampleSpeed, 1, 20, d.ExampleSpeed);
    KeepInRange(c.TipNumber, 1, 15, d.TipNumber);
    keepBool(c.ShowTips, d.ShowTips);
    KeepInRange(c.MainWindowState, 0, 2, d.MainWindowState);
}

// The two strings are folder and file names: none is longer than a path.
constexpr int32_t kMaxPathBytes = PATH_MAX;

// A stored string no longer than a path; `tooLong` tells a longer one from a damaged one, before
// any of it is read.
bool ReadPathString(ByteReader& in, std::string& text, bool& tooLong) {
    uint8_t length[4];
    if (!in.ReadAt(length, sizeof length, in.Position())) return false;
    const int32_t bytes = int32_t(uint32_t(length[0]) | uint32_t(length[1]) << 8 |
                                  uint32_t(length[2]) << 16 | uint32_t(length[3]) << 24);
    if (bytes > kMaxPathBytes) {
        tooLong = true;
        return false;
    }
    return ReadStreamString(in, text);
}

// Steps 2 to 4 of reading a block, into `config`; false on any failure.
bool ReadBlock(ByteReader& in, TProgramConfiguration& config, bool withStrings, bool& tooLong) {
    std::string magic;
    if (!ReadStreamString(in, magic) || magic != kMagic) return false;
    int32_t length;
    if (!in.ReadI32(length) || length < 0 || uint64_t(length) > in.Remaining()) return false;
    // Bytes beyond the fixed part have no meaning; the strings follow the whole block.
    size_t meaningful = std::min<size_t>(size_t(length), kConfigFieldsSize);
    if (!in.Read(FieldBytes(config), meaningful)) return false;
    if (!in.Skip(uint64_t(length) - meaningful)) return false;
    if (withStrings) {
        if (!ReadPathString(in, config.ImagesFolder, tooLong)) return false;
        if (!ReadPathString(in, config.CollectionFile, tooLong)) return false;
    }
    return true;
}
} // namespace

TProgramConfiguration& ProgramConfiguration() {
    static TProgramConfiguration config;
    return config;
}

void SetDefaultConfiguration(TProgramConfiguration& c) {
    c.CreateNewWindow = 1;
    c.RefColorR = c.RefColorG = c.RefColorB = 0;
    c.RefColorMode = 0;
    c.ImageOperation = 0;
    c.LayerRange = 0;
    c.Gamma = 1.0f;
    c.AutoCorrection = 1;
    c.ParamWindowVisible = 0;
    c.ParamWindowLeft = 400;
    c.ParamWindowTop = 400;
    c.WhiteLevel = 2;
    c.BlackLevel = 2;
    c.WhiteHuesContrast = 1;
    c.BlackHuesContrast = 1;
    c.WhiteSheet = 1;
    c.BlackPaint = 1;
    c.FilterRange = 10;
    c.FilterPasses = 1;
    c.PrintFontCharset = 1;
    c.PrintFontColor = 0x80000008u;
    c.PrintFontName.SetText("Times New Roman");
    c.PrintFontPitch = 0;
    c.PrintFontSize = 8;
    c.PrintFontStyle = 0;
    c.PrintCopies = 1;
    c.PrintUnits = 0;
    c.BackgroundLevel = 1.0L;
    c.SizeUnits = 0;
    c.KeepProportions = 1;
    c.ResolutionSource = 2;
    c.PromptToSave = 1;
    c.SaveCollectionOnExit = 1;
    c.AdjustWindowSize = 1;
    c.ProgressDelay = 0;
    c.OpenFilterIndex = 1;
    c.SaveFilterIndex = 1;
    c.JpegQuality = 75;
    c.ExampleSpeed = 7;
    c.TipNumber = 1;
    c.ShowTips = 1;
    c.MainWindowLeft = 0;
    c.MainWindowTop = 0;
    c.MainWindowState = 2;
    c.ImagesFolder = ProgramFolder() + "Images";
    c.CollectionFile.clear();
}

namespace {
bool ReadConfiguration(ByteReader& in, TProgramConfiguration& config, bool withStrings,
                       bool& tooLong) {
    // Work on a copy so that a failure half way leaves nothing of the block behind. The fields
    // behind a short block keep their values in an example; in the configuration file they take
    // their defaults (an older, shorter file has no setting for them).
    TProgramConfiguration read = config;
    if (withStrings) {
        read = TProgramConfiguration{};
        SetDefaultConfiguration(read);
    }
    if (!ReadBlock(in, read, withStrings, tooLong)) {
        config = TProgramConfiguration{};
        SetDefaultConfiguration(config);
        return false;
    }
    // Example files carry the speed of the recording machine; the player's speed stays.
    if (!withStrings) read.ExampleSpeed = config.ExampleSpeed;
    BringIntoRange(read);
    config = std::move(read);
    return true;
}
} // namespace

bool ReadConfiguration(ByteReader& in, TProgramConfiguration& config, bool withStrings) {
    bool tooLong = false;
    return ReadConfiguration(in, config, withStrings, tooLong);
}

bool WriteConfiguration(ByteWriter& out, const TProgramConfiguration& config, bool withStrings) {
    bool ok = WriteStreamString(out, kMagic) && out.WriteI32(int32_t(kConfigFieldsSize)) &&
              out.Write(FieldBytes(config), kConfigFieldsSize);
    if (ok && withStrings)
        ok = WriteStreamString(out, config.ImagesFolder) &&
             WriteStreamString(out, config.CollectionFile);
    if (!ok) ShowError("Write error.");
    return ok;
}

void LoadConfigurationFile(const std::string& fileName, TProgramConfiguration& config) {
    FileReader in;
    if (!in.Open(fileName)) {
        config = TProgramConfiguration{};
        SetDefaultConfiguration(config);
        return;
    }
    bool tooLong = false;
    if (!ReadConfiguration(in, config, true, tooLong) && tooLong)
        ShowError("The configuration file " + std::filesystem::path(fileName).filename().string() +
                  " holds a name longer than any path; the default settings are used.");
}

bool SaveConfigurationFile(const std::string& fileName, const TProgramConfiguration& config) {
    SafeFileWriter out(fileName);
    if (!out.IsOpen()) return false;
    if (!WriteConfiguration(out, config, true)) return false;
    if (!out.Commit()) {
        ShowError("Write error.");
        return false;
    }
    return true;
}
