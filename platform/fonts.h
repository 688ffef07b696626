#pragma once

// The layout names "Tahoma", which Linux desktops do not have. An installed
// Arabic-script font stands in for it wherever it is asked for, so the
// settings file can keep the name.

#include <QString>

namespace lexora::platform {

// Chooses the stand-in and registers it; call once, after the application
// object exists. Returns the family chosen (empty when none of the
// candidates is installed: Qt's fallback then does the shaping).
QString installFontSubstitutes();
// The family that stands in for "Tahoma", or empty before installFontSubstitutes.
QString tahomaSubstitute();

} // namespace lexora::platform
