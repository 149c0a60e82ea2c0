#pragma once
#include "base/Configuration.h"
#include "correction/ReferenceAnalysis.h"
#include "correction/ReferenceReport.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDIBImage;

// The image operations driven by Start and Repeat: they analyse the references of the active
// image window, run the pixel routines with progress and put the result into the same window or
// a new one, remembering what they derived so that Repeat applies exactly the same again.

// The numbers of the image operations (ImageOperation 0..5; 6 is the gray conversion).
enum TImageOperation : int {
    ioCorrectImage = 0,
    ioCorrectLayer = 1,
    ioReplaceColor = 2,
    ioFillLayer = 3,
    ioTransferLayer = 4,
    ioFilter = 5,
    ioConvertToGray = 6,
};

// Where an operation writes: the window's own image, or a new image it owns until it is handed
// to a new window.
struct TTarget {
    TDIBImage* Image = nullptr;
    std::unique_ptr<TDIBImage> Owned;
};

// What the operations need of the main window and the active image window.
class TOperationHost : public TAnalysisHost {
  public:
    // The image of the active image window, or null when the active child is none.
    virtual TDIBImage* ActiveImage() = 0;
    // The regions and areas of the active image window, colour regions grouped by colour.
    virtual TReferenceInput ActiveReferences() = 0;
    // Opens the image in a new image window ("New n").
    virtual void OpenNewImage(std::unique_ptr<TDIBImage> image) = 0;
    // The active window's image was changed in place: mark it modified and repaint it.
    virtual void ImageChangedInPlace() = 0;
    // The gamma was applied: the gamma edit shows "1.00" (and Gamma becomes 1.0).
    virtual void GammaApplied() = 0;
    // The application-starting cursor on (true) or restored (false).
    virtual void SetWaitCursor(bool on) = 0;
    // The current mouse tool of the image windows.
    virtual int CurrentTool() = 0;
    // "Cut fragment" of the active window's cut rectangle (Start with the cut tool current).
    virtual void CutFragment() {}
    // The result of every reference region after an image correction finished.
    virtual void ShowReferenceReport(const TReferenceReport&) {}
};

// The results remembered per operation for Repeat.
struct TPaintRecord {
    std::vector<TColorBox> Boxes;
    TPixelColor Color;
};
// "Measure each file": reference regions and the settings of their targets instead of finished
// tables. Each picture is analysed with these regions (every reference solved together) and
// reported against the threshold.
struct TMeasureEachFile {
    std::vector<TAnalysisRegion> Regions; // kinds 0..3, in the order of the region list
    bool AutoPermitted = true;
    uint8_t WhiteLevel = 2, BlackLevel = 2;
    bool WhiteHuesContrast = true, BlackHuesContrast = true, WhiteSheet = true, BlackPaint = true;
    uint8_t RefColorMode = 0;
    double Threshold = 3.0;
    std::optional<double> GrayLevel;
};

struct TRememberedResults {
    std::optional<TCorrectionParams> ImageCorrection; // without mask
    // With it, Repeat of the image correction measures these regions in the active picture anew
    // instead of applying ImageCorrection (a loaded "measure each file" correction).
    std::optional<TMeasureEachFile> MeasureEachFile;
    std::optional<TCorrectionParams> LayerCorrection; // table sets and boxes, without mask
    std::optional<TPaintRecord> Paint[3];             // replace, fill, transfer
    std::optional<std::vector<TColorBox>> FilterBoxes;
};

// The pixel step of the gray conversion: source into a target of the same size (may be the
// source); false when cancelled. Supplied by the geometry commands.
using TGrayConversion = std::function<bool(const TDIBImage& source, TDIBImage& target)>;

// The target of an operation on `image`: the image itself, or with a new window a new image of
// the same size, points and flags (its pixels are left for the operation, which writes every
// one). False after "Out of memory.".
bool PrepareTarget(TDIBImage& image, bool createNewWindow, TTarget& target);
// Frees a new target; nothing for the window's own image.
void DiscardTarget(TTarget& target);

// The common ending of a successful operation on the active window's image: the result's
// Corrected flag (the source's, or true when `corrected`), then either a new window for a new
// target or, in place, the kept white and black points and a repaint. The points are also given
// to a new image.
void FinishOperation(TOperationHost& host, TDIBImage& source, TTarget& target, bool corrected,
                     TPixelColor whitePoint, TPixelColor blackPoint);

class TCorrectionOperations {
  public:
    TCorrectionOperations(TProgramConfiguration& config, TOperationHost& host)
        : config_(config), host_(host) {}

    bool RepeatRequested = false;
    TRememberedResults Remembered;
    // The analysis choice, the report's threshold and the gray level.
    TReferenceSettings ReferenceSettings;
    // Operation 6; without it the operation fails.
    TGrayConversion GrayConversion;

    // Start: the cut fragment with the cut tool current, otherwise ImageOperation afresh.
    void StartProcessing();
    // Repeat: ImageOperation with what the operation remembered.
    void RepeatProcessing();
    // Runs operation 0..6 on the active image window; false when it failed, stopped or there is
    // no image window.
    bool RunOperation(int operation);

    bool CorrectImage(TDIBImage& image, const TReferenceInput& refs, TTarget& target,
                      TPixelColor& whitePoint, TPixelColor& blackPoint);
    bool CorrectLayer(TDIBImage& image, const TReferenceInput& refs, TTarget& target);
    bool PaintLayerOperation(TDIBImage& image, const TReferenceInput& refs, TTarget& target,
                             int mode);
    bool FilterOperation(TDIBImage& image, const TReferenceInput& refs, TTarget& target);

  private:
    bool ConvertToGray(TDIBImage& image, TTarget& target);
    // Repeat with Remembered.MeasureEachFile: the params and the report of its regions measured in
    // the image; false (after a message) when a region lies outside it.
    bool MeasureAnew(const TDIBImage& image, TCorrectionParams& params, TReferenceReport& report);
    bool MarkedMask(TDIBImage& image, const TReferenceInput& refs,
                    const std::vector<TColorBox>& boxes, TBitMask& mask);

    TProgramConfiguration& config_;
    TOperationHost& host_;
    int rememberedAnalysis_ = acDefined;      // the analysis that made Remembered.ImageCorrection
    int rememberedLayerAnalysis_ = acDefined; // and the one that made Remembered.LayerCorrection
};
