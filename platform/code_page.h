#pragma once

#include <QByteArray>
#include <QString>

// The locale's 8-bit code page: the encoding of the text files the program
// writes (the settings file, saved entries) and of a settings file that
// carries no byte-order mark. Kept apart from the settings codec because the
// window saves entries through it too.
namespace lexora::codepage {

// The locale's character set as iconv names it (nl_langinfo(CODESET)). It
// follows the environment only after setlocale(LC_ALL, ""), which
// QCoreApplication does; before that it is the C locale's ASCII.
QByteArray localeCodeSet();

// Text to bytes in the locale's code page. A character the code page cannot
// hold becomes its replacement character "?", one per character (a
// surrogate pair counts as one), so nothing around it is lost.
QByteArray encode(const QString& text);
// The same in a named code set ("CP1256", "UTF-8", ...), so callers and tests
// can pin it. An empty name means the locale's. Throws lexora::Error when
// iconv does not know the code set.
QByteArray encode(const QString& text, const QByteArray& codeSet);

// Bytes in the locale's code page to text. A byte sequence that is not valid
// in the code page becomes U+FFFD, one per byte.
QString decode(const QByteArray& bytes);
QString decode(const QByteArray& bytes, const QByteArray& codeSet);

} // namespace lexora::codepage
