/*
 * Refuses text with a NUL or an unpaired surrogate by throwing an Error that names the field and
 * the place. Text in UTF-16 goes through one scan, while a row's translation is searched directly
 * in its UTF-8 bytes. Both end in the same refusal, so the byte search first turns what it found
 * back into a UTF-16 unit and position.
 */
#include "dictionary/text_integrity.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/row.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

namespace lexora {

namespace {

// `field` arrives as the English text marked by QT_TRANSLATE_NOOP and is looked up in the
// catalogue here. `at` counts from 0, the message from 1.
[[noreturn]] void refuse(QStringView context, const char* field, char16_t unit, qsizetype at) {
    const QString where = QString::number(at + 1);
    QString message =
        unit == 0
            ? lexora::tr("the %1 holds a NUL character (U+0000) at character %2, where the "
                         "database would cut it")
                  .arg(QCoreApplication::translate("lexora", field), where)
            : lexora::tr("the %1 holds half of a surrogate pair (U+%2) without its other half "
                         "at character %3, which is not text")
                  .arg(QCoreApplication::translate("lexora", field),
                       QString::number(unit, 16).toUpper(), where);
    if (!context.isEmpty())
        message = context.toString() + QStringLiteral(": ") + message;
    throw Error(message);
}

void check(QStringView text, QStringView context, const char* field) {
    const qsizetype at = firstUnstorable(text);
    if (at >= 0)
        refuse(context, field, text[at].unicode(), at);
}

} // namespace

qsizetype firstUnstorable(QStringView text) noexcept {
    const qsizetype n = text.size();
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c == 0)
            return i;
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        // A high half followed by a low one is passed over as a whole. A low half met on its own,
        // or a high one at the end or before anything else, falls through and is reported.
        if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// The headword goes first, so when both fields are at fault the error names the headword.
void checkEntryText(QStringView headword, QStringView translation, QStringView context) {
    check(headword, context, QT_TRANSLATE_NOOP("lexora", "headword"));
    check(translation, context, QT_TRANSLATE_NOOP("lexora", "translation"));
}

void checkEntryRow(const Row& row, QStringView context, const Row* before) {
    if (!before || !row.sameValue(*before, Column::Vag))
        check(row.key(Column::Vag), context, QT_TRANSLATE_NOOP("lexora", "headword"));
    if (before && row.sameValue(*before, Column::Tarjome))
        return;
    // The translation is UTF-8 here: a NUL is a zero byte, a lone surrogate
    // the three bytes ED A0..BF xx that encodeUtf8 leaves for it.
    const QByteArrayView t = row.translationUtf8();
    const auto* b = reinterpret_cast<const unsigned char*>(t.data());
    for (qsizetype i = 0; i < t.size(); ++i) {
        // ED leads the values U+D000 to U+DFFF, and a second byte from A0 up means D800 or more.
        // ED is never a continuation byte, so it cannot turn up inside another character.
        const bool surrogate = b[i] == 0xED && i + 2 < t.size() && b[i + 1] >= 0xA0;
        if (b[i] != 0 && !surrogate)
            continue;
        // For example, ED B8 80 gives 0xD000 | 0x38 << 6 | 0, which is DE00.
        const char16_t unit =
            surrogate ? char16_t(0xD000 | (b[i + 1] & 0x3F) << 6 | (b[i + 2] & 0x3F)) : u'\0';
        // Decoding the bytes before the fault counts its place in UTF-16 units: after two Arabic
        // letters i is 4, the place passed is 2 and the message says 3.
        refuse(context, QT_TRANSLATE_NOOP("lexora", "translation"), unit,
               decodeUtf8(t.first(i)).size());
    }
}

} // namespace lexora
