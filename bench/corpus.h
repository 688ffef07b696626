#pragma once

#include <QString>

namespace lexora::bench {

// Sizes of a full dictionary database; the defaults are the real shapes the
// program must stay fast on.
struct CorpusSizes {
    int ar2fa = 60000;
    int fa2ar = 60000;
    int lisan = 80000;
    int sihah = 12000;
};

// Writes a new dictionary database of realistic size and shape to `path`,
// deterministically: Arabic and Persian words from Debian's hunspell-ar and
// myspell-fa word lists and, when ../shared/corpus is there, its headwords and
// text; generated letter strings where neither is installed.
void generateCorpus(const QString& path, const CorpusSizes& sizes = {});

// The corpus database the benchmarks share (build/bench/corpus.mdb, or
// $LEXORA_CORPUS), made by the corpus_gen program in a process of its own the
// first time, so a benchmark's own memory is not the generator's.
QString corpusPath();

// The UTF-8 size of every text column of the four tables in a database.
qint64 textBytes(const QString& path);

// This process's peak resident set, in bytes.
double peakResidentBytes();

} // namespace lexora::bench
