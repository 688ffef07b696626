// Writes the benchmark corpus database:
//   corpus_gen OUTPUT.mdb              the full dictionary sizes
//   corpus_gen OUTPUT.mdb ENTRIES      ENTRIES in each of the four tables
#include "bench/corpus.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: corpus_gen OUTPUT.mdb [ENTRIES_PER_TABLE]\n");
        return 2;
    }
    lexora::bench::CorpusSizes sizes;
    if (argc == 3) {
        const int n = std::atoi(argv[2]);
        if (n <= 0) {
            std::fprintf(stderr, "corpus_gen: %s is not a number of entries\n", argv[2]);
            return 2;
        }
        sizes = {n, n, n, n};
    }
    try {
        lexora::bench::generateCorpus(QString::fromLocal8Bit(argv[1]), sizes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corpus_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
