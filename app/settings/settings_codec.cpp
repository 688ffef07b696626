/*
 * Turns the bytes of a settings file into values and back. Reading goes from bytes to text, from
 * text to lines and from lines to fields; a line's position alone tells which field it holds.
 * Writing runs the other way and puts the fields in the same order, so the reader and the writer
 * must change together. Dictionary codes, colours and integers each have their own conversion, and
 * none of them keeps state between calls. Unknown dictionary codes fall back to a default, while
 * unreadable numbers and colours throw.
 */
#include "app/settings/settings_codec.h"

#include "dictionary/lexora_error.h"
#include "dictionary/translate.h"
#include "platform/code_page.h"

#include <QStringDecoder>

#include <array>
#include <cmath>

namespace lexora::settings {
namespace {

// Searched from the top when a colour is written, so where two names share a
// value the earlier one wins. The order is part of the file format.
constexpr std::array<NamedColor, 52> kColorNames{{
    {u"clBlack", 0x00000000},
    {u"clMaroon", 0x00000080},
    {u"clGreen", 0x00008000},
    {u"clOlive", 0x00008080},
    {u"clNavy", 0x00800000},
    {u"clPurple", 0x00800080},
    {u"clTeal", 0x00808000},
    {u"clGray", 0x00808080},
    {u"clSilver", 0x00C0C0C0},
    {u"clRed", 0x000000FF},
    {u"clLime", 0x0000FF00},
    {u"clYellow", 0x0000FFFF},
    {u"clBlue", 0x00FF0000},
    {u"clFuchsia", 0x00FF00FF},
    {u"clAqua", 0x00FFFF00},
    {u"clWhite", 0x00FFFFFF},
    {u"clMoneyGreen", 0x00C0DCC0},
    {u"clSkyBlue", 0x00F0CAA6},
    {u"clCream", 0x00F0FBFF},
    {u"clMedGray", 0x00A4A0A0},
    {u"clActiveBorder", 0xFF00000A},
    {u"clActiveCaption", 0xFF000002},
    {u"clAppWorkSpace", 0xFF00000C},
    {u"clBackground", 0xFF000001},
    {u"clBtnFace", 0xFF00000F},
    {u"clBtnHighlight", 0xFF000014},
    {u"clBtnShadow", 0xFF000010},
    {u"clBtnText", 0xFF000012},
    {u"clCaptionText", 0xFF000009},
    {u"clDefault", 0x20000000},
    {u"clGradientActiveCaption", 0xFF00001B},
    {u"clGradientInactiveCaption", 0xFF00001C},
    {u"clGrayText", 0xFF000011},
    {u"clHighlight", 0xFF00000D},
    {u"clHighlightText", 0xFF00000E},
    {u"clHotLight", 0xFF00001A},
    {u"clInactiveBorder", 0xFF00000B},
    {u"clInactiveCaption", 0xFF000003},
    {u"clInactiveCaptionText", 0xFF000013},
    {u"clInfoBk", 0xFF000018},
    {u"clInfoText", 0xFF000017},
    {u"clMenu", 0xFF000004},
    {u"clMenuBar", 0xFF00001E},
    {u"clMenuHighlight", 0xFF00001D},
    {u"clMenuText", 0xFF000007},
    {u"clNone", 0x1FFFFFFF},
    {u"clScrollBar", 0xFF000000},
    {u"cl3DDkShadow", 0xFF000015},
    {u"cl3DLight", 0xFF000016},
    {u"clWindow", 0xFF000005},
    {u"clWindowFrame", 0xFF000006},
    {u"clWindowText", 0xFF000008},
}};

// Gives 0 to 15, or -1 for another character. Decimal parsing uses it too and rejects digits of 10
// and more itself.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString notAnInteger(const QString& text, int line, const QString& where) {
    // The quotes show blanks at the ends, the usual cause of a hand-edited
    // line failing; they also end the text, so no full stop gets added.
    return lexora::tr("\"%1\" on line %2 of %3 is not a valid integer")
        .arg(text)
        .arg(line)
        .arg(where.isEmpty() ? lexora::tr("the settings file") : where);
}

} // namespace

// Points are 1/72 inch: 11 pixels at 96 per inch make 8.25, rounded to 8. A resolution of zero or
// less gives 0 instead of a division by zero.
int pointsFromPixelHeight(int pixels, int pixelsPerInch) {
    if (pixelsPerInch <= 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 72.0 / pixelsPerInch));
}

FontSpec layoutFont(int pixelsPerInch) {
    return FontSpec{QStringLiteral("Tahoma"), pointsFromPixelHeight(11, pixelsPerInch),
                    kClWindowText, 0};
}

// A byte order mark at the start decides the encoding and overrides codeSet, which applies just to
// bytes without one.
QString decodeText(const QByteArray& bytes, const QByteArray& codeSet) {
    auto withMark = [&](QStringConverter::Encoding encoding, qsizetype markLength) {
        // Only the one mark is dropped; a second one would be text.
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                             QStringConverter::Flag::ConvertInitialBom);
        return QString(decoder(QByteArrayView(bytes).sliced(markLength)));
    };
    if (bytes.startsWith("\xFF\xFE"))
        return withMark(QStringConverter::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return withMark(QStringConverter::Utf16BE, 2);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return withMark(QStringConverter::Utf8, 3);
    return codepage::decode(bytes, codeSet);
}

