#pragma once

#include <QString>

namespace lexora::platform {

// Qt's own texts (standard dialog buttons, the file and font dialogs, the
// context menus of text boxes) in the given language, "ar" or "fa", from the
// catalogues Qt installs (Debian: qt6-translations-l10n). A language without
// a catalogue leaves Qt's English; true when one was loaded.
bool useQtTranslations(const QString& language);

// The program's own messages (the errors the dictionary core raises, the
// settings file's, the error box's) in the given language, "ar" or "fa",
// from the catalogues built into the program. Any other language, or an
// empty one, takes ours away again so messages are English. True when one
// was loaded.
bool useOwnTranslations(const QString& language);

// Both of the above: what the window calls when its language is chosen or
// switched. An empty language takes both away.
void useInterfaceLanguage(const QString& language);

} // namespace lexora::platform
