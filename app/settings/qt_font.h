#pragma once

#include "app/settings/settings_codec.h"

#include <QFont>

#include <cstdint>

// Between the file's font (name, points, colour value, style bits) and Qt's
// QFont, for the window that shows the font.
namespace lexora::settings {

// A QFont of that family, size (when positive) and style. A QFont has no
// colour: the window keeps FontSpec::color beside it.
QFont toQFont(const FontSpec& fontSpec);

// The file's view of a QFont. A font sized in pixels is given in points at
// `pixelsPerInch`; the colour, which a QFont does not carry, is passed in.
FontSpec fontSpecFrom(const QFont& font, std::uint32_t color, int pixelsPerInch);

} // namespace lexora::settings
