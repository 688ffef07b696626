#pragma once

// Text files the program writes are in the locale's 8-bit character set
// (what nl_langinfo(CODESET) names after setlocale), with no byte-order mark.

#include <QByteArray>
#include <QString>

namespace lexora::platform {

// The locale's character set, e.g. "UTF-8", "ISO-8859-6", "ANSI_X3.4-1968".
QByteArray localeCodePage();
// The text in that character set; a character the set lacks becomes "?".
QByteArray encodeForLocale(const QString& text);
// As above for a named character set (for tests and odd locales); raises
// lexora::Error when the system does not know the set.
QByteArray encodeForCodePage(const QString& text, const QByteArray& codePage);

} // namespace lexora::platform