// Empty lines are kept, since later fields are found by line number: "a", CR LF, CR LF, "b" gives
// "a", "" and "b". A line end at the very end adds no empty line after it.
QStringList splitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        // What exceeds kMaxLineLength is dropped, not carried over to the next line, so the
        // numbering holds.
        lines.append(text.sliced(start, i - start).left(kMaxLineLength).toString());
        // CR LF and LF CR are one line end each; CR CR or LF LF are two.
        const bool pair =
            i + 1 < n && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c;
        i += pair ? 2 : 1;
        start = i;
    }
    if (start < n)
        lines.append(text.sliced(start).left(kMaxLineLength).toString());
    return lines;
}

QStringList readLines(const QByteArray& bytes, const QByteArray& codeSet) {
    return splitLines(decodeText(bytes, codeSet));
}

namespace {

// The codes the file has always used; they are not the MojamType values, and
// Sihah's "4" is also what any unknown text reads as.
struct KindCode {
    DictionaryKind kind;
    const char16_t* code;
};
constexpr KindCode kKindCodes[] = {
    {DictionaryKind::fa2ar, u"1"},
    {DictionaryKind::ar2fa, u"2"},
    {DictionaryKind::Lisan, u"3"},
    {DictionaryKind::Sihah, u"4"},
};
constexpr DictionaryKind kKindOfUnknownCode = DictionaryKind::Sihah;

} // namespace

DictionaryKind mojamTypeFromCode(QStringView code) {
    for (const KindCode& k : kKindCodes)
        if (code == QStringView(k.code))
            return k.kind;
    return kKindOfUnknownCode;
}

// A kind outside the table is written with the fallback's code. The recursion ends after one step
// because the fallback kind is itself in the table.
QString codeFromMojamType(DictionaryKind kind) {
    for (const KindCode& k : kKindCodes)
        if (k.kind == kind)
            return QString::fromUtf16(k.code);
    return codeFromMojamType(kKindOfUnknownCode);
}

// Accepts leading spaces, one sign and a hexadecimal prefix of $, x or 0x, in that order. The
// whole rest must be digits, so a trailing blank makes it fail.
std::optional<std::int32_t> parseInteger(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign or a bare prefix has no digits and is no number.
    if (i == n)
        return std::nullopt;

    // A negative decimal may reach one further than a positive one, so -2147483648 is read but
    // 2147483648 is not.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    const int base = hex ? 16 : 10;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0 || d >= base)
            return std::nullopt;
        magnitude = magnitude * base + static_cast<std::uint64_t>(d);
        // Checked after each digit, so the magnitude stays far below the 64-bit range however long
        // the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Hexadecimal spells the 32 bits themselves, so $FFFFFFFF is -1.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value: 0x80000000
    // stays 0x80000000, which is -2147483648.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::span<const NamedColor> colorNames() {
    return kColorNames;
}

// Names are tried first, ignoring case, then integers. A value such as $FF000005 passes through a
// negative integer, and the cast brings the same 32 bits back.
std::optional<std::uint32_t> parseColor(QStringView text) {
    for (const NamedColor& c : kColorNames) {
        if (text.compare(QStringView(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    if (const auto value = parseInteger(text))
        return static_cast<std::uint32_t>(*value);
    return std::nullopt;
}

// A colour without a name becomes $ and eight hexadecimal digits, such as $00123456, a form
// parseColor reads back to the same value.
QString colorText(std::uint32_t color) {
    for (const NamedColor& c : kColorNames) {
        if (c.value == color)
            return QString::fromUtf16(c.name);
    }
    return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// Looks at the low byte alone: 259 gives 3, while 16 is beyond the four style bits and gives 0, no
// style.
int styleFromInteger(std::int32_t value) {
    const int low = static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFu);
    return low <= 15 ? low : 0;
}

// Fields are assigned in line order, so those before a line that fails are already changed in
// values when Error is thrown.
void applyLines(const QStringList& lines, Values& values, const QString& where) {
    // Numbers count from 1, as in the error message. A missing line reads as empty, which makes
    // integer() throw but leaves an on/off field off.
    auto line = [&](int number) { return number <= lines.size() ? lines[number - 1] : QString(); };
    auto integer = [&](int number) {
        const QString text = line(number);
        const auto value = parseInteger(text);
        if (!value)
            throw Error(notAnInteger(text, number, where));
        return *value;
    };

    values.MojamType = mojamTypeFromCode(line(1));
    values.FarsiUi = line(2) == u"1";
    // An empty name keeps the one values already holds.
    if (const QString name = line(3); !name.isEmpty())
        values.font.name = name;
    values.font.size = integer(4);
    {
        const QString text = line(5);
        const auto color = parseColor(text);
        if (!color)
            throw Error(notAnInteger(text, 5, where));
        values.font.color = *color;
    }
    values.font.style = styleFromInteger(integer(6));
    values.loose = line(7) == u"1";
}

// The seventh line is written just when loose matching is on; applyLines takes its absence as off.
QStringList writeLines(const Values& values) {
    QStringList lines = {
        codeFromMojamType(values.MojamType),
        values.FarsiUi ? QStringLiteral("1") : QStringLiteral("2"),
        values.font.name,
        QString::number(values.font.size),
        colorText(values.font.color),
        QString::number(values.font.style & 15),
    };
    if (values.loose)
        lines << QStringLiteral("1");
    return lines;
}

// The last line gets its CR LF too, which splitLines doesn't count as a further line.
QByteArray encode(const Values& values, const QByteArray& codeSet) {
    QString text;
    for (const QString& line : writeLines(values)) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return codepage::encode(text, codeSet);
}

} // namespace lexora::settings
