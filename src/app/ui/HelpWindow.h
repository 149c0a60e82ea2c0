#pragma once
#include <QString>
#include <functional>

class QWidget;

// Shows a page of the program's help: topic 0 is the contents, other numbers their own pages.
// Pages are HTML files named <topic>.html (the contents: index.html) in the "help" folder beside
// the program. Asked from a dialog (the modal one, or the active one), help opens above that
// dialog, modal when the dialog is, and closes with it; otherwise it is one window of `parent`.
void ShowHelpTopic(QWidget* parent, int topic);

// F1 on the widget (or a child of it that has the focus) opens the given help topic.
void SetHelpContext(QWidget* widget, int topic);

// A link "example:N" in a help page plays built-in example N (1..15) through this routine. Until
// one is set, such a link checks that the example's file "ExampleN.shw" lies in the "Images"
// folder beside the program and says "Example %s not found in %s." when it does not.
void SetHelpExamplePlayer(std::function<void(int example)> play);

// The number of an "example:N" link, or 0 when the link is not one.
int HelpExampleNumber(const QString& link);
