/*
 * Checks the UTF-8 decoder, the encoder and the finder of the first invalid byte, alone and
 * through a store. Hand-written byte sequences fix how damaged input decodes, and seeded random
 * text compares the encoder with Qt's and takes it back through the decoder. The last test writes
 * random bytes into a database, opens it with a store and compares the columns of each row with
 * one another.
 */
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/utf8.h"
#include "tests/support/temp_database.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace lexora;
using lexora::testing::TempDatabase;

namespace {

// Takes unsigned values so that bytes above 0x7F can be listed without a narrowing error; the cast
// keeps the low eight bits.
QByteArray bytes(std::initializer_list<unsigned> list) {
    QByteArray out;
    for (unsigned b : list)
        out += char(b);
    return out;
}

// Builds the string one UTF-16 unit at a time, with no check on pairs, so it can hold a lone
// surrogate or a NUL.
QString units(std::initializer_list<char16_t> list) {
    QString out;
    for (char16_t u : list)
        out += QChar(u);
    return out;
}

// The replacement character, which stands in the expected texts for each damaged piece.
constexpr char16_t R = 0xFFFD;

} // namespace

TEST(Utf8, DecodesEachMaximalSubpartAsOneReplacement) {
    struct Case {
        const char* what;
        QByteArray in;
        QString out;
        // Byte index where the first ill-formed sequence starts, or -1 if there is none.
        qsizetype firstInvalid;
    };
    // In Unicode's example F1 80 80 lacks its fourth byte, E1 80 its third and C2 its second, so
    // each gives one replacement: three before the b. ED A0 80 gives three, because ED cannot be
    // followed by A0 and each byte then fails alone.
    const Case cases[] = {
        {"ASCII and Arabic", bytes({0x61, 0xD9, 0x83, 0xD8, 0xAA}), units({u'a', 0x0643, 0x062A}),
         -1},
        {"three and four bytes", bytes({0xE2, 0x80, 0x8C, 0xF0, 0x9F, 0x98, 0x80}),
         units({0x200C, 0xD83D, 0xDE00}), -1},
        {"Unicode's own example", // F1 80 80 | E1 80 | C2 | 80 | 80 BF
         bytes({0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64}),
         units({u'a', R, R, R, u'b', R, u'c', R, R, u'd'}), 1},
        {"a sequence cut short keeps what follows", bytes({0xE0, 0xA0, 0x41, 0x42}),
         units({R, u'A', u'B'}), 0},
        {"cut short at the end", bytes({0x41, 0xF0, 0x9F, 0x98}), units({u'A', R}), 1},
        {"cut short before the last letter", bytes({0xD9, 0x41}), units({R, u'A'}), 0},
        {"an encoded surrogate", bytes({0xED, 0xA0, 0x80, 0x41}), units({R, R, R, u'A'}), 0},
        {"overlong forms", bytes({0xC0, 0xAF, 0xE0, 0x80, 0xAF}), units({R, R, R, R, R}), 0},
        {"above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), units({R, R, R, R}), 0},
        {"the last code point", bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF}), -1},
        {"bytes no sequence starts with", bytes({0xFE, 0xFF, 0x80}), units({R, R, R}), 0},
        {"NUL is a character", bytes({0x61, 0x00, 0x62}), units({u'a', 0, u'b'}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeUtf8(c.in), c.out);
        EXPECT_EQ(firstInvalidUtf8(c.in), c.firstInvalid);
    }
    // An empty text must stay distinct from a null QString, so both properties are checked.
    EXPECT_TRUE(decodeUtf8(QByteArrayView("", 0)).isEmpty());
    EXPECT_FALSE(decodeUtf8(QByteArrayView("", 0)).isNull());
}

