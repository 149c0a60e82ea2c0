/*
 * Runs the image operations on the active window's picture. Start and Repeat set RepeatRequested
 * and call RunOperation, which fetches the image and its references, picks one operation and then
 * either finishes or discards its target. An operation takes its parameters from Remembered on a
 * Repeat, or derives them afresh and stores them there, before PrepareTarget decides where the
 * pixels go. Measuring must come before the pixel pass, because without a new window the source
 * and the target are the same image.
 */
#include "correction/CorrectionOperations.h"

#include "base/Progress.h"
#include "base/ToolKind.h"
#include "base/UserDialogs.h"
#include "correction/JointAnalysis.h"
#include "image/DIBImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const char* const kOutOfMemory = "Out of memory.";

// The progress of a pixel pass. An image changed in place is never left half done: there the
// pass goes on whatever the callback answers.
TProgressRef PassProgress(bool cancellable) {
    // The callback is still called, so the progress display moves on, but its answer is dropped.
    // Static storage keeps the pointer alive after the function returns.
    static bool (*const always)(float) = [](float f) {
        ProgressCallback(f);
        return true;
    };
    return cancellable ? TProgressRef(ProgressCallback) : TProgressRef(always);
}

TPixelColor MapThrough(const TTableSet& t, TPixelColor c) {
    return TPixelColor{t.Blue[c.Blue], t.Green[c.Green], t.Red[c.Red]};
}

// Indexed by operation minus ioReplaceColor, so the order must follow the enum: ioFillLayer is 3
// and takes entry 1.
const char* const kPaintCaptions[3] = {"Replacing color", "Filling layer", "Transferring layer"};

} // namespace

bool PrepareTarget(TDIBImage& image, bool createNewWindow, TTarget& target) {
    // Clearing first means that a failed allocation leaves no image behind. In place, Owned stays
    // empty, and that is how DiscardTarget and FinishOperation tell the two cases apart.
    target = TTarget{};
    if (!createNewWindow) {
        target.Image = &image;
        return true;
    }
    auto copy = std::make_unique<TDIBImage>();
    if (!copy->AllocateLike(image)) {
        ShowError(kOutOfMemory);
        return false;
    }
    // Every operation writes every pixel of its target; only the row padding is set here, so
    // that the pixel block is written once.
    const std::ptrdiff_t stride = copy->RowStride(), used = PixelOffset(copy->Width());
    // The test also keeps the difference positive before it is cast to size_t.
    if (stride > used)
        for (int y = 0; y < copy->Height(); ++y)
            std::memset(copy->Bits + std::ptrdiff_t(y) * stride + used, 0, size_t(stride - used));
    copy->WhitePoint = image.WhitePoint;
    copy->BlackPoint = image.BlackPoint;
    copy->Corrected = image.Corrected;
    // The raw pointer is taken before the move and stays valid after it, since only the ownership
    // changes hands, not the image.
    target.Image = copy.get();
    target.Owned = std::move(copy);
    return true;
}

void DiscardTarget(TTarget& target) {
    // A second call does nothing, so an operation may discard its target and RunOperation may do
    // so again.
    if (target.Owned) target = TTarget{};
}

void FinishOperation(TOperationHost& host, TDIBImage& source, TTarget& target, bool corrected,
                     TPixelColor whitePoint, TPixelColor blackPoint) {
    TDIBImage& result = *target.Image;
    // In place, result and source are one object, so the old flag is read in the same expression
    // that replaces it. The flag and points are set before the image is handed to the host,
    // because a new image no longer belongs to the target afterwards.
    result.Corrected = source.Corrected || corrected;
    result.WhitePoint = whitePoint;
    result.BlackPoint = blackPoint;
    if (target.Owned)
        host.OpenNewImage(std::move(target.Owned));
    else
        host.ImageChangedInPlace();
    // Image would otherwise go on pointing at an image that now belongs to someone else.
    target = TTarget{};
}

void TCorrectionOperations::StartProcessing() {
    RepeatRequested = false;
    host_.SetBusy(true);
    if (host_.CurrentTool() == tkCutFragment)
        host_.CutFragment();
    else
        RunOperation(config_.ImageOperation);
    // RunOperation clears the busy state at its own end, but not when there is no active image,
    // and CutFragment does not pass through it; this call covers both.
    host_.SetBusy(false);
}

void TCorrectionOperations::RepeatProcessing() {
    // The flag stays set until the next Start. An operation that has nothing remembered yet
    // derives its parameters afresh, as Start would.
    RepeatRequested = true;
    host_.SetBusy(true);
    RunOperation(config_.ImageOperation);
    host_.SetBusy(false);
}

