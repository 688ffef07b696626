#pragma once

#include "bench/corpus.h"

#include <benchmark/benchmark.h>

namespace lexora::bench {

// Peak resident memory against the UTF-8 size of the corpus's text: the
// figure the memory budget is set in.
inline void reportMemory(benchmark::State& state) {
    const double rss = peakResidentBytes();
    const double text = double(textBytes(corpusPath()));
    state.counters["peak_rss_MB"] = rss / 1e6;
    state.counters["text_utf8_MB"] = text / 1e6;
    state.counters["ratio"] = rss / text;
}

} // namespace lexora::bench
