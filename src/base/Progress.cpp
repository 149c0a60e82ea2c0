#include "base/Progress.h"

namespace {
ProgressSink* current = nullptr;
}

ProgressSink* SetProgressSink(ProgressSink* sink) {
    ProgressSink* previous = current;
    current = sink;
    return previous;
}

void BeginProgress(const std::string& caption, bool cancellable) {
    if (current) current->Begin(caption, cancellable);
}
bool ProgressCallback(float fraction) {
    return !current || current->Step(fraction);
}
void EndProgress() {
    if (current) current->End();
}
