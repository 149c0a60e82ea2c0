#include "base/ParallelRows.h"

#include "base/ThreadCount.h"
#include "base/ThreadHandoff.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace parallel_rows {

namespace {

// Only their addresses are used: the calling thread hands the loop to the bands through the
// first, the bands hand their rows back through the second (never band to band, so that two
// bands touching the same bytes are still seen).
[[maybe_unused]] int handoff = 0, handback = 0;

float Fraction(std::ptrdiff_t done, std::ptrdiff_t total) {
    return float(done) / float(total);
}

// The calling thread's arena of the given concurrency, made on its first use and kept with the
// thread. A fresh arena per loop cost the loop its helpers: the workers joined it so late that
// the calling thread had done most bands on its own (on two threads the helper took 1 band in
// 15). Each calling thread keeps its own, so loops started from several threads still run
// side by side as before.
tbb::task_arena& ArenaOf(int threads) {
    thread_local std::vector<std::unique_ptr<tbb::task_arena>> arenas;
    if (size_t(threads) >= arenas.size()) arenas.resize(size_t(threads) + 1);
    if (!arenas[size_t(threads)])
        arenas[size_t(threads)] = std::make_unique<tbb::task_arena>(threads);
    return *arenas[size_t(threads)];
}

} // namespace

bool RunRows(std::ptrdiff_t rows, std::ptrdiff_t bytesPerRow, std::ptrdiff_t step, TRowWork work,
             TRowProgress progress) {
    if (rows <= 0) return true;
    step = std::max<std::ptrdiff_t>(step, 1);
    const std::ptrdiff_t steps = (rows + step - 1) / step;
    const int threads = int(std::min<std::ptrdiff_t>(ThreadCount(), steps));
    if (threads <= 1 || rows * std::max<std::ptrdiff_t>(bytesPerRow, 1) < kMinimumParallelBytes) {
        for (std::ptrdiff_t y0 = 0; y0 < rows; y0 += step) {
            const std::ptrdiff_t y1 = std::min(rows, y0 + step);
            work(y0, y1);
            for (std::ptrdiff_t y = y0; y < y1; ++y)
                if (!progress(Fraction(y + 1, rows))) return false;
        }
        return true;
    }

    // Several bands per thread keep every thread busy when rows cost unequal time; a band is
    // also how far a thread runs on after a cancel. Each thread takes the next band until none
    // is left; the calling thread takes bands too and reports progress after each of its own.
    const std::ptrdiff_t bandSteps =
        std::max<std::ptrdiff_t>(1, steps / (std::ptrdiff_t(threads) * 8));
    const std::ptrdiff_t bands = (steps + bandSteps - 1) / bandSteps;
    std::atomic<std::ptrdiff_t> nextBand{0}, done{0};
    std::atomic<bool> stopped{false};
    std::ptrdiff_t reported = 0; // by the calling thread

    // Runs bands until none is left or the work was stopped; with a caller's progress, reports
    // after each band. False when the progress said stop.
    auto runBands = [&](bool report) {
        while (!stopped.load(std::memory_order_relaxed)) {
            const std::ptrdiff_t band = nextBand.fetch_add(1, std::memory_order_relaxed);
            if (band >= bands) break;
            const std::ptrdiff_t begin = band * bandSteps * step;
            const std::ptrdiff_t end = std::min(rows, (band + 1) * bandSteps * step);
            work(begin, end);
            const std::ptrdiff_t now =
                done.fetch_add(end - begin, std::memory_order_relaxed) + (end - begin);
            TINTWISE_HANDOFF_RELEASE(&handback);
            if (!report) continue;
            reported = std::max(reported, now);
            if (!progress(Fraction(reported, rows))) {
                stopped = true;
                return false;
            }
        }
        return true;
    };

    bool goOn = true;
    ArenaOf(threads).execute([&] {
        tbb::task_group group;
        // The helpers' tasks are made before the hand-off and started after it.
        std::vector<tbb::task_handle> helpers;
        for (int i = 1; i < threads; ++i)
            helpers.push_back(group.defer([&] {
                TINTWISE_HANDOFF_ACQUIRE(&handoff);
                runBands(false);
            }));
        TINTWISE_HANDOFF_RELEASE(&handoff);
        for (tbb::task_handle& helper : helpers)
            group.run(std::move(helper));
        goOn = runBands(true);
        group.wait();
    });
    TINTWISE_HANDOFF_ACQUIRE(&handback);
    if (!goOn) return false;
    // The calling thread reports the end, which another thread may have reached.
    return reported == rows || progress(1.0f);
}

} // namespace parallel_rows
