#pragma once
#include "base/Configuration.h"
#include "base/Rect.h"
#include "correction/PixelRoutines.h"

#include <cstdint>
#include <string>
#include <vector>

class TDIBImage;

// The analysis of reference regions: turns the regions and areas drawn on an image, the selected
// collection colour and the correction settings into the table sets, gamma and background steps
// of a TCorrectionParams, and colour regions into the boxes that find a layer.

// The kinds of regions and areas, as the region records number them.
enum TAnalysisRegionKind : uint8_t {
    akRefBlack = 0,
    akRefWhite = 1,
    akRefGray = 2,
    akColorRegion = 3,
    akInternalArea = 4,
    akExternalArea = 5,
};

// One region or area as the analysis reads it: kind, rectangle in image pixels (right and bottom
// exclusive) and, for colour regions, the group of its target colour (0, 1, ...) and that colour
// (the collection colour selected when it was drawn, red, green, blue).
struct TAnalysisRegion {
    uint8_t Kind = akRefBlack;
    TRect Rect;
    int32_t Group = 0;
    TPixelColor Color{};
};

// What the analysis reads of an image window: its image, its regions and its areas, each in list
// order.
struct TReferenceInput {
    const TDIBImage* Image = nullptr;
    std::vector<TAnalysisRegion> Regions;
    std::vector<TAnalysisRegion> Areas;
};

// The answers of the background dialog.
enum class TBackgroundChoice { Special, Usual, Cancel };

// What the analysis needs of the main window besides the message boxes of UserDialogs.
class TAnalysisHost {
  public:
    virtual ~TAnalysisHost() = default;
    // The main window's busy flag; cleared while a question waits, set again afterwards.
    virtual void SetBusy(bool busy) = 0;
    // The background dialog, modal; it may change BackgroundLevel of the configuration. channel
    // is the weak channel, 1 blue, 2 green, 3 red.
    virtual TBackgroundChoice AskBackground(int channel) = 0;
};

// The search ranks of a level (0 none .. 4 deep; others count as none), with or without areas.
int SearchRank(int level, bool withAreas);

// Fills params (AutoPermitted and LayerMode set by the caller; TableSets appended to) from the
// references and settings, asking the user where they look unreliable. Also fills LevelTables.
// False when the user stopped or memory was short.
bool AnalyseReferences(const TReferenceInput& input, const TProgramConfiguration& config,
                       TAnalysisHost& host, TCorrectionParams& params);

// Sets the bits of the internal areas (all bits when there is none), then clears the external
// areas. The mask is allocated at the image size.
void FillMaskFromAreas(const TReferenceInput& input, TBitMask& mask);

// Looks for a channel in which W and K differ too little and offers the background step for it;
// with "Special color correction" K is adjusted as the background step will change the black end.
// False when the user cancelled.
bool CheckBackground(TPixelColor W, TPixelColor& K, const TProgramConfiguration& config,
                     TAnalysisHost& host, TCorrectionParams& params);

// Source and target levels of the white end; every level stays within 0..255.
void WhiteTargets(bool whiteContrast, bool whiteSheet, TPixelColor imageWhite, TPixelColor W,
                  TPixelColor& srcWhite, TPixelColor& dstWhite);
// Source and target levels of the black end; every level stays within 0..255.
void BlackTargets(bool blackContrast, bool blackPaint, TPixelColor imageBlack, TPixelColor K,
                  TPixelColor& srcBlack, TPixelColor& dstBlack);

// Appends one table set per colour group: curves through the black end, the group's mean colour
// (taking the collection colour) and the white end. False when the user stopped at the "very
// different" question (the sets stay appended). With curves given, the points of each set's
// tables are appended there alongside.
bool CollectionColorCurves(const TReferenceInput& input, const TProgramConfiguration& config,
                           TAnalysisHost& host, std::vector<TTableSet>& tableSets,
                           TPixelColor srcBlack, TPixelColor dstBlack, TPixelColor srcWhite,
                           TPixelColor dstWhite, std::vector<TTableSetCurves>* curves = nullptr);

// One box per colour region, widened or narrowed by LayerRange. False after a warning when there
// is no region at all.
bool BuildLayerBoxes(const TReferenceInput& input, const TProgramConfiguration& config,
                     TAnalysisHost& host, std::vector<TColorBox>& boxes);
// One box per pixel of every colour region, widened or narrowed by FilterRange. False after a
// warning when there is no region at all.
bool BuildFilterBoxes(const TReferenceInput& input, const TProgramConfiguration& config,
                      TAnalysisHost& host, std::vector<TColorBox>& boxes);

// The message for a Start that would change no pixel because nothing asked for a change: no
// reference region, no automatic search, and tables, gamma and background that keep every level.
// Empty when there is something to correct. params is the analysis' result.
std::string NothingToCorrect(const TReferenceInput& input, const TProgramConfiguration& config,
                             const TCorrectionParams& params);

// The per-channel tables from old to corrected level: the table sets composed in order, then the
// gamma step as it acts on a gray level.
TTableSet LevelTablesOf(const TCorrectionParams& params);

// The text shown when a layer operation or the filter finds no region.
inline constexpr const char* kNoRegionMessage =
    "No reference region has been selected. Process is stopped.";

class TRefRegionList;
// The analysis input of an image window: its image, its regions with the colour regions grouped
// by target colour (GroupByColor), and its areas. Either list may be null.
TReferenceInput ReferenceInputOf(const TDIBImage& image, TRefRegionList* regions,
                                 const TRefRegionList* areas);
