#pragma once
#include <QApplication>
#include <functional>

// The program's application object. Running out of memory in any event handler (a vector, a
// QImage or QByteArray copy throwing std::bad_alloc) ends that handler with "Out of memory."
// instead of ending the program.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Called instead of the plain message when memory ran out; the frame sets it, so that an
    // operation that ran out of memory half way also leaves its busy state.
    std::function<void()> OnOutOfMemory;

    bool notify(QObject* receiver, QEvent* event) override;
};
