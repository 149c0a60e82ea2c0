#pragma once
// Runs pixel routines on a given number of threads, for tests that compare the bytes.
#include "base/ParallelRows.h"
#include "base/ThreadCount.h"

#include <initializer_list>

// One thread, an even and an odd split of the bands.
inline constexpr std::initializer_list<int> kThreadCounts = {1, 2, 7};

// Calls f() with the pixel loops on n threads, then gives them every core again.
template <class F> auto OnThreads(int n, F&& f) {
    struct Restore {
        ~Restore() { SetThreadCount(0); }
    } restore;
    SetThreadCount(n);
    return f();
}
