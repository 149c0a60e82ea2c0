#pragma once
#include "correction/CorrectionOperations.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A saved correction (".twcorr"): what Repeat remembers for each operation, and which operation
// Repeat runs, as a small JSON text:
//
//   {
//     "format": "tintwise-correction", "version": 1,
//     "operation": 0,              // 0 correct image .. 5 filter: the one Repeat applies
//     "filterPasses": 1,           // 1..10, the filter's passes
//     "imageCorrection": PARAMS,   // each record may be null (nothing remembered)
//     "layerCorrection": PARAMS,
//     "replaceColor": PAINT, "fillLayer": PAINT, "transferLayer": PAINT,
//     "filterBoxes": [BOX, ...],
//     "measureEachFile": MEASURE   // optional: regions to measure in every file (see below)
//   }
//   PARAMS = { "autoPermitted": bool, "levelTables": TABLES, "tableSets": [TABLES, ...],
//              "gammaActive": bool, "gammaFactors": [256 numbers 0..65536],
//              "layerMode": bool, "backgroundActive": bool, "backgroundChannel": 1..3,
//              "backgroundFractions": [256 numbers 0..1], "colorBoxes": [BOX, ...] }
//   TABLES = { "blue": [256 levels], "green": [256 levels], "red": [256 levels] }
//   PAINT  = { "colorBoxes": [BOX, ...], "color": { "red": 0..255, "green": .., "blue": .. } }
//   BOX    = { "minRG", "maxRG", "minBG", "maxBG", "minM", "maxM": 0..65535 }
//   MEASURE = { "autoPermitted": bool, "whiteLevel", "blackLevel": 0..4,
//               "whiteContrast", "blackContrast", "whiteSheet", "blackPaint": bool,
//               "colorMode": 0..1, "threshold": 0.1..100, "grayLevel": null or 1..255,
//               "regions": [REGION, ...] }
//   REGION = { "kind": 0 black, 1 white, 2 gray, 3 colour, "left", "top", "right", "bottom":
//              pixels, "red", "green", "blue": the colour region's target 0..255 }
//
// Numbers with decimals are written so that reading them gives back the very same single.
// Reading checks every field; a file with a field missing, of the wrong kind, out of range or
// unknown, or of another format or version, is refused as a whole.

inline constexpr int kCorrectionFileVersion = 1;
inline constexpr const char* kCorrectionFileExtension = ".twcorr";
// Files larger than this, or nested deeper than kMaxCorrectionFileDepth, are refused before they
// are parsed: a correction of a few table sets and boxes takes some kilobytes, four levels deep.
inline constexpr size_t kMaxCorrectionFileBytes = size_t(1) << 20;
inline constexpr int kMaxCorrectionFileDepth = 32;

// TMeasureEachFile ("measureEachFile") lives beside the remembered results it can stand for.

struct TCorrectionFile {
    int Operation = ioCorrectImage;          // 0..5
    int FilterPasses = 1;                    // 1..10
    TRememberedResults Remembered;           // masks are never part of it
    std::optional<TMeasureEachFile> Measure; // with it, Correct image measures every file
};

// The text of the file.
std::string CorrectionFileText(const TCorrectionFile& correction);
// Parses the text; on failure returns false with `field` naming the field ("imageCorrection.
// tableSets[2].red[17]", or "" for the text as a whole) and `reason` saying what is wrong with
// it. `correction` is changed only on success.
bool ParseCorrectionFile(std::string_view text, TCorrectionFile& correction, std::string& field,
                         std::string& reason);

// Writes the file through the safe writer (an existing file is replaced only when every byte
// was written). On failure false, with the message naming the file and the reason.
bool SaveCorrectionFile(const std::string& fileName, const TCorrectionFile& correction,
                        std::string& message);
// Reads and checks the file. On failure false, with the message naming the file, the field and
// the reason; `correction` is then unchanged.
bool LoadCorrectionFile(const std::string& fileName, TCorrectionFile& correction,
                        std::string& message);

// Whether the file holds the record that its operation needs (Repeat would otherwise analyse
// references, which a batch does not have); the message says what is missing.
bool CorrectionIsComplete(const TCorrectionFile& correction, std::string& message);
