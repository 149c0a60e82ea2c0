#pragma once
#include <string>

// Progress of a long operation. The program installs the progress window as the sink; the core's
// codecs and operations call the three free functions below.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void Begin(const std::string& caption, bool cancellable) = 0;
    // fraction done, 0..1; false asks the operation to stop
    virtual bool Step(float fraction) = 0;
    virtual void End() = 0;
};

// Installs the process-wide sink (null for none); returns the previous one.
ProgressSink* SetProgressSink(ProgressSink* sink);
// Installs a sink for the calling thread only, ahead of the process-wide one (null goes back to
// that); returns the thread's previous one. Workers of a batch report their file's progress so.
ProgressSink* SetThreadProgressSink(ProgressSink* sink);

void BeginProgress(const std::string& caption, bool cancellable);
// Called once per row or block; false when the user cancelled.
bool ProgressCallback(float fraction);
void EndProgress();
