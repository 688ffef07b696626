#include "cli/cli.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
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
