/*
 * Populates the whole pages inside a block from its end to its start in one background task. The
 * constructor starts the task, and the destructor sets Stop and waits for it. Both threads share
 * the TTask, so the block must stay mapped until this object is destroyed.
 */
#include "base/PagePrefetch.h"

#include "base/ThreadCount.h"
#include "base/ThreadHandoff.h"

#include <sys/mman.h>
#include <tbb/task_group.h>

#include <algorithm>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace {
constexpr size_t kMinimumBytes = size_t(8) << 20;
constexpr size_t kSweep = size_t(4) << 20;
constexpr uintptr_t kPage = 4096;
} // namespace

struct TBackwardPagePrefetch::TTask {
    std::atomic<bool> Stop{false};
    tbb::task_group Group;
};

TBackwardPagePrefetch::TBackwardPagePrefetch(uint8_t* block, size_t bytes) {
    // Without a task_ the destructor has nothing to wait for.
    if (!block || bytes < kMinimumBytes || ThreadCount() < 2) return;
    task_ = std::make_unique<TTask>();
    // madvise takes whole pages: those wholly inside the block.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kPage - 1);
    TTask* task = task_.get();
    TINTWISE_HANDOFF_RELEASE(task);
    task_->Group.run([task, start, end] {
        TINTWISE_HANDOFF_ACQUIRE(task);
        for (uintptr_t to = end; to > start && !task->Stop.load(std::memory_order_relaxed);) {
            // The min keeps the last sweep from passing start: 10 MiB goes as 4, 4 and 2 MiB.
            const uintptr_t from = to - std::min<uintptr_t>(kSweep, to - start);
            if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
                break; // not offered here, or memory is short: the writer faults them in itself
            to = from;
        }
        TINTWISE_HANDOFF_RELEASE(task);
    });
}

TBackwardPagePrefetch::~TBackwardPagePrefetch() {
    if (!task_) return;
    // Stop is read between sweeps, so the wait lasts at most one madvise call.
    task_->Stop = true;
    task_->Group.wait();
    TINTWISE_HANDOFF_ACQUIRE(task_.get());
}
