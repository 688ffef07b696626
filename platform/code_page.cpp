#include "code_page.h"

#include "error.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace lexora::platform {

QByteArray localeCodePage() { return QByteArray(nl_langinfo(CODESET)); }

QByteArray encodeForLocale(const QString& text) { return encodeForCodePage(text, localeCodePage()); }

QByteArray encodeForCodePage(const QString& text, const QByteArray& codePage) {
    iconv_t cd = iconv_open(codePage.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        throw lexora::Error(QStringLiteral("The character set %1 is not known to this system")
                                .arg(QString::fromLatin1(codePage)));
    QByteArray out;
    char buffer[64];
    // One character at a time, so a character the set lacks becomes one "?"
    // and the rest still converts.
    const QByteArray placeholder("?");
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QByteArray utf8 = text.mid(i, width).toUtf8();
        i += width;
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += placeholder;
            continue;
        }
        out.append(buffer, qsizetype(o - buffer));
    }
    // Stateful sets end in their initial shift state.
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    out.append(buffer, qsizetype(o - buffer));
    iconv_close(cd);
    return out;
}

} // namespace lexora::platform