bool TCorrectionOperations::RunOperation(int operation) {
    TDIBImage* image = host_.ActiveImage();
    if (!image) return false;
    TReferenceInput refs = host_.ActiveReferences();
    refs.Image = image;
    // Work on copies: CorrectImage maps them through its tables even if the pass is then
    // cancelled, and only FinishOperation writes them to an image. The other operations hand them
    // on unchanged.
    TPixelColor whitePoint = image->WhitePoint, blackPoint = image->BlackPoint;
    host_.SetWaitCursor(true);
    TTarget target;
    bool ok = false;
    try {
        switch (operation) {
        case ioCorrectImage:
            ok = CorrectImage(*image, refs, target, whitePoint, blackPoint);
            break;
        case ioCorrectLayer:
            ok = CorrectLayer(*image, refs, target);
            break;
        case ioReplaceColor:
        case ioFillLayer:
        case ioTransferLayer:
            ok = PaintLayerOperation(*image, refs, target, operation);
            break;
        case ioFilter:
            ok = FilterOperation(*image, refs, target);
            break;
        case ioConvertToGray:
            ok = ConvertToGray(*image, target);
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc&) {
        // A list too large for memory (a huge filter region); nothing was changed yet.
        EndProgress();
        ShowError(kOutOfMemory);
        ok = false;
    }
    if (ok) {
        // Only the two corrections reset the gamma, and only after success, so a cancelled or
        // failed run leaves the user's setting alone.
        if (operation == ioCorrectImage || operation == ioCorrectLayer) host_.GammaApplied();
        FinishOperation(host_, *image, target,
                        operation == ioCorrectImage || operation == ioCorrectLayer, whitePoint,
                        blackPoint);
    } else {
        // Also frees a new image when an exception ended the operation before it could discard the
        // target itself.
        DiscardTarget(target);
    }
    host_.SetWaitCursor(false);
    host_.SetBusy(false);
    return ok;
}

bool TCorrectionOperations::CorrectImage(TDIBImage& image, const TReferenceInput& refs,
                                         TTarget& target, TPixelColor& whitePoint,
                                         TPixelColor& blackPoint) {
    TCorrectionParams params;
    std::string contradiction;
    std::optional<TReferenceReport> measured;
    // Three sources in order of precedence: regions measured anew in this picture, the remembered
    // tables, or a fresh analysis. Only the last one changes Remembered.
    if (RepeatRequested && Remembered.MeasureEachFile) {
        measured.emplace();
        if (!MeasureAnew(image, params, *measured)) return false;
    } else if (RepeatRequested && Remembered.ImageCorrection) {
        params = *Remembered.ImageCorrection;
    } else {
        params.LayerMode = false;
        // Automatic correction is for pictures not yet corrected; CorrectLayer asks for the
        // opposite.
        params.AutoPermitted = !image.Corrected && config_.AutoCorrection;
        const bool together = ReferenceSettings.Analysis == acTogether;
        // The whole condition is true when the chosen analysis failed or was stopped; nothing has
        // been remembered or allocated by then.
        if (together ? !AnalyseReferencesTogether(refs, config_, ReferenceSettings, params,
                                                  &contradiction)
                     : !AnalyseReferences(refs, config_, host_, params))
            return false;
        // A copy identical to the original would only puzzle: say what Start needs instead.
        if (const std::string nothing = NothingToCorrect(refs, config_, params); !nothing.empty()) {
            ShowInformation(nothing);
            return false;
        }
        // Stored before the pixel pass, so Repeat can use it even if that pass is cancelled.
        // MeasureEachFile has to go, as it would take precedence over these tables on the next
        // Repeat. The analysis is kept too, because the report of a Repeat must go by the one that
        // made the tables, not by the current setting.
        Remembered.ImageCorrection = params;
        Remembered.MeasureEachFile.reset();
        rememberedAnalysis_ = ReferenceSettings.Analysis;
    }
    // The regions' results are measured on the image before the pixels change (an image
    // corrected in place is the source).
    const TReferenceReport report = measured
                                        ? *measured
                                        : ReportReferences(refs, config_, ReferenceSettings, params,
                                                           rememberedAnalysis_, contradiction);
    if (!PrepareTarget(image, config_.CreateNewWindow, target)) return false;
    const bool cancellable = config_.CreateNewWindow;
    BeginProgress("Correcting image", cancellable);
    const bool done = ApplyCorrection(image, *target.Image, params, PassProgress(cancellable));
    EndProgress();
    // The points follow the pixels: if the red table turns 200 into 255, a white point with red
    // 200 becomes 255.
    whitePoint = MapThrough(params.LevelTables, whitePoint);
    blackPoint = MapThrough(params.LevelTables, blackPoint);
    if (!done) DiscardTarget(target);
    if (done) host_.ShowReferenceReport(report);
    return done;
}

bool TCorrectionOperations::MeasureAnew(const TDIBImage& image, TCorrectionParams& params,
                                        TReferenceReport& report) {
    // The caller must have checked that MeasureEachFile is set. The regions come from there alone;
    // those marked in the active window play no part.
    const TMeasureEachFile& m = *Remembered.MeasureEachFile;
    int colorNumber = 0;
    for (const TAnalysisRegion& r : m.Regions) {
        // The counter only advances for colour regions, so White, Color, Gray, Color are named
        // White, Color 1, Gray, Color 2.
        const std::string name = r.Kind == akRefWhite   ? "White"
                                 : r.Kind == akRefBlack ? "Black"
                                 : r.Kind == akRefGray  ? "Gray"
                                                        : "Color " + std::to_string(++colorNumber);
        // Right and Bottom may equal the picture's size: at a width of 100, Right = 100 passes and
        // 101 is refused. All regions are checked before anything is measured.
        if (r.Rect.Left < 0 || r.Rect.Top < 0 || r.Rect.Right > image.Width() ||
            r.Rect.Bottom > image.Height()) {
            ShowError("The region " + name + " (" + std::to_string(r.Rect.Left) + ", " +
                      std::to_string(r.Rect.Top) + ")-(" + std::to_string(r.Rect.Right) + ", " +
                      std::to_string(r.Rect.Bottom) + ") of the loaded correction lies outside " +
                      "this picture (" + std::to_string(image.Width()) + " x " +
                      std::to_string(image.Height()) + " pixels).");
            return false;
        }
    }
    // The targets' settings are the correction's, as in a batch.
    TProgramConfiguration config = config_;
    config.WhiteLevel = m.WhiteLevel, config.BlackLevel = m.BlackLevel;
    config.WhiteHuesContrast = m.WhiteHuesContrast, config.BlackHuesContrast = m.BlackHuesContrast;
    config.WhiteSheet = m.WhiteSheet, config.BlackPaint = m.BlackPaint;
    config.RefColorMode = m.RefColorMode;
    TReferenceSettings settings = ReferenceSettings;
    settings.Analysis = acTogether;
    settings.Threshold = m.Threshold;
    settings.GrayLevel = m.GrayLevel;
    TReferenceInput input;
    input.Image = &image;
    input.Regions = m.Regions;
    params.LayerMode = false;
    // The loaded permission is not enough by itself: a picture that is already corrected gets no
    // automatic correction.
    params.AutoPermitted = m.AutoPermitted && !image.Corrected;
    std::string contradiction;
    if (!AnalyseReferencesTogether(input, config, settings, params, &contradiction)) {
        ShowError(kOutOfMemory);
        return false;
    }
    report = ReportReferences(input, config, settings, params, acTogether, contradiction);
    return true;
}

bool TCorrectionOperations::MarkedMask(TDIBImage& image, const TReferenceInput& refs,
                                       const std::vector<TColorBox>& boxes, TBitMask& mask) {
    mask.Width = image.Width();
    mask.Height = image.Height();
    if (!AllocateMask(mask)) {
        ShowError(kOutOfMemory);
        return false;
    }
    // The areas fill the mask first and MarkLayer then works on that content, so the order
    // matters. No progress is passed, so no callback can stop the marking.
    FillMaskFromAreas(refs, mask);
    MarkLayer(image, boxes, mask, std::nullopt, nullptr);
    return true;
}

bool TCorrectionOperations::CorrectLayer(TDIBImage& image, const TReferenceInput& refs,
                                         TTarget& target) {
    TCorrectionParams params;
    std::string contradiction;
    if (RepeatRequested && Remembered.LayerCorrection) {
        params = *Remembered.LayerCorrection;
    } else {
        params.LayerMode = true;
        params.AutoPermitted = image.Corrected && config_.AutoCorrection;
        // The boxes first: without any region nothing else is measured or asked.
        if (!BuildLayerBoxes(refs, config_, host_, params.ColorBoxes)) return false;
        const bool together = ReferenceSettings.Analysis == acTogether;
        if (together ? !AnalyseReferencesTogether(refs, config_, ReferenceSettings, params,
                                                  &contradiction)
                     : !AnalyseReferences(refs, config_, host_, params))
            return false;
        // Remembered before the mask is built, so the copy holds only tables and boxes. A Repeat
        // builds the mask anew, which it must, as the active picture may have another size.
        Remembered.LayerCorrection = params;
        rememberedLayerAnalysis_ = ReferenceSettings.Analysis;
    }
    if (!MarkedMask(image, refs, params.ColorBoxes, params.Mask)) return false;
    // Measured before the pixels change, as for the image correction; only the layer changes.
    const TReferenceReport report = ReportReferences(refs, config_, ReferenceSettings, params,
                                                     rememberedLayerAnalysis_, contradiction);
    if (!PrepareTarget(image, config_.CreateNewWindow, target)) return false;
    const bool cancellable = config_.CreateNewWindow;
    BeginProgress("Correcting layer", cancellable);
    const bool done = ApplyCorrection(image, *target.Image, params, PassProgress(cancellable));
    EndProgress();
    if (!done) DiscardTarget(target);
    if (done) host_.ShowReferenceReport(report);
    return done;
}

bool TCorrectionOperations::PaintLayerOperation(TDIBImage& image, const TReferenceInput& refs,
                                                TTarget& target, int mode) {
    // Guards the two arrays indexed below: modes 2 to 4 become entries 0 to 2.
    if (mode < ioReplaceColor || mode > ioTransferLayer) return false;
    std::optional<TPaintRecord>& slot = Remembered.Paint[mode - ioReplaceColor];
    TPaintRecord record;
    if (RepeatRequested && slot) {
        record = *slot;
    } else {
        if (!BuildLayerBoxes(refs, config_, host_, record.Boxes)) return false;
        record.Color = MakeColor(config_.RefColorR, config_.RefColorG, config_.RefColorB);
        // slot refers into Remembered, so this stores the boxes together with the colour. A Repeat
        // paints with that colour even if the configured one has changed since.
        slot = record;
    }
    TBitMask mask;
    if (!MarkedMask(image, refs, record.Boxes, mask)) return false;
    if (!PrepareTarget(image, config_.CreateNewWindow, target)) return false;
    const bool cancellable = config_.CreateNewWindow;
    BeginProgress(kPaintCaptions[mode - ioReplaceColor], cancellable);
    const bool done =
        PaintLayer(image, *target.Image, mask, PassProgress(cancellable), record.Color, mode);
    EndProgress();
    if (!done) DiscardTarget(target);
    return done;
}

bool TCorrectionOperations::FilterOperation(TDIBImage& image, const TReferenceInput& refs,
                                            TTarget& target) {
    std::vector<TColorBox> boxes;
    if (RepeatRequested && Remembered.FilterBoxes) {
        boxes = *Remembered.FilterBoxes;
    } else {
        if (!BuildFilterBoxes(refs, config_, host_, boxes)) return false;
        Remembered.FilterBoxes = boxes;
    }
    TBitMask mask;
    mask.Width = image.Width();
    mask.Height = image.Height();
    if (!AllocateMask(mask)) {
        ShowError(kOutOfMemory);
        return false;
    }
    if (!PrepareTarget(image, config_.CreateNewWindow, target)) return false;
    const bool newWindow = config_.CreateNewWindow;
    // Read from the configuration on a Repeat too, as only the boxes are remembered; 0 becomes 1
    // pass and 25 becomes 10.
    const int passes = std::clamp<int>(config_.FilterPasses, 1, 10);
    bool done = true;
    for (int pass = 1; pass <= passes && done; ++pass) {
        // Filled again for every pass, since MarkLayer and ThinMask have changed it and the pixels
        // to be marked differ after each desaturation.
        FillMaskFromAreas(refs, mask);
        // The first analysis changes no pixel yet, so it can always be cancelled.
        const bool analysisCancellable = pass == 1 || newWindow;
        BeginProgress("Analysing image", analysisCancellable);
        // The first pass reads the source, because a new target holds no pixels yet; later passes
        // read the result of the pass before.
        done = MarkLayer(pass == 1 ? image : *target.Image, boxes, mask, std::nullopt,
                         PassProgress(analysisCancellable));
        if (!done) break;
        ThinMask(mask, std::nullopt, 2);
        BeginProgress("Correcting image", newWindow);
        done = DesaturateMasked(pass == 1 ? image : *target.Image, *target.Image, mask,
                                PassProgress(newWindow));
    }
    // Reached after a break as well, so one call closes the progress of however many passes were
    // begun.
    EndProgress();
    if (!done) DiscardTarget(target);
    return done;
}

bool TCorrectionOperations::ConvertToGray(TDIBImage& image, TTarget& target) {
    // Calling an empty std::function would throw std::bad_function_call, which RunOperation does
    // not catch. Testing before PrepareTarget also avoids a needless copy.
    if (!GrayConversion) return false;
    if (!PrepareTarget(image, config_.CreateNewWindow, target)) return false;
    BeginProgress("Converting image to gray", config_.CreateNewWindow);
    const bool done = GrayConversion(image, *target.Image);
    EndProgress();
    if (!done) DiscardTarget(target);
    return done;
}
