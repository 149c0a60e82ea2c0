#pragma once
#include <QApplication>
#include <QElapsedTimer>

// Waits until the condition holds (or the time has passed), letting events in; the condition's
// last answer.
template <class Condition> bool WaitFor(Condition condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}
