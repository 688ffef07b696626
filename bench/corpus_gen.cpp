// Writes the benchmark corpus database: corpus_gen OUTPUT.mdb
#include "bench/corpus.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corpus_gen OUTPUT.mdb\n");
        return 2;
    }
    try {
        lexora::bench::generateCorpus(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corpus_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
