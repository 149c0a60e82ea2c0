#include "base/Pause.h"

#include <algorithm>
#include <chrono>
#include <thread>

void Pause(int ms) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Short sleeps rather than spinning: the wait blocks the caller all the same, but leaves the
    // processor to others.
    while (Clock::now() < end) {
        auto left = end - Clock::now();
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(1)));
    }
}
