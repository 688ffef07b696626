#pragma once

#include <QString>

namespace lexora::platform {

// Qt's own texts (standard dialog buttons, the file and font dialogs, the
// context menus of text boxes) in the given language, "ar" or "fa", from the
// catalogues Qt installs (Debian: qt6-translations-l10n). A language without
// a catalogue leaves Qt's English; true when one was loaded.
bool useQtTranslations(const QString& language);

} // namespace lexora::platform
