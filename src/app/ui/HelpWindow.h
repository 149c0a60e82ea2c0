#pragma once
#include <QString>

class QWidget;

// Shows a page of the program's help: topic 0 is the contents, other numbers their own pages.
// Pages are HTML files named <topic>.html (the contents: index.html) in the "help" folder beside
// the program.
void ShowHelpTopic(QWidget* parent, int topic);
