/*
 * Checks when the progress window should appear and what its labels say. The tests pass the time
 * in milliseconds to UpdateProgress, so no clock or waiting is involved, while Reset takes the
 * delay in seconds and starts a new run.
 */
#include "base/ProgressTiming.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressTiming, FormatsDurations) {
    EXPECT_EQ(FormatDuration(0), "00:00:00");
    // Parts of a second are dropped, not rounded.
    EXPECT_EQ(FormatDuration(10999), "00:00:10");
    EXPECT_EQ(FormatDuration(3600000 + 61000), "01:01:01");
}

TEST(ProgressTiming, ShowsAtOnceWithoutDelay) {
    TProgressTiming t;
    t.Reset(0);
    EXPECT_TRUE(t.UpdateProgress(0.01f, 5000, false).Show);
}

TEST(ProgressTiming, ShowsAfterTheDelay) {
    TProgressTiming t;
    t.Reset(3);
    // The delay counts from the first update, at 1000 ms, so three seconds are over at 4000 and
    // not yet at 3999.
    EXPECT_FALSE(t.UpdateProgress(0.1f, 1000, false).Show);
    EXPECT_FALSE(t.UpdateProgress(0.5f, 3999, false).Show);
    EXPECT_TRUE(t.UpdateProgress(0.6f, 4000, false).Show);
    EXPECT_FALSE(t.UpdateProgress(0.7f, 4500, true).Show); // already visible
}

TEST(ProgressTiming, ElapsedAndEstimatedTimes) {
    TProgressTiming t;
    t.Reset(0);
    t.UpdateProgress(0.01f, 0, false);
    TProgressTiming::Update early = t.UpdateProgress(0.05f, 500, true);
    EXPECT_FALSE(early.Elapsed); // refreshed at most once a second
    TProgressTiming::Update half = t.UpdateProgress(0.5f, 10000, true);
    // Half the work took 10 seconds, so the whole is estimated at 10 / 0.5 = 20.
    EXPECT_EQ(half.Percent, 50);
    EXPECT_EQ(half.Elapsed, "00:00:10");
    EXPECT_EQ(half.Estimated, "00:00:20");
    // The last update refreshes the labels even within the second.
    TProgressTiming::Update done = t.UpdateProgress(1.0f, 10400, true);
    EXPECT_EQ(done.Elapsed, "00:00:10");
    // 99.9 is cut to 99, so 100 does not appear before the end.
    EXPECT_EQ(t.UpdateProgress(0.999f, 10500, true).Percent, 99);
}

TEST(ProgressTiming, CancelSticksUntilTheNextRun) {
    TProgressTiming t;
    t.Reset(0);
    t.Cancel();
    EXPECT_TRUE(t.Cancelled());
    // A further update must not clear the cancellation; only Reset does.
    t.UpdateProgress(0.5f, 100, true);
    EXPECT_TRUE(t.Cancelled());
    t.Reset(0);
    EXPECT_FALSE(t.Cancelled());
}

} // namespace
