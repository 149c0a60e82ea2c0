#include "base/Progress.h"

namespace {
ProgressSink* processWide = nullptr;
// A worker thread of a batch reports to its own sink; every other thread to the process-wide one.
thread_local ProgressSink* threadOwn = nullptr;

ProgressSink* Current() {
    return threadOwn ? threadOwn : processWide;
}
} // namespace

ProgressSink* SetProgressSink(ProgressSink* sink) {
    ProgressSink* previous = processWide;
    processWide = sink;
    return previous;
}

ProgressSink* SetThreadProgressSink(ProgressSink* sink) {
    ProgressSink* previous = threadOwn;
    threadOwn = sink;
    return previous;
}

void BeginProgress(const std::string& caption, bool cancellable) {
    if (ProgressSink* current = Current()) current->Begin(caption, cancellable);
}
bool ProgressCallback(float fraction) {
    ProgressSink* current = Current();
    return !current || current->Step(fraction);
}
void EndProgress() {
    if (ProgressSink* current = Current()) current->End();
}
