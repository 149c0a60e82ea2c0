#include "print/ui/PrintQueue.h"

#include <cups/cups.h>
#include <cstring>

namespace {
// The queue's own name: Qt adds "/instance" for a saved set of options.
std::pair<std::string, std::string> QueueAndInstance(const std::string& printer) {
    const size_t slash = printer.find('/');
    if (slash == std::string::npos) return {printer, {}};
    return {printer.substr(0, slash), printer.substr(slash + 1)};
}
} // namespace

TQueueState QueueState(const std::string& printer) {
    TQueueState state;
    const auto [queue, instance] = QueueAndInstance(printer);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                         instance.empty() ? nullptr : instance.c_str());
    if (!dest) return state;
    state.Known = true;
    auto option = [dest](const char* name) -> std::string {
        const char* value = cupsGetOption(name, dest->num_options, dest->options);
        return value ? value : "";
    };
    const std::string accepting = option("printer-is-accepting-jobs");
    state.Accepting = accepting.empty() || accepting == "true" || accepting == "1";
    // IPP printer-state: 3 idle, 4 processing, 5 stopped.
    state.Paused = option("printer-state") == "5";
    state.Reason = option("printer-state-message");
    if (state.Reason.empty()) {
        const std::string reasons = option("printer-state-reasons");
        if (reasons != "none") state.Reason = reasons;
    }
    cupsFreeDests(1, dest);
    return state;
}

int SubmitToQueue(const std::string& printer, const std::string& file, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& options,
                  std::string& error) {
    int count = 0;
    cups_option_t* list = nullptr;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    const auto [queue, instance] = QueueAndInstance(printer);
    const int job = cupsPrintFile(queue.c_str(), file.c_str(), title.c_str(), count, list);
    cupsFreeOptions(count, list);
    if (job <= 0) {
        const char* message = cupsLastErrorString();
        error = message && *message ? message : "the print service gave no reason";
        return 0;
    }
    return job;
}
