#include "base/ThreadCount.h"

#include <tbb/global_control.h>
#include <tbb/info.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> requestedCount{0};
std::mutex controlMutex;
// The thread library starts no more workers than the machine has cores unless told; a count
// above the cores (which tests use for odd band splits) raises that limit while it is set.
std::unique_ptr<tbb::global_control> parallelismLimit;

} // namespace

int CoreCount() {
    return std::max(1, tbb::info::default_concurrency());
}

void SetThreadCount(int count) {
    std::lock_guard lock(controlMutex);
    requestedCount = std::max(0, count);
    parallelismLimit.reset();
    if (count > CoreCount())
        parallelismLimit = std::make_unique<tbb::global_control>(
            tbb::global_control::max_allowed_parallelism, size_t(count));
}

int ThreadCount() {
    const int count = requestedCount.load();
    return count > 0 ? count : CoreCount();
}
