#include "dictionary/entry_text.h"

#include "dictionary/store/utf8.h"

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

// The length of the well-formed UTF-8 sequence that starts at p with the
// non-ASCII byte c, or 0: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
inline int sequenceLength(const unsigned char* p, const unsigned char* end, unsigned c) {
    const auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

void appendEscapedField(QByteArray& out, QByteArrayView field) {
    // One pass checks the bytes and escapes them; a long list spends most of
    // its time here. Two-byte letters, the Arabic script's, come first.
    const qsizetype start = out.size();
    const auto* run = reinterpret_cast<const unsigned char*>(field.data());
    const auto* const end = run + field.size();
    for (const unsigned char* p = run; p < end;) {
        const unsigned c = *p;
        if (c >= 0x80) {
            const int n = (c >= 0xC2 && c <= 0xDF && p + 1 < end && (p[1] & 0xC0) == 0x80)
                              ? 2
                              : sequenceLength(p, end, c);
            if (n == 0) {
                // Damaged text prints as the store decodes it for the window.
                out.truncate(start);
                out += escapeField(decodeUtf8(field)).toUtf8();
                return;
            }
            p += n;
            continue;
        }
        if (c >= 0x20 && c != '\\') {
            ++p;
            continue;
        }
        const char* escape = c == '\t'   ? "\\t"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\\' ? "\\\\"
                                         : nullptr;
        if (escape) {
            out.append(reinterpret_cast<const char*>(run), p - run);
            out.append(escape, 2);
            run = p + 1;
        }
        ++p;
    }
    out.append(reinterpret_cast<const char*>(run), end - run);
}

void appendEntryLine(QByteArray& out, QByteArrayView headword, QByteArrayView translation) {
    appendEscapedField(out, headword);
    out += '\t';
    appendEscapedField(out, translation);
    out += '\n';
}

QByteArrayView entryTextStart(QByteArrayView firstHeadword) {
    static constexpr QByteArrayView kMark("\xEF\xBB\xBF");
    return firstHeadword.startsWith(kMark) ? kMark : QByteArrayView();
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
