/*
 * Runs the row loop on real threads and checks three promises: rows are handed out once, progress
 * is reported on the calling thread, and a refusal from the progress callback ends the loop. The
 * tests call ParallelRows inside OnThreads, two of them for every count in kThreadCounts, so the
 * same expectations must hold for one thread and for several. Where bands can run side by side,
 * what they count is atomic; the progress callback's own counters are plain because that callback
 * belongs to the caller.
 */
#include "base/ParallelRows.h"
#include "base/ThreadCount.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Rows large enough to be shared out.
constexpr std::ptrdiff_t kRows = 1000;
// With kRows this makes 1000 x 4096 bytes, about 4 MB of work, against the 6400 bytes that the
// last test expects to stay on one thread.
constexpr std::ptrdiff_t kRowBytes = 4096;

} // namespace

// Zero and a negative setting both mean one thread per core. The 3 in between shows that the later
// -2 really resets an earlier choice.
TEST(ThreadCount, DefaultsToEveryCoreAndTakesASetting) {
    SetThreadCount(0);
    EXPECT_EQ(ThreadCount(), CoreCount());
    EXPECT_GE(CoreCount(), 1);
    SetThreadCount(3);
    EXPECT_EQ(ThreadCount(), 3);
    SetThreadCount(-2);
    EXPECT_EQ(ThreadCount(), CoreCount());
}

TEST(ParallelRows, EveryRowOnceAndProgressOnTheCallingThreadRisingToOne) {
    for (int threads : kThreadCounts) {
        // With a step of 32 the last band may end at row 1000, which is no multiple of 32 (the
        // last multiple is 992). So only the beginning of a band is held to the step.
        for (std::ptrdiff_t step : {1, 32}) {
            std::vector<std::atomic<int>> seen(kRows);
            std::vector<float> fractions;
            const std::thread::id caller = std::this_thread::get_id();
            bool otherThread = false;
            const bool done = OnThreads(threads, [&] {
                return ParallelRows(
                    kRows, kRowBytes,
                    [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                        EXPECT_LT(begin, end);
                        EXPECT_TRUE(begin % step == 0) << begin;
                        for (std::ptrdiff_t y = begin; y < end; ++y)
                            ++seen[size_t(y)];
                    },
                    [&](float f) {
                        // A plain bool is enough while progress stays on the caller, which is the
                        // very thing checked here.
                        otherThread |= std::this_thread::get_id() != caller;
                        fractions.push_back(f);
                        return true;
                    },
                    step);
            });
            EXPECT_TRUE(done);
            for (std::ptrdiff_t y = 0; y < kRows; ++y)
                ASSERT_EQ(seen[size_t(y)], 1) << threads << " threads, row " << y;
            EXPECT_FALSE(otherThread);
            ASSERT_FALSE(fractions.empty());
            EXPECT_EQ(fractions.back(), 1.0f);
            // Strictly rising: a fraction reported twice fails as well as one that falls.
            for (size_t i = 1; i < fractions.size(); ++i)
                EXPECT_LT(fractions[i - 1], fractions[i]) << threads << " threads";
            // A single thread reports after every row, whatever the step, so 1000 rows give 1000
            // calls.
            if (threads == 1) {
                EXPECT_EQ(fractions.size(), size_t(kRows));
            }
        }
    }
}

TEST(ParallelRows, StopStopsEveryBandAndAnswersFalse) {
    const std::thread::id caller = std::this_thread::get_id();
    for (int threads : kThreadCounts) {
        std::atomic<std::ptrdiff_t> rowsDone{0};
        std::atomic<bool> stopSaid{false};
        int calls = 0;
        const bool done = OnThreads(threads, [&] {
            return ParallelRows(
                kRows, kRowBytes,
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                    // A helper's band runs until the stop has been said, so that the stop comes
                    // while it runs however the threads are scheduled (waiting at most 10 s, so
                    // that a loop that waits for its helpers before it stops fails, not hangs).
                    if (std::this_thread::get_id() != caller)
                        for (int i = 0; i < 10000 && !stopSaid; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    // Added only after the wait above, and by several bands at once, hence the
                    // atomic sum.
                    rowsDone += end - begin;
                },
                [&](float) {
                    // The first report lets the loop go on and the second refuses. A count of
                    // exactly 2 afterwards shows that nothing is reported once the stop has been
                    // said.
                    if (++calls < 2) return true;
                    stopSaid = true;
                    return false;
                });
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(calls, 2) << threads;
        // Bands already running finish their rows; no band starts afterwards.
        EXPECT_LT(rowsDone.load(), kRows) << threads;
    }
}

TEST(ParallelRows, SmallWorkStaysOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    int calls = 0;
    OnThreads(7, [&] {
        return ParallelRows(
            100, 64,
            [&](std::ptrdiff_t, std::ptrdiff_t) {
                otherThread |= std::this_thread::get_id() != caller;
            },
            [&](float) { return ++calls > 0; });
    });
    EXPECT_FALSE(otherThread);
    EXPECT_EQ(calls, 100);
}
