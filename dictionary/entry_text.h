#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace lexora {

// The plain-text form of an entry shared by lexora-cli and the sample
// database's sources: headword TAB translation on one line, with TAB, LF, CR
// and backslash inside a field written as \t, \n, \r and \\.
QString escapeField(const QString& field);

// The same for a field as UTF-8 bytes straight from the file, appended to
// `out`: what escapeField(decodeUtf8(field)).toUtf8() gives (damaged text
// as the window shows it), without the round trip through UTF-16.
void appendEscapedField(QByteArray& out, QByteArrayView field);
// One whole entry line, headword TAB translation LF, from UTF-8 fields.
void appendEntryLine(QByteArray& out, QByteArrayView headword, QByteArrayView translation);

// What a text of entry lines starts with before its first headword, as
// UTF-8. A reader drops one byte-order mark at the start of a file, so a
// first headword that itself begins with U+FEFF is preceded by a mark of its
// own and reads back whole; any other text starts with nothing.
QByteArrayView entryTextStart(QByteArrayView firstHeadword);

struct EntryLine {
    QString headword;
    QString translation;
};

// One field with its escapes resolved; nothing, with `why` set, for an
// unknown escape or a backslash at its end. An empty field is an empty text,
// never a null one.
std::optional<QString> unescapeField(QStringView field, QString* why);

// Parses one line (without its line end). Returns nothing and sets `why` for
// a line without exactly one TAB or with an unknown escape.
std::optional<EntryLine> parseEntryLine(const QString& line, QString* why);

} // namespace lexora
