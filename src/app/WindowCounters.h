#pragma once
#include <string>

// The main window's counters for new image windows: the "New %d" names (0..99), the cascade
// position (0..7, 22 pixels a step) and the window identifiers.
class TWindowCounters {
  public:
    // Before the first window opens after all were closed, every counter starts again at 0.
    void Restart() { newName_ = cascade_ = nextId_ = 0; }
    // "New %d" with the counter, which then advances and wraps after 99.
    std::string NextNewImageName();
    // Offset in the frame of the next window (x = y), then advances; wraps after 7.
    int NextCascadeOffset();
    int NextWindowNumber() { return nextId_++; }
    void RestartNames() { newName_ = 0; }

  private:
    int newName_ = 0;
    int cascade_ = 0;
    int nextId_ = 0;
};
