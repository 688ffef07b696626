#include "qt_font.h"

#include <cmath>

namespace lexora::settings {

QFont toQFont(const FontSpec& spec) {
    QFont font(spec.name);
    if (spec.size > 0)
        font.setPointSize(spec.size);
    font.setBold(spec.style & Bold);
    font.setItalic(spec.style & Italic);
    font.setUnderline(spec.style & Underline);
    font.setStrikeOut(spec.style & StrikeOut);
    return font;
}

FontSpec fontSpecFrom(const QFont& font, std::uint32_t color, int pixelsPerInch) {
    int size = font.pointSize();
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
