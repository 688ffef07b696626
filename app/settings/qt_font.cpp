#include "qt_font.h"

#include <QFontDatabase>
#include <QStringList>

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

QColor colorFromValue(std::uint32_t value, const QPalette& palette) {
    const std::uint32_t kind = value >> 24;
    if (kind == 0x00)
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    if (kind != 0xFF)
        return palette.color(QPalette::Text);

    // The desktop's colour indices, mapped to the palette role that plays
    // the same part on this desktop.
    switch (value & 0xFF) {
    case 0x01: // background (desktop)
    case 0x04: // menu
    case 0x1E: // menu bar
        return palette.color(QPalette::Window);
    case 0x05: // window
        return palette.color(QPalette::Base);
    case 0x06: // window frame
    case 0x07: // menu text
    case 0x13: // inactive caption text
        return palette.color(QPalette::WindowText);
    case 0x00: // scroll bar
    case 0x0A: // active border
    case 0x0B: // inactive border
    case 0x0F: // button face
        return palette.color(QPalette::Button);
    case 0x02: // active caption
    case 0x0D: // highlight
    case 0x1B: // gradient active caption
    case 0x1D: // menu highlight
        return palette.color(QPalette::Highlight);
    case 0x03: // inactive caption
    case 0x1C: // gradient inactive caption
        return palette.color(QPalette::Mid);
    case 0x09: // caption text
    case 0x0E: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 0x0C: // application work space
    case 0x10: // button shadow
        return palette.color(QPalette::Dark);
    case 0x11: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 0x12: // button text
        return palette.color(QPalette::ButtonText);
    case 0x14: // button highlight
        return palette.color(QPalette::Light);
    case 0x15: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 0x16: // 3D light
        return palette.color(QPalette::Midlight);
    case 0x17: // tool-tip text
        return palette.color(QPalette::ToolTipText);
    case 0x18: // tool-tip background
        return palette.color(QPalette::ToolTipBase);
    case 0x1A: // hot-tracked item
        return palette.color(QPalette::Link);
    default: // window text and anything unknown
        return palette.color(QPalette::Text);
    }
}

std::uint32_t colorValue(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

void installTahomaSubstitute() {
    // DejaVu Sans first: a sans-serif, as Tahoma is, with Latin and Arabic
    // letters in one face and nearly Tahoma's line height, so layouts made
    // for Tahoma neither clip nor spread. The Arabic faces are fallbacks for
    // what it lacks; their lines are half as tall again.
    static const QStringList candidates{
        QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic"),
        QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Amiri")};
    const QString tahoma = QStringLiteral("Tahoma");
    const QStringList installed = QFontDatabase::families();
    const QStringList present = QFont::substitutes(tahoma);
    for (const QString& family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive) &&
            !present.contains(family, Qt::CaseInsensitive))
            QFont::insertSubstitution(tahoma, family);
    }
}

} // namespace lexora::settings
