#pragma once
// A stand-in for the main window in the analysis and operation tests: it records the busy flag,
// answers the background dialog from a script, keeps the images it is asked to open and records
// the progress captions.
#include "base/Progress.h"
#include "correction/CorrectionOperations.h"
#include "image/DIBImage.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct TestHost : TOperationHost {
    std::vector<bool> busyChanges;
    std::deque<TBackgroundChoice> backgroundAnswers; // Cancel when empty
    std::vector<int> backgroundChannels;
    TDIBImage* active = nullptr;
    TReferenceInput references;
    bool referencesRead = false;
    std::vector<std::unique_ptr<TDIBImage>> opened;
    int changedInPlace = 0;
    int gammaApplied = 0;
    int tool = 0;
    int cuts = 0;

    void SetBusy(bool busy) override { busyChanges.push_back(busy); }
    TBackgroundChoice AskBackground(int channel) override {
        backgroundChannels.push_back(channel);
        if (backgroundAnswers.empty()) return TBackgroundChoice::Cancel;
        TBackgroundChoice c = backgroundAnswers.front();
        backgroundAnswers.pop_front();
        return c;
    }
    TDIBImage* ActiveImage() override { return active; }
    TReferenceInput ActiveReferences() override {
        referencesRead = true;
        return references;
    }
    void OpenNewImage(std::unique_ptr<TDIBImage> image) override {
        opened.push_back(std::move(image));
    }
    void ImageChangedInPlace() override { ++changedInPlace; }
    void GammaApplied() override { ++gammaApplied; }
    void SetWaitCursor(bool) override {}
    int CurrentTool() override { return tool; }
    void CutFragment() override { ++cuts; }
};

// Records the progress captions; asks to stop from the `stopAt`-th step on (never when negative).
struct TestProgress : ProgressSink {
    struct Pass {
        std::string caption;
        bool cancellable;
    };
    std::vector<Pass> passes;
    int steps = 0;
    int stopAt = -1;
    ProgressSink* previous;
    TestProgress() : previous(SetProgressSink(this)) {}
    ~TestProgress() override { SetProgressSink(previous); }
    void Begin(const std::string& caption, bool cancellable) override {
        passes.push_back({caption, cancellable});
    }
    bool Step(float) override {
        ++steps;
        return stopAt < 0 || steps < stopAt;
    }
    void End() override {}
};
