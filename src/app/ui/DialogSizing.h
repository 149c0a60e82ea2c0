#pragma once

class QDialog;

// Dialogs whose contents cannot use more room than they ask for keep the size they ask for: the
// window manager then offers no resizing, and draws no empty resize handle or strip along their
// edges. A dialog with something that grows (a list, a picture, a page of text) stays resizable.
// One given a size of its own, or made smaller to fit the screen, keeps the size it has.

// True when nothing in the dialog's layout can use more height than its size hint; false
// without a layout.
bool DialogHasFixedContent(const QDialog& dialog);
// Every dialog of the program, as it is shown, is fixed to its contents' size when they are
// fixed. Once for the application; later calls do nothing.
void FitDialogsToTheirContents();
