#pragma once
#include <cstdint>
#include <optional>
#include <string>

// "hh:mm:ss" of a duration in milliseconds (milliseconds dropped).
std::string FormatDuration(int64_t ms);

// The timing of one progress run: when the window shows, and what its labels say. Times are
// milliseconds of a monotonic clock supplied by the caller.
class TProgressTiming {
  public:
    // What one update asks of the progress window.
    struct Update {
        int Percent = 0;                      // for "%d%%" and the bar
        bool Show = false;                    // show the window now (it is hidden)
        std::optional<std::string> Elapsed;   // new text of the elapsed-time label
        std::optional<std::string> Estimated; // new text of the estimated-time label
    };

    // Starts a run: labels back to "00:00:00", no update yet, not cancelled.
    void Reset(int delaySeconds);
    // One update with fraction f (0..1) at time `now`; `visible` tells whether the window shows.
    Update UpdateProgress(float f, int64_t now, bool visible);
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

  private:
    int64_t startTime_ = 0;
    int64_t lastTick_ = 0;
    float lastFraction_ = 0;
    bool cancelled_ = false;
    int64_t showDelay_ = 0;
};
