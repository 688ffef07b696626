#include "platform/code_page.h"

#include "dictionary/lexora_error.h"
#include "dictionary/translate.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace lexora::codepage {
namespace {

// An iconv descriptor that closes itself, opened with a clear error.
class Converter {
public:
    Converter(const QByteArray& to, const QByteArray& from)
        : cd_(iconv_open(to.constData(), from.constData())) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            const QByteArray unknown = to.startsWith("UTF-16") ? from : to;
            throw Error(lexora::tr("The character set \"%1\" is not known to this system")
                            .arg(QString::fromLatin1(unknown)));
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns errno of the stop (0 when all done).
    int run(const char*& in, size_t& inLeft, QByteArray& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(cd_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                return errno;
        }
        return 0;
    }

    // Flushes any shift state at the end of the input.
    void finish(QByteArray& out) {
        char buffer[64];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
    }

    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

QByteArray resolve(const QByteArray& codeSet) {
    return codeSet.isEmpty() ? localeCodeSet() : codeSet;
}

// UTF-16 in the machine's order, so the input is QString's own buffer.
constexpr const char* kUtf16 = "UTF-16LE";
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "the code page converter feeds QString's buffer as UTF-16LE");

} // namespace

QByteArray localeCodeSet() {
    const char* name = nl_langinfo(CODESET);
    return QByteArray(name && *name ? name : "ANSI_X3.4-1968");
}

QByteArray encode(const QString& text) {
    return encode(text, {});
}

QByteArray encode(const QString& text, const QByteArray& codeSet) {
    const QByteArray target = resolve(codeSet);
    Converter conv(target, kUtf16);
    QByteArray out;
    out.reserve(text.size());

    QByteArray replacement;
    {
        static const char16_t question = u'?';
        const char* in = reinterpret_cast<const char*>(&question);
        size_t left = sizeof question;
        conv.run(in, left, replacement);
        conv.reset();
    }

    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t left = static_cast<size_t>(text.size()) * 2;
    while (left > 0) {
        const int stop = conv.run(in, left, out);
        if (stop == 0)
            break;
        // A character the code page lacks (EILSEQ) or a lone high surrogate
        // at the end (EINVAL): replace one whole character and go on.
        const char16_t unit = *reinterpret_cast<const char16_t*>(in);
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && left >= 4 &&
            QChar::isLowSurrogate(*reinterpret_cast<const char16_t*>(in + 2)))
            skip = 4;
        in += skip;
        left -= skip;
        out += replacement;
    }
    conv.finish(out);
    return out;
}

QString decode(const QByteArray& bytes) {
    return decode(bytes, {});
}

QString decode(const QByteArray& bytes, const QByteArray& codeSet) {
    Converter conv(kUtf16, resolve(codeSet));
    QByteArray out;
    out.reserve(bytes.size() * 2);
    const char* in = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const int stop = conv.run(in, left, out);
        if (stop == 0)
            break;
        // An invalid or cut-off sequence: mark the byte and resume after it.
        ++in;
        --left;
        conv.reset();
        const char16_t mark = u'\uFFFD';
        out.append(reinterpret_cast<const char*>(&mark), 2);
    }
    conv.finish(out);
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
}

} // namespace lexora::codepage
