#include "base/ParallelRows.h"

#include "base/ThreadCount.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace parallel_rows {

namespace {

float Fraction(std::ptrdiff_t done, std::ptrdiff_t total) {
    return float(done) / float(total);
}

} // namespace

bool RunRows(std::ptrdiff_t rows, std::ptrdiff_t bytesPerRow, std::ptrdiff_t step,
             TRowWork work, TRowProgress progress) {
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
    // also how far a thread runs on after a cancel.
    const std::ptrdiff_t bandSteps =
        std::max<std::ptrdiff_t>(1, steps / (std::ptrdiff_t(threads) * 8));
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<std::ptrdiff_t> done{0};
    std::atomic<bool> stopped{false};
    std::ptrdiff_t reported = 0; // touched by the calling thread only
    tbb::task_group_context context;

    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::ptrdiff_t>(0, steps, bandSteps),
            [&](const tbb::blocked_range<std::ptrdiff_t>& band) {
                if (stopped.load(std::memory_order_relaxed)) return;
                const std::ptrdiff_t begin = band.begin() * step;
                const std::ptrdiff_t end = std::min(rows, band.end() * step);
                work(begin, end);
                const std::ptrdiff_t now =
                    done.fetch_add(end - begin, std::memory_order_relaxed) + (end - begin);
                if (std::this_thread::get_id() != caller) return;
                reported = std::max(reported, now);
                if (!progress(Fraction(reported, rows))) {
                    stopped = true;
                    context.cancel_group_execution();
                }
            },
            tbb::simple_partitioner(), context);
    });
    if (stopped) return false;
    // The last band may have ended on another thread: the calling thread reports the end.
    if (reported < rows) return progress(1.0f);
    return true;
}

} // namespace parallel_rows
