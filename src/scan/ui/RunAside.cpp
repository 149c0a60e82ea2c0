/*
 * Runs the work on a second thread while a local event loop keeps windows painting, then joins it
 * and restores the parent's earlier state.
 */
#include "scan/ui/RunAside.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QWidget>
#include <thread>

void RunAside(QWidget* parent, const std::function<void()>& work) {
    QEventLoop loop;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const bool wasEnabled = parent && parent->isEnabled();
    if (parent) parent->setEnabled(false);
    std::thread worker([&] {
        work();
        // Queued, so a quit posted before exec starts still ends the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (parent) parent->setEnabled(wasEnabled);
    QApplication::restoreOverrideCursor();
}
