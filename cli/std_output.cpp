#include "cli/std_output.h"

#include "cli/read_failure.h"
#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace lexora::cli {

namespace {

QString outputFailure(int error) {
    return QString::fromStdString(cli::outputFailure(systemErrorText(error).toStdString()));
}

void writeErr(const QByteArray& b) {
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

} // namespace

Output standardOutput() {
    return Output{[](const QByteArray& b) {
                      errno = 0;
                      if (std::fwrite(b.constData(), 1, size_t(b.size()), stdout) !=
                          size_t(b.size()))
                          // run() reports it and ends with status 2.
                          throw Error(outputFailure(errno ? errno : EIO));
                  },
                  writeErr, isatty(fileno(stderr)) != 0};
}

int finishStandardOutput(int status) {
    errno = 0;
    // fclose flushes what is still buffered; both report a failed write.
    const bool failed = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 || failed) {
        const int error = errno ? errno : EIO;
        // A failure already reported by run() is not reported twice.
        if (status != 2)
            writeErr(("lexora-cli: " + outputFailure(error) + u'\n').toUtf8());
        return 2;
    }
    return status;
}

} // namespace lexora::cli
