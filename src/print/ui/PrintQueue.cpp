/*
 * Finds out whether a print queue takes jobs and hands finished files to it, through function
 * pointers into a CUPS library loaded on first use. Both public functions fetch the same shared
 * table of pointers and give up if it did not load completely, then split the printer name into
 * queue and instance for the service. The state query reports failure by leaving its result at the
 * defaults, the submission by returning 0 with a message.
 */
#include "print/ui/PrintQueue.h"

#include "base/LateLibrary.h"

#include <cstring>
#include <cups/cups.h>

namespace {
// The print service's library is loaded the first time a queue is asked, not at start: with what
// it brings along (TLS, Kerberos, Avahi) it is the largest part of the libraries the program
// would otherwise load before its first window. It stays loaded once it is.
struct TCupsLibrary {
    decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&cupsGetOption) GetOption = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;
    decltype(&cupsAddOption) AddOption = nullptr;
    decltype(&cupsFreeOptions) FreeOptions = nullptr;
    decltype(&cupsPrintFile) PrintFile = nullptr;
    decltype(&cupsLastErrorString) LastErrorString = nullptr;
    // True only when the library opened and all the pointers above were found; they must not be
    // called otherwise.
    bool Loaded = false;
};

// The static's initializer runs once, even when several threads call, and its result is kept
// either way: a failed load is not tried again while the program runs.
const TCupsLibrary& Cups() {
    static const TCupsLibrary cups = [] {
        TCupsLibrary c;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return c;
        // The chain stops at the first function that is not found, which leaves the later pointers
        // null and Loaded false.
        c.Loaded = ResolveFunction(library, "cupsGetNamedDest", c.GetNamedDest) &&
                   ResolveFunction(library, "cupsGetOption", c.GetOption) &&
                   ResolveFunction(library, "cupsFreeDests", c.FreeDests) &&
                   ResolveFunction(library, "cupsAddOption", c.AddOption) &&
                   ResolveFunction(library, "cupsFreeOptions", c.FreeOptions) &&
                   ResolveFunction(library, "cupsPrintFile", c.PrintFile) &&
                   ResolveFunction(library, "cupsLastErrorString", c.LastErrorString);
        return c;
    }();
    return cups;
}

// The queue's own name: Qt adds "/instance" for a saved set of options.
std::pair<std::string, std::string> QueueAndInstance(const std::string& printer) {
    // Only the first slash splits: "office/draft" gives "office" and "draft", and "office" alone
    // gives an empty instance.
    const size_t slash = printer.find('/');
    if (slash == std::string::npos) return {printer, {}};
    return {printer.substr(0, slash), printer.substr(slash + 1)};
}
} // namespace

TQueueState QueueState(const std::string& printer) {
    TQueueState state;
    const TCupsLibrary& cups = Cups();
    if (!cups.Loaded) return state;
    const auto [queue, instance] = QueueAndInstance(printer);
    cups_dest_t* dest = cups.GetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                          instance.empty() ? nullptr : instance.c_str());
    if (!dest) return state;
    state.Known = true;
    // The value is copied into a string because its text belongs to dest, which is freed below; an
    // absent option reads as "".
    auto option = [&cups, dest](const char* name) -> std::string {
        const char* value = cups.GetOption(name, dest->num_options, dest->options);
        return value ? value : "";
    };
    const std::string accepting = option("printer-is-accepting-jobs");
    // A queue that does not report this option counts as accepting.
    state.Accepting = accepting.empty() || accepting == "true" || accepting == "1";
    // IPP printer-state: 3 idle, 4 processing, 5 stopped.
    state.Paused = option("printer-state") == "5";
    state.Reason = option("printer-state-message");
    // The readable message wins; the keywords are used only when it is empty, and the keyword
    // "none" leaves Reason empty.
    if (state.Reason.empty()) {
        const std::string reasons = option("printer-state-reasons");
        if (reasons != "none") state.Reason = reasons;
    }
    cups.FreeDests(1, dest);
    return state;
}

int SubmitToQueue(const std::string& printer, const std::string& file, const std::string& title,
                  const std::vector<std::pair<std::string, std::string>>& options,
                  std::string& error) {
    const TCupsLibrary& cups = Cups();
    if (!cups.Loaded) {
        error = "the print service's library (libcups.so.2) could not be loaded";
        return 0;
    }
    // AddOption allocates the array through list and returns the new count, so both carry over
    // from call to call; a repeated name replaces its earlier value. They are released together
    // once the file is submitted.
    int count = 0;
    cups_option_t* list = nullptr;
    for (const auto& [name, value] : options)
        count = cups.AddOption(name.c_str(), value.c_str(), count, &list);
    const auto [queue, instance] = QueueAndInstance(printer);
    const int job = cups.PrintFile(queue.c_str(), file.c_str(), title.c_str(), count, list);
    cups.FreeOptions(count, list);
    if (job <= 0) {
        const char* message = cups.LastErrorString();
        // A failure leaves some text in error even when the service supplies none.
        error = message && *message ? message : "the print service gave no reason";
        return 0;
    }
    return job;
}
