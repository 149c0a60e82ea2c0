/*
 * Keeps one count for the whole process, raised before each beep.
 */
#include "geometry/ui/Beep.h"

#include <QApplication>

namespace {
int beeps = 0;
}

void DialogBeep() {
    ++beeps;
    QApplication::beep();
}

int DialogBeepCount() {
    return beeps;
}
