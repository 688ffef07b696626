#pragma once

#include "settings_codec.h"

#include <QColor>
#include <QFont>
#include <QPalette>

#include <cstdint>

// Between the file's font (name, points, colour value, style bits) and Qt's
// QFont and QColor, for the window that shows the font.
namespace lexora::settings {

// A QFont of that family, size (when positive) and style. The colour is not
// part of a QFont: see colorFromValue.
QFont toQFont(const FontSpec& spec);

// The file's view of a QFont. A font sized in pixels is given in points at
// `pixelsPerInch`; the colour, which a QFont does not carry, is passed in.
FontSpec fontSpecFrom(const QFont& font, std::uint32_t color, int pixelsPerInch);

// The colour a value stands for: $00BBGGRR as it is; a system colour
// ($FF0000nn) as the palette's nearest role; "none" and "default" as the
// palette's text colour.
QColor colorFromValue(std::uint32_t value, const QPalette& palette);

// The value that stores an RGB colour.
std::uint32_t colorValue(const QColor& color);

// "Tahoma" is the font the settings and the layouts name, and Linux rarely
// has it: let Qt fall back on an installed font that covers Arabic script.
// Needs a QGuiApplication; safe to call more than once.
void installTahomaSubstitute();

} // namespace lexora::settings