TEST(Utf8, EncodesValidTextAsQtDoesAndKeepsLoneSurrogatesVisible) {
    // The fixed seed makes a failing text come up again on the next run.
    QRandomGenerator rng(13);
    for (int n = 0; n < 2000; ++n) {
        QString text;
        const int length = rng.bounded(12);
        for (int i = 0; i < length; ++i) {
            // One candidate for each encoded length from one to four bytes. The third range starts
            // at 0xE000, past the surrogates, so the text is always valid.
            const char32_t cp = std::array<char32_t, 4>{
                char32_t(rng.bounded(0x80)), char32_t(0x600 + rng.bounded(0x100)),
                char32_t(0xE000 + rng.bounded(0x2000)),
                char32_t(0x10000 + rng.bounded(0x100000))}[rng.bounded(4)];
            text += QString::fromUcs4(&cp, 1);
        }
        ASSERT_EQ(encodeUtf8(text), text.toUtf8());
        ASSERT_EQ(decodeUtf8(encodeUtf8(text)), text);
    }
    // Qt would write '?'; these bytes let a check before storing see it.
    const QByteArray lone = encodeUtf8(units({u'a', 0xD83D, u'b', 0xDE00}));
    // The unit D83D becomes ED A0 BD, a three-byte form that UTF-8 forbids, so the first invalid
    // byte is at index 1, right after the a.
    EXPECT_EQ(lone, bytes({0x61, 0xED, 0xA0, 0xBD, 0x62, 0xED, 0xB8, 0x80}));
    EXPECT_EQ(firstInvalidUtf8(lone), 1);
}

// Damaged UTF-8 in the file: a headword, its key and its translation read the
// same whatever the damage, and a well-formed text reads as it is.
TEST(Utf8, EveryColumnOfTheFileDecodesTheSameWay) {
    TempDatabase db;
    QRandomGenerator rng(6);
    static const unsigned char kBytes[] = {0x41, 0x20, 0xD8, 0xD9, 0xA7, 0x80, 0xBF, 0xC0, 0xC2,
                                           0xE0, 0xED, 0xA0, 0xEF, 0xF0, 0xF4, 0x90, 0xFF, 0x8F};
    QString sql = QStringLiteral("BEGIN;");
    std::vector<QByteArray> written;
    for (int n = 0; n < 3000; ++n) {
        QByteArray value;
        const int length = 1 + rng.bounded(16);
        for (int i = 0; i < length; ++i)
            value += char(kBytes[rng.bounded(int(sizeof kBytes))]);
        written.push_back(value);
        // Hex literals keep the statement plain ASCII, and the cast stores the bytes as text
        // without checking them.
        const QString hex = QString::fromLatin1(value.toHex());
        sql += QStringLiteral("INSERT INTO Lisan (vag, zvag, tarjome) VALUES (CAST(x'%1' AS TEXT), "
                              "CAST(x'%1' AS TEXT), CAST(x'%1' AS TEXT));")
                   .arg(hex);
    }
    db.exec(sql + QStringLiteral("COMMIT;"));
    DictionaryStore store;
    store.open(db.path());
    Dataset& lisan = store.ADOTable5;
    ASSERT_EQ(lisan.displayCount(), int(written.size()));
    int damaged = 0;
    for (int i = 0; i < lisan.displayCount(); ++i) {
        const Row& r = lisan.rowAt(i);
        const QString vag = r.text(Column::Vag);
        ASSERT_EQ(r.text(Column::Zvag), vag);
        // The definition is read by id when asked for, through the same decoder.
        ASSERT_EQ(lisan.textAt(i, Column::Tarjome), vag);
        // Replaced bytes cannot be recovered, so only a text without a replacement is encoded
        // again. It must equal some written value; the search does not rely on row order.
        const QByteArray raw = encodeUtf8(vag);
        if (firstInvalidUtf8(raw) < 0 && !vag.contains(QChar(R))) {
            ASSERT_NE(std::find(written.begin(), written.end(), raw), written.end());
        }
        damaged += vag.contains(QChar(R));
    }
    EXPECT_GT(damaged, 1000); // the case above was really exercised
}
