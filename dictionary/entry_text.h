#pragma once

#include <QString>
#include <optional>

namespace lexora {

// The plain-text form of an entry shared by lexora-cli and the sample
// database's sources: headword TAB translation on one line, with TAB, LF, CR
// and backslash inside a field written as \t, \n, \r and \\.
QString escapeField(const QString& field);

struct EntryLine {
    QString headword;
    QString translation;
};

// Parses one line (without its line end). Returns nothing and sets `why` for
// a line without exactly one TAB or with an unknown escape.
std::optional<EntryLine> parseEntryLine(const QString& line, QString* why);

} // namespace lexora
