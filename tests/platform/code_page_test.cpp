#include "dictionary/lexora_error.h"
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

using lexora::codepage::decode;
using lexora::codepage::encode;

TEST(CodePage, ArabicAndPersianLettersRoundTripThroughCp1256) {
    // U+06A9 keheh and U+067E peh are in the Arabic Windows code page.
    const QString text = QStringLiteral(u"سلام کتاب پ 12");
    const QByteArray bytes = encode(text, "CP1256");
    EXPECT_EQ(bytes, QByteArray("\xD3\xE1\xC7\xE3 \x98\xCA\xC7\xC8 \x81 12"));
    EXPECT_EQ(decode(bytes, "CP1256"), text);
}

TEST(CodePage, CharactersTheCodePageLacksBecomeOneQuestionMarkEach) {
    // A CJK letter, an emoji (a surrogate pair) and a lone surrogate between
    // letters the code page has: each missing character is one "?", and
    // nothing around it is lost.
    const QString text =
        QStringLiteral(u"a中b") + QString::fromUcs4(U"\U0001F600") + u'c' + QChar(0xD800) + u'd';
    EXPECT_EQ(encode(text, "CP1252"), QByteArray("a?b?c?d"));
    EXPECT_EQ(encode(QStringLiteral(u"قلم"), "CP1252"), QByteArray("???"));
}

TEST(CodePage, InvalidBytesDecodeAsReplacementCharacters) {
    EXPECT_EQ(decode(QByteArray("a\xFF"
                                "b\xC3",
                                4),
                     "UTF-8"),
              QStringLiteral(u"a\uFFFDb\uFFFD"));
}

TEST(CodePage, UnknownCodeSetIsAClearError) {
    try {
        encode(QStringLiteral("x"), "NO-SUCH-CODESET");
        FAIL() << "no error";
    } catch (const lexora::Error& e) {
        EXPECT_TRUE(e.message().contains(u"NO-SUCH-CODESET")) << e.message().toStdString();
    }
    EXPECT_THROW(decode("x", "NO-SUCH-CODESET"), lexora::Error);
}

TEST(CodePage, EmptyNameMeansTheLocalesCodeSet) {
    const QString text = QStringLiteral(u"Tahoma é ش");
    EXPECT_EQ(encode(text, {}), encode(text, lexora::codepage::localeCodeSet()));
    EXPECT_EQ(encode(text), encode(text, lexora::codepage::localeCodeSet()));
}

} // namespace
