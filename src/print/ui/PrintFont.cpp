/*
 * Translates between the configuration's title font fields and Qt's font and colour. Values
 * outside the accepted size range fall back to 8 points.
 */
#include "print/ui/PrintFont.h"

#include "base/Configuration.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {
constexpr uint32_t kWindowTextColor = 0x80000008;
}

QFont TitleFont(const TProgramConfiguration& config) {
    QFont font(QString::fromStdString(config.PrintFontName.Text()));
    if (config.PrintFontName.Bytes[0] == 0) font.setFamily("Times New Roman");
    font.setPointSize(config.PrintFontSize > 0 && config.PrintFontSize <= kMaxPrintFontSize
                          ? config.PrintFontSize
                          : 8);
    // The style is a set of bits: 5, for example, is 1 + 4, bold and underlined.
    font.setBold(config.PrintFontStyle & 1);
    font.setItalic(config.PrintFontStyle & 2);
    font.setUnderline(config.PrintFontStyle & 4);
    font.setStrikeOut(config.PrintFontStyle & 8);
    if (config.PrintFontPitch == 2) font.setFixedPitch(true);
    return font;
}

QColor TitleColor(const TProgramConfiguration& config) {
    const uint32_t c = config.PrintFontColor;
    // System colours (high byte set) stand for the palette's window text.
    if (c & 0xFF000000u) return QGuiApplication::palette().color(QPalette::WindowText);
    // Red is in the lowest byte and blue in the third, so 0x0000FF is pure red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void StoreTitleFont(TProgramConfiguration& config, const QFont& font) {
    config.PrintFontName.SetText(font.family().toStdString());
    // Qt reports -1 points for a font sized in pixels, so such a font is stored with 8.
    config.PrintFontSize = font.pointSize() > 0 ? font.pointSize() : 8;
    config.PrintFontStyle = uint8_t((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) |
                                    (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0));
    // QFontInfo describes the font the system really found, which can differ from the one
    // requested.
    config.PrintFontPitch = QFontInfo(font).fixedPitch() ? 2 : 1;
}
