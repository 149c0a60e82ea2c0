#pragma once
#include <string>
#include <utility>
#include <vector>

// A printer queue of the system's print service (CUPS), asked directly: Qt's printer neither says
// whether a queue takes jobs nor lets a job it has drawn be withdrawn, so the program draws each
// job into a file of its own and hands that file to the queue itself.

struct TQueueState {
    bool Known = false;    // the print service answered for this queue
    bool Accepting = true; // the queue takes new jobs
    bool Paused = false;   // the queue holds its jobs until someone resumes it
    std::string Reason;    // the service's words on why, when it gave any
};

// The state of the queue (a name as Qt's printer gives it, "queue" or "queue/instance").
TQueueState QueueState(const std::string& printer);

// Sends the file to the queue as one job with the given title and options (name, value). Returns
// the job's number, or 0 with the service's message in `error` when the queue did not take it.
int SubmitToQueue(const std::string& printer, const std::string& file, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& options,
                  std::string& error);
