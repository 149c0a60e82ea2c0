/*
 * Turns progress fractions and clock readings into what the window should show. Reset starts a
 * run, and each UpdateProgress compares its time with the start and the last label refresh kept
 * from earlier calls.
 */
#include "base/ProgressTiming.h"

#include <cmath>
#include <cstdio>

std::string FormatDuration(int64_t ms) {
    if (ms < 0) ms = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", int(ms / 3600000), int(ms % 3600000 / 60000),
                  int(ms % 3600000 % 60000 / 1000));
    return text;
}

void TProgressTiming::Reset(int delaySeconds) {
    showDelay_ = int64_t(delaySeconds) * 1000;
    lastFraction_ = 0;
    cancelled_ = false;
}

TProgressTiming::Update TProgressTiming::UpdateProgress(float f, int64_t now, bool visible) {
    Update u;
    u.Percent = int(std::trunc(f * 100));
    // While the last fraction is 0 the clock restarts, so time is counted from the last such
    // update.
    if (lastFraction_ == 0) {
        startTime_ = lastTick_ = now;
        u.Show = showDelay_ == 0 && !visible;
    } else {
        u.Show = now - startTime_ >= showDelay_ && !visible;
        int64_t sinceTick = now - lastTick_;
        bool refresh = sinceTick >= 1000 || f == 1;
        int64_t elapsed = now - startTime_;
        if (refresh) u.Elapsed = FormatDuration(elapsed);
        // At f = 0.25 after 10 s the total is (3 + 1) * 10 = 40 s; f = 0 would divide by zero.
        if (refresh && f > 0) {
            // The estimated duration of the whole run, not the time remaining.
            double total = ((1 - double(f)) / double(f) + 1) * double(elapsed);
            u.Estimated = FormatDuration(int64_t(std::nearbyint(total)));
        }
        if (sinceTick >= 1000) lastTick_ = now;
    }
    lastFraction_ = f;
    return u;
}
