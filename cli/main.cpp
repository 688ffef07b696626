#include "cli/cli.h"
#include "cli/std_output.h"
#include "dictionary/import/access_reader.h"
#include "dictionary/store/utf8.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (lexora::import::isAccessReaderCall(argc, argv))
        return lexora::import::runAccessReader(argc, argv);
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
    // No QCoreApplication: nothing here needs an event loop, and making one
    // (the event dispatcher, the locale) cost about a millisecond of every
    // short look-up.
    // Decoded here rather than by Qt, which drops a U+FEFF that begins an
    // argument: a headword may begin with one.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << lexora::decodeUtf8(argv[i]);
    const int status = lexora::cli::run(args, lexora::cli::standardOutput());
    return lexora::cli::finishStandardOutput(status);
}
