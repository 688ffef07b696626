/*
 * Translates a font between the settings record and Qt's QFont in both directions, mapping the
 * four style bits to separate flags and keeping sizes in points.
 */
#include "app/settings/qt_font.h"

#include <cmath>

namespace lexora::settings {

QFont toQFont(const FontSpec& fontSpec) {
    QFont font(fontSpec.name);
    if (fontSpec.size > 0)
        font.setPointSize(fontSpec.size);
    font.setBold(fontSpec.style & Bold);
    font.setItalic(fontSpec.style & Italic);
    font.setUnderline(fontSpec.style & Underline);
    font.setStrikeOut(fontSpec.style & StrikeOut);
    return font;
}

FontSpec fontSpecFrom(const QFont& font, std::uint32_t color, int pixelsPerInch) {
    int size = font.pointSize();
    // Qt reports a point size of -1 for a font sized in pixels. Its height is converted instead:
    // 16 pixels at 96 per inch become 12 points.
    if (size <= 0) {
        size = font.pixelSize() > 0 ? pointsFromPixelHeight(font.pixelSize(), pixelsPerInch)
                                    : static_cast<int>(std::lround(font.pointSizeF()));
    }
    int style = 0;
    if (font.bold())
        style |= Bold;
    if (font.italic())
        style |= Italic;
    if (font.underline())
        style |= Underline;
    if (font.strikeOut())
        style |= StrikeOut;
    return FontSpec{font.family(), size, color, style};
}

} // namespace lexora::settings
