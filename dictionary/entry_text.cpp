/*
 * Converts entries to and from one-line text. Writing escapes each field so that no raw TAB or
 * line end is left inside it; reading splits a line at its single raw TAB first and unescapes the
 * halves afterwards. Malformed input is reported through an empty result and a reason, so callers
 * must pass a valid pointer for the reason.
 */
#include "dictionary/entry_text.h"

#include "dictionary/plain_text.h"

namespace lexora {

QString escapeField(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (QChar c : field) {
        switch (c.unicode()) {
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        // A backslash is doubled so that a real backslash followed by the letter t does not read
        // back as a TAB.
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void appendEscapedField(QByteArray& out, QByteArrayView field) {
    plain::appendEscapedUtf8(out, field.data(), size_t(field.size()));
}

void appendEntryLine(QByteArray& out, QByteArrayView headword, QByteArrayView translation) {
    appendEscapedField(out, headword);
    out += '\t';
    appendEscapedField(out, translation);
    out += '\n';
}

QByteArrayView entryTextStart(QByteArrayView firstHeadword) {
    return plain::needsLeadingMark(firstHeadword.data(), size_t(firstHeadword.size()))
               ? QByteArrayView("\xEF\xBB\xBF")
               : QByteArrayView();
}

std::optional<QString> unescapeField(QStringView field, QString* why) {
    // An empty field is an empty text, never Null.
    if (field.isEmpty())
        return QStringLiteral("");
    // Without a backslash there is nothing to resolve, and the field is copied as it stands.
    if (!field.contains(u'\\'))
        return field.toString();
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
        if (i + 1 == field.size()) {
            *why = QStringLiteral("a backslash ends the field");
            return std::nullopt;
        }
        // The index moves onto the letter after the backslash, so the loop's own step passes the
        // whole pair and the second of two backslashes never starts an escape.
        switch (field[++i].unicode()) {
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            *why = QStringLiteral("unknown escape \\%1").arg(field[i]);
            return std::nullopt;
        }
    }
    if (out.isNull())
        out = QStringLiteral("");
    return out;
}

std::optional<EntryLine> parseEntryLine(const QString& line, QString* why) {
    const qsizetype tab = line.indexOf(u'\t');
    // A TAB inside a field is written as an escape, so a second raw one means the fields cannot be
    // told apart: "a TAB b TAB c" is refused.
    if (tab < 0 || line.indexOf(u'\t', tab + 1) >= 0) {
        *why = tab < 0 ? QStringLiteral("no TAB between headword and translation")
                       : QStringLiteral("more than one TAB");
        return std::nullopt;
    }
    auto head = unescapeField(QStringView(line).left(tab), why);
    if (!head)
        return std::nullopt;
    auto trans = unescapeField(QStringView(line).mid(tab + 1), why);
    if (!trans)
        return std::nullopt;
    return EntryLine{*head, *trans};
}

} // namespace lexora
