#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Brings the pages of a fresh block into memory on another core while the calling thread writes
// the block from its end backwards (as a decoder does that fills a bottom-up image top row
// first). The kernel hands out fresh pages much more slowly in that order than in one sweep, so
// the sweeps are made ahead of the writer: from the end of the block towards its start, a few
// megabytes each. Nothing happens on one thread, for small blocks, or where the system cannot
// populate pages on request. Destroying it stops the sweeps and waits for the one under way.
class TBackwardPagePrefetch {
  public:
    TBackwardPagePrefetch(uint8_t* block, size_t bytes);
    ~TBackwardPagePrefetch();
    TBackwardPagePrefetch(const TBackwardPagePrefetch&) = delete;
    TBackwardPagePrefetch& operator=(const TBackwardPagePrefetch&) = delete;

  private:
    struct TTask;
    std::unique_ptr<TTask> task_;
};
