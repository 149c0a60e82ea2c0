#pragma once
#include <functional>

class QWidget;

// Runs `work` on a worker thread and returns when it is done. Meanwhile the windows keep
// painting, the busy cursor shows and `parent` is disabled, so that no other command starts: a
// network scanner backend may take many seconds to answer. User input waits until the end.
void RunAside(QWidget* parent, const std::function<void()>& work);
