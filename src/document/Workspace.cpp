/*
 * Busy scopes share one counter, so BusyChanged is called just for the outermost scope's beginning
 * and end. ActiveFirst reorders the open documents.
 */
#include "document/Workspace.h"

#include <algorithm>

TWorkspace::TBusyScope::TBusyScope(TWorkspace& workspace) : workspace_(workspace) {
    if (workspace_.busyDepth_++ == 0) workspace_.BusyChanged(true);
}

TWorkspace::TBusyScope::~TBusyScope() {
    if (--workspace_.busyDepth_ == 0) workspace_.BusyChanged(false);
}

std::vector<std::shared_ptr<TImageDocument>> ActiveFirst(TWorkspace& workspace) {
    std::vector<std::shared_ptr<TImageDocument>> documents;
    std::shared_ptr<TImageDocument> active = workspace.ActiveDocument();
    if (!active) return documents;
    documents.push_back(active);
    // Documents() returns its own vector, so moving pointers out of it takes nothing from the
    // workspace.
    for (std::shared_ptr<TImageDocument>& d : workspace.Documents())
        if (d != active) documents.push_back(std::move(d));
    return documents;
}
