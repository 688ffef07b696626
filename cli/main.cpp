#include "cli/cli.h"
#include "dictionary/store/utf8.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    // Qt would turn bytes that are not UTF-8 - an encoded lone surrogate
    // among them - into U+FFFD without a word, and a post would save that.
    for (int i = 1; i < argc; ++i) {
        const qsizetype bad = lexora::firstInvalidUtf8(argv[i]);
        if (bad >= 0) {
            std::fprintf(stderr,
                         "lexora-cli: argument %d is not valid UTF-8 text (byte %lld is not part "
                         "of a character); nothing was done.\n",
                         i, static_cast<long long>(bad) + 1);
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const lexora::cli::Output io{
        [](const QByteArray& b) { std::fwrite(b.constData(), 1, size_t(b.size()), stdout); },
        [](const QByteArray& b) {
            std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
            std::fflush(stderr);
        },
        isatty(fileno(stderr)) != 0};
    return lexora::cli::run(args, io);
}
