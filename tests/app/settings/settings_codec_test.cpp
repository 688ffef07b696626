/*
 * Checks the settings codec both ways: bytes are decoded to text, split into lines and applied to
 * a Values, and a Values is encoded back to bytes. The lines go by position: dictionary code,
 * language, font name, size, colour, style, then an optional seventh for loose matching. Most
 * tests walk a table of cases and put the case into the failure text. The reading tests start from
 * before(), because an empty font name or an error part way leaves some of the earlier values
 * standing.
 */
#include "app/settings/settings_codec.h"
#include "dictionary/lexora_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using namespace lexora::settings;
using K = lexora::DictionaryKind;

// Red sits in the lowest byte and blue in the third, so clBlue in the cases below is 0x00FF0000.
constexpr std::uint32_t kRed = 0x000000FF;

// What the window holds before reading: its zero state and the layout font.
Values before() {
    // The expected values below lean on this font: a case with an empty name line keeps its
    // Tahoma, and a case that fails on the size line keeps its 8 points and window text colour.
    Values v;
    v.font = layoutFont(96);
    return v;
}

QString show(const QStringList& lines) {
    // The bars make an empty line in the middle visible: "a", "" and "b" show as [a||b].
    return u'[' + lines.join(u'|') + u']';
}

// Takes its own copy, because QString::replace changes the text in place. Line ends then print as
// \r and \n and do not break up the failure message.
std::string escaped(QString text) {
    return text.replace(u'\r', QLatin1String("\\r"))
        .replace(u'\n', QLatin1String("\\n"))
        .toStdString();
}

// ---- Bytes to lines --------------------------------------------------------

struct SplitCase {
    QString text;
    QStringList lines;
};

