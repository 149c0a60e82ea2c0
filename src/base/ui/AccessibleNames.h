#pragma once
#include <QString>

class QWidget;

// Screen readers (through Qt's accessibility, which reaches AT-SPI) read a control by its
// accessible name and description. Where the code that made a control gave it none, the program
// derives them when the control is first shown: the name from the control's own caption, the
// label that names it (its buddy, or the label just before it in its layout), or the group box
// around it, and failing those from its tool tip; the description from its tool tip or status
// tip. A name given in the code is never replaced.

// Installs the derivation for every widget of the application; once, before the first window.
void InstallAccessibleNames();
// The name the derivation gives the widget ("" when it finds none); for tests.
QString DerivedAccessibleName(const QWidget* widget);
