/*
 * Wraps event delivery in a try block; after std::bad_alloc the event is reported as not handled.
 */
#include "app/ui/Application.h"

#include "base/UserDialogs.h"

#include <new>

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        if (OnOutOfMemory)
            OnOutOfMemory();
        else
            ShowError("Out of memory.");
        return false;
    }
}