TEST(SettingsCodec, SplitsAtTheFourLineEnds) {
    // A CR and an LF side by side make one line end in either order, while two alike make two. So
    // "a\n\r\nb" holds two ends, however its three characters are paired, and gives one empty line
    // between. Empty text has no lines at all, but a lone line end gives one empty line.
    const SplitCase cases[] = {
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\n\rb"), {"a", "b"}},
        {QStringLiteral("a\rb"), {"a", "b"}},
        {QStringLiteral("a\nb"), {"a", "b"}},
        // Two of the same are two line ends, so an empty line between.
        {QStringLiteral("a\r\rb"), {"a", "", "b"}},
        {QStringLiteral("a\n\nb"), {"a", "", "b"}},
        {QStringLiteral("a\r\n\r\nb"), {"a", "", "b"}},
        {QStringLiteral("a\n\r\nb"), {"a", "", "b"}},
        // A final line end opens no line; untrimmed text stays as it is.
        {QStringLiteral("a\r\n"), {"a"}},
        {QStringLiteral(" a \r\n\tb"), {" a ", "\tb"}},
        {QString(), {}},
        {QStringLiteral("\r\n"), {""}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines)
            << escaped(c.text) << " gave " << show(splitLines(c.text)).toStdString();
}

TEST(SettingsCodec, LongLinesAreCutAndTheirRestIgnored) {
    // Longer than kMaxLineLength, so the middle line has to be cut.
    const QString longName(5000, u'x');
    const QStringList lines =
        splitLines(QStringLiteral("1\r\n") + longName + QStringLiteral("\r\n8"));
    // Three lines, not more: if the cut-off rest became a line of its own, the values after it
    // would move to wrong positions.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QString(kMaxLineLength, u'x'));
    EXPECT_EQ(lines[2], u"8");
}

TEST(SettingsCodec, ByteOrderMarksChooseTheDecodingElseTheCodePage) {
    // The name is spelt with the Persian yeh, which CP1256 does not have, so the text can come
    // back whole only if the byte order mark overrides the code page given.
    const QString text = QStringLiteral(u"3\r\n1\r\nنازنین\r\n");
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Builds the UTF-16 bytes by hand, low byte first in le and high byte first in be: the digit
    // 3, 0x0033, becomes 33 00 in one and 00 33 in the other.
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(decodeText(le, "CP1256"), text);
    EXPECT_EQ(decodeText(be, "CP1256"), text);
    // The result equals the text alone, so the mark itself must not come through as a first
    // character, where it would spoil the dictionary code.
    EXPECT_EQ(decodeText("\xEF\xBB\xBF" + text.toUtf8(), "CP1256"), text);
    // No mark: the code page, even when the bytes would be valid UTF-8.
    EXPECT_EQ(decodeText("caf\xC3\xA9", "CP1252"), QStringLiteral(u"caf\u00C3\u00A9"));
    // Here the name has the Arabic yeh, byte ED in CP1256; each of its six letters is one byte.
    EXPECT_EQ(decodeText("3\r\n1\r\n\xE4\xC7\xD2\xE4\xED\xE4\r\n", "CP1256"),
              QStringLiteral(u"3\r\n1\r\nنازنين\r\n"));
}

// ---- Lines to values ---------------------------------------------------------

TEST(SettingsCodec, DictionaryCodesAreComparedWholeAndExactly) {
    // Anything other than exactly 1, 2 or 3 gives Sihah: an empty line, a blank on either side, a
    // leading zero, an Arabic-Indic digit. A bad code is therefore no error, unlike a bad size or
    // colour.
    const std::pair<QString, K> cases[] = {
        {"1", K::fa2ar},  {"2", K::ar2fa},  {"3", K::Lisan}, {"4", K::Sihah},
        {"0", K::Sihah},  {"5", K::Sihah},  {"", K::Sihah},  {"1 ", K::Sihah},
        {" 1", K::Sihah}, {"01", K::Sihah}, {"١", K::Sihah}, {"fa2ar", K::Sihah},
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(mojamTypeFromCode(code), kind) << '"' << code.toStdString() << '"';
    // Written codes read back as the same kind.
    for (const lexora::DictionaryKindInfo& k : lexora::kDictionaryKinds)
        EXPECT_EQ(mojamTypeFromCode(codeFromMojamType(k.kind)), k.kind);
    // The round trip above cannot prove this one, since any unknown code would also read back as
    // Sihah.
    EXPECT_EQ(codeFromMojamType(K::Sihah), u"4");
}

TEST(SettingsCodec, IntegerSyntax) {
    // The order is spaces, one sign, a prefix of $, x or 0x in either case, then digits to the end
    // of the text. A tab or a trailing space is refused. Decimal numbers must fit a signed 32-bit
    // integer, but hexadecimal may fill all 32 bits and is then taken as signed: $FFFFFFFF is -1,
    // while $100000000 needs a 33rd bit and fails. The sign applies after the prefix is read, so
    // -$10 is -16.
    const std::pair<QString, std::optional<std::int32_t>> cases[] = {
        {"12", 12},
        {"   12", 12},
        {"+12", 12},
        {"-12", -12},
        {"007", 7},
        {"$1F", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"  +0x10", 16},
        {"$000080FF", 0x80FF},
        {"$FFFFFFFF", -1},
        {"$FF000008", static_cast<std::int32_t>(0xFF000008u)},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0", 0},
        // Not integers.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"12.0", std::nullopt},
        {"1e3", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"- 1", std::nullopt},
        {"$-1", std::nullopt},
        {"--1", std::nullopt},
        {"\t1", std::nullopt},
        {"$1G", std::nullopt},
        {"1F", std::nullopt},
        {"h1F", std::nullopt},
        {"١٢", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseInteger(text), value) << '"' << text.toStdString() << '"';
}

TEST(SettingsCodec, ColourNamesTableHasItsFiftyTwoNamesInSearchOrder) {
    const auto names = colorNames();
    // An assertion that ends the test, because the indexes below would reach outside a shorter
    // table.
    ASSERT_EQ(names.size(), 52u);
    EXPECT_EQ(QString::fromUtf16(names.front().name), u"clBlack");
    // Checking both sides of the step from index 19 to 20, besides the two ends, shows a name that
    // has moved from one part of the table to the other.
    EXPECT_EQ(QString::fromUtf16(names[19].name), u"clMedGray");
    EXPECT_EQ(QString::fromUtf16(names[20].name), u"clActiveBorder");
    EXPECT_EQ(QString::fromUtf16(names.back().name), u"clWindowText");
    std::set<QString> seen;
    for (const NamedColor& c : names) {
        const QString name = QString::fromUtf16(c.name);
        // Compared in lower case because names are read in any letter case: two that differed only
        // in case could not be told apart.
        EXPECT_TRUE(seen.insert(name.toLower()).second) << name.toStdString();
        // Every name reads in any letter case and is what its value writes as.
        EXPECT_EQ(parseColor(name.toUpper()), c.value) << name.toStdString();
        // This holds for the whole table only while no two names share a value; a second name for
        // the same value would be written as the other one.
        EXPECT_EQ(colorText(c.value), name);
    }
}

TEST(SettingsCodec, ColoursWithoutANameAreWrittenAsNineCharacters) {
    // A dollar sign and eight upper-case hexadecimal digits, with leading zeros kept.
    EXPECT_EQ(colorText(0x000080FF), u"$000080FF");
    EXPECT_EQ(colorText(0xFF000019), u"$FF000019");
    EXPECT_EQ(colorText(0x00ABCDEF), u"$00ABCDEF");
    EXPECT_EQ(parseColor(u"$000080FF"), 0x000080FFu);
    EXPECT_EQ(parseColor(u"255"), kRed);
    // A negative number is taken by its 32 bits, so -1 becomes 0xFFFFFFFF.
    EXPECT_EQ(parseColor(u"-1"), 0xFFFFFFFFu);
    EXPECT_EQ(parseColor(u"clReddish"), std::nullopt);
    // Names get no allowance for a leading blank, though integers do.
    EXPECT_EQ(parseColor(u" clRed"), std::nullopt);
}

TEST(SettingsCodec, OnlyTheLowestEightBitsOfTheStyleCount) {
    // The low byte is taken first, and if it is above 15 the style is plain; it is not masked down
    // to four bits. So 17 gives 0 and not Bold, while 257 (0x101) and -255 (0xFFFFFF01) both have
    // a low byte of 1 and give Bold. 0x10C leaves 0x0C, underline and strike-out.
    const std::pair<std::int32_t, int> cases[] = {
        {0, 0},   {1, Bold},   {3, Bold | Italic}, {15, 15},
        {16, 0},  {17, 0},     {255, 0},           {-1, 0},
        {256, 0}, {257, Bold}, {-255, Bold},       {0x10C, Underline | StrikeOut},
    };
    for (const auto& [value, style] : cases)
        EXPECT_EQ(styleFromInteger(value), style) << value;
}

struct ApplyCase {
    const char* what;
    QStringList lines;
    Values expected;
};

TEST(SettingsCodec, LinesSetTheValues) {
    const FontSpec tahoma8 = layoutFont(96);
    // The language flag is true for exactly "1"; "2", an empty line and " 1" all give false
    // without an error. Size and style follow the integer syntax, so "  +0xC" is 12 and " $F" is
    // 15. A seventh line of "junk" is no error either and leaves loose matching off.
    const ApplyCase cases[] = {
        {"the first run's file",
         {"2", "2", "Tahoma", "8", "clWindowText", "0"},
         {K::ar2fa, false, tahoma8}},
        {"a later run's file",
         {"3", "1", "Arial", "12", "clRed", "3"},
         {K::Lisan, true, {"Arial", 12, kRed, Bold | Italic}}},
        {"lines after the sixth",
         {"1", "1", "Arial", "12", "clRed", "3", "junk", "x"},
         {K::fa2ar, true, {"Arial", 12, kRed, 3}}},
        {"an empty name keeps the font's",
         {"4", "", "", "10", "clBlue", "0"},
         {K::Sihah, false, {"Tahoma", 10, 0x00FF0000, 0}}},
        {"a name is not trimmed",
         {"2", "2", " Noto Sans ", "8", "clWindowText", "0"},
         {K::ar2fa, false, {" Noto Sans ", 8, kClWindowText, 0}}},
        {"the red name in lower case",
         {"2", "2", "Tahoma", "8", "clred", "0"},
         {K::ar2fa, false, {"Tahoma", 8, kRed, 0}}},
        {"a colour as hexadecimal",
         {"2", "2", "Tahoma", "8", "$000080FF", "0"},
         {K::ar2fa, false, {"Tahoma", 8, 0x000080FF, 0}}},
        {"a colour as decimal",
         {"2", "2", "Tahoma", "8", "255", "0"},
         {K::ar2fa, false, {"Tahoma", 8, kRed, 0}}},
        {"style 257",
         {"2", "2", "Tahoma", "8", "clRed", "257"},
         {K::ar2fa, false, {"Tahoma", 8, kRed, Bold}}},
        {"style -1",
         {"2", "2", "Tahoma", "8", "clRed", "-1"},
         {K::ar2fa, false, {"Tahoma", 8, kRed, 0}}},
        {"size and style with blanks and prefixes",
         {"2", "2", "Tahoma", "  +0xC", "clRed", " $F"},
         {K::ar2fa, false, {"Tahoma", 12, kRed, 15}}},
        {"the language is exactly 1 or Arabic",
         {"2", " 1", "Tahoma", "8", "clRed", "0"},
         {K::ar2fa, false, {"Tahoma", 8, kRed, 0}}},
    };
    for (const ApplyCase& c : cases) {
        // Made afresh for each case, because applyLines changes it in place and one case's font
        // would otherwise carry over into the next.
        Values v = before();
        EXPECT_NO_THROW(applyLines(c.lines, v)) << c.what;
        EXPECT_EQ(v, c.expected) << c.what;
    }
}

struct BrokenCase {
    const char* what;
    QStringList lines;
    QString quoted;  // the failing line's text as the error shows it
    Values expected; // what is set when the error comes
};

TEST(SettingsCodec, ABadLineStopsReadingAndKeepsWhatCameBefore) {
    const FontSpec tahoma8 = layoutFont(96);
    const BrokenCase cases[] = {
        {"an empty file", {}, "\"\" on line 4", {K::Sihah, false, tahoma8}},
        {"three lines",
         {"3", "1", "Arial"},
         "\"\" on line 4",
         {K::Lisan, true, {"Arial", 8, kClWindowText, 0}}},
        {"a trailing blank",
         {"1", "1", "", "12 ", "clRed", "0"},
         "\"12 \" on line 4",
         {K::fa2ar, true, tahoma8}},
        {"a decimal point",
         {"1", "1", "", "12.5", "clRed", "0"},
         "\"12.5\" on line 4",
         {K::fa2ar, true, tahoma8}},
        {"an unknown colour name",
         {"1", "1", "Arial", "12", "clOrange", "0"},
         "\"clOrange\" on line 5",
         {K::fa2ar, true, {"Arial", 12, kClWindowText, 0}}},
        {"five lines",
         {"1", "2", "Arial", "12", "clRed"},
         "\"\" on line 6",
         {K::fa2ar, false, {"Arial", 12, kRed, 0}}},
    };
    for (const BrokenCase& c : cases) {
        Values v = before();
        try {
            // The path is passed so that the error can name the file; the check on the message
            // below looks for it.
            applyLines(c.lines, v, QStringLiteral("/opt/lexora/Lexora.cfg"));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const lexora::Error& e) {
            EXPECT_TRUE(e.message().contains(c.quoted))
                << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"/opt/lexora/Lexora.cfg")) << c.what;
        }
        // Checked after the error: the values set before the bad line must stay, not be rolled
        // back.
        EXPECT_EQ(v, c.expected) << c.what;
    }
}

// ---- Values to bytes ----------------------------------------------------------

struct EncodeCase {
    const char* what;
    Values values;
    QByteArray bytes;
};

TEST(SettingsCodec, ValuesAreWrittenAsExactBytes) {
    const EncodeCase cases[] = {
        {"the first run at 96 pixels per inch",
         {K::ar2fa, false, layoutFont(96)},
         "2\r\n2\r\nTahoma\r\n8\r\nclWindowText\r\n0\r\n"},
        {"Persian, Lisan, bold italic red 12 points",
         {K::Lisan, true, {"Tahoma", 12, kRed, Bold | Italic}},
         "3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n3\r\n"},
        {"the first run at 120 pixels per inch",
         {K::ar2fa, false, layoutFont(120)},
         "2\r\n2\r\nTahoma\r\n7\r\nclWindowText\r\n0\r\n"},
        {"fa2ar",
         {K::fa2ar, false, {"Arial", 10, 0x00000000, 15}},
         "1\r\n2\r\nArial\r\n10\r\nclBlack\r\n15\r\n"},
        {"Sihah",
         {K::Sihah, true, {"Arial", 10, 0x000080FF, 0}},
         "4\r\n1\r\nArial\r\n10\r\n$000080FF\r\n0\r\n"},
        {"a system colour without a name",
         {K::ar2fa, false, {"Arial", 9, 0xFF000019, 0}},
         "2\r\n2\r\nArial\r\n9\r\n$FF000019\r\n0\r\n"},
        {"an empty name still takes its line",
         {K::ar2fa, false, {"", 9, kClNone, 0}},
         "2\r\n2\r\n\r\n9\r\nclNone\r\n0\r\n"},
        {"a name in Arabic script",
         {K::ar2fa, false, {QStringLiteral(u"نازنين"), 9, kClDefault, 0}},
         "2\r\n2\r\n\xE4\xC7\xD2\xE4\xED\xE4\r\n9\r\nclDefault\r\n0\r\n"},
        {"a name the code page cannot hold",
         {K::ar2fa, false, {QStringLiteral(u"明朝 Font"), 9, kRed, 0}},
         "2\r\n2\r\n?? Font\r\n9\r\nclRed\r\n0\r\n"},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(encode(c.values, "CP1256"), c.bytes) << c.what;
}

TEST(SettingsCodec, WrittenBytesReadBackAsTheSameValues) {
    // Kind, language, name, size, colour and style all differ from those in before(), so a value
    // that reading failed to set would show. The name keeps to letters CP1256 has.
    const Values values{K::Lisan, true, {QStringLiteral(u"نازنين"), 14, 0x000080FF, Underline}};
    Values back = before();
    applyLines(readLines(encode(values, "CP1256"), "CP1256"), back);
    EXPECT_EQ(back, values);
}

TEST(SettingsCodec, LooseMatchingIsASeventhLineWrittenOnlyWhenOn) {
    Values on{K::Lisan, true, {"Tahoma", 12, kRed, 0}};
    on.loose = true;
    EXPECT_EQ(encode(on, "CP1256"), QByteArray("3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n0\r\n1\r\n"));
    Values off = on;
    // Off is written as no line at all, so the bytes are just the usual six lines.
    off.loose = false;
    EXPECT_EQ(encode(off, "CP1256"), QByteArray("3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n0\r\n"));

    // Both ways: seven lines read back on, six lines read back off, and
    // whatever follows a seventh line is ignored.
    const struct {
        // Only an exact "1" on the seventh line turns loose matching on; "0" and "1 " with its
        // trailing blank mean off and raise no error.
        QByteArray bytes;
        bool loose;
    } reads[] = {
        {encode(on, "CP1256"), true},
        {encode(off, "CP1256"), false},
        {"3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n0\r\n0\r\n", false},
        {"3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n0\r\n1 \r\n", false},
        {"3\r\n1\r\nTahoma\r\n12\r\nclRed\r\n0\r\n1\r\nmore\r\n", true},
    };
    for (const auto& r : reads) {
        Values back = before();
        // Starts from the opposite of the expected value, so reading has to set it. For the
        // six-line file this shows that a missing seventh line turns loose matching off and does
        // not leave it as it was.
        back.loose = !r.loose;
        applyLines(readLines(r.bytes, "CP1256"), back);
        EXPECT_EQ(back.loose, r.loose) << escaped(QString::fromLatin1(r.bytes));
        // The size in before() is 8, so 12 shows that the ordinary lines were applied as well.
        EXPECT_EQ(back.font.size, 12);
    }
}

TEST(SettingsCodec, PointsFromPixelHeights) {
    // Points are the height times 72 over the pixels per inch, rounded to the nearest: 11 at 96 is
    // 8.25 and gives 8, 11 at 120 is 6.6 and gives 7, 14 at 120 is 8.4 and gives 8.
    EXPECT_EQ(pointsFromPixelHeight(11, 96), 8);
    EXPECT_EQ(pointsFromPixelHeight(11, 120), 7);
    EXPECT_EQ(pointsFromPixelHeight(16, 96), 12);
    EXPECT_EQ(pointsFromPixelHeight(4, 96), 3); // 2.5 rounds up
    EXPECT_EQ(pointsFromPixelHeight(14, 120), 8);
}

} // namespace
