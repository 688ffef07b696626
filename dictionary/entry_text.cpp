#include "dictionary/entry_text.h"

#include <QStringDecoder>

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
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// Well-formed UTF-8: no stray or missing continuation byte, no overlong form,
// no surrogate, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace

void appendEscapedField(QByteArray& out, QByteArrayView field) {
    if (!isValidUtf8(field)) {
        // Malformed bytes become U+FFFD as the decoder makes them; a leading
        // U+FEFF is part of the text, not a byte-order mark to drop.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        out += escapeField(decode(field)).toUtf8();
        return;
    }
    const char* run = field.data();
    const char* const end = run + field.size();
    for (const char* p = run; p < end; ++p) {
        const char* escape;
        switch (*p) {
        case '\t':
            escape = "\\t";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\\':
            escape = "\\\\";
            break;
        default:
            continue;
        }
        out.append(run, p - run);
        out.append(escape, 2);
        run = p + 1;
    }
    out.append(run, end - run);
}

void appendEntryLine(QByteArray& out, QByteArrayView headword, QByteArrayView translation) {
    appendEscapedField(out, headword);
    out += '\t';
    appendEscapedField(out, translation);
    out += '\n';
}

namespace {
std::optional<QString> unescape(QStringView field, QString* why) {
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
} // namespace

std::optional<EntryLine> parseEntryLine(const QString& line, QString* why) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0 || line.indexOf(u'\t', tab + 1) >= 0) {
        *why = tab < 0 ? QStringLiteral("no TAB between headword and translation")
                       : QStringLiteral("more than one TAB");
        return std::nullopt;
    }
    auto head = unescape(QStringView(line).left(tab), why);
    if (!head)
        return std::nullopt;
    auto trans = unescape(QStringView(line).mid(tab + 1), why);
    if (!trans)
        return std::nullopt;
    return EntryLine{*head, *trans};
}

} // namespace lexora
