#pragma once
#include <QColor>
#include <QFont>

struct TProgramConfiguration;

// The title font kept in the configuration's PrintFont* fields, as a Qt font and colour.
QFont TitleFont(const TProgramConfiguration& config);
QColor TitleColor(const TProgramConfiguration& config);
// Stores the font (name, size in points, style, pitch) in the configuration; the colour and the
// character set stay as they are.
void StoreTitleFont(TProgramConfiguration& config, const QFont& font);
