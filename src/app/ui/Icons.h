#pragma once
#include <QCursor>
#include <QIcon>
#include <QString>

// The program's own cursors and button pictures: SVG files in resources/icons, drawn at the size
// and screen scale they are shown at, so they stay sharp on every screen.

// The cursor of a mouse tool; the standard arrow for tools without one.
QCursor ToolCursor(int kind);
// A tool-bar or panel button picture by the button's name (e.g. "tbZoomIn", "btWhite"); a null
// icon for a name without a picture.
QIcon ButtonIcon(const QString& name);
// The program's own icon: three overlapping colour discs.
QIcon ProgramIcon();
