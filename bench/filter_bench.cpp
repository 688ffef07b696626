// The filter's scan of the keys against what the machine can stream: key
// bytes searched per second beside memcpy and memchr over a buffer far
// larger than the caches, and a whole filter run (scan, order, result) with
// and without narrowing. Runs on $LEXORA_CORPUS, e.g. one made with
// `corpus_gen FILE 400000` for 400,000 entries per table.
#include "bench/corpus.h"
#include "dictionary/entry_list.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/packed_keys.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

using namespace lexora;

namespace {

DictionaryStore& openStore() {
    static DictionaryStore* store = [] {
        auto* s = new DictionaryStore;
        s->open(bench::corpusPath());
        return s;
    }();
    return *store;
}

RowStore& rows(DictionaryKind kind) {
    return openStore().tables().table(tableName(kind));
}

// The texts the window benchmark types: common, and rare.
const char16_t* const kAl = u"\u0627\u0644";
const char16_t* const kMst = u"\u0645\u0633\u062A";
const char16_t* const kMstshf = u"\u0645\u0633\u062A\u0634\u0641";

void BM_KeyScan(benchmark::State& state, DictionaryKind kind, const char16_t* pattern) {
    const PackedKeys& keys = rows(kind).packedKeys();
    const LikePattern like(containingPattern(QString::fromUtf16(pattern)));
    std::vector<uint32_t> hits;
    for (auto _ : state) {
        keys.scan(like, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(keys.scannedUnits() * 2));
    state.counters["keys"] = double(rows(kind).byZvag().size());
    state.counters["hits"] = double(hits.size());
}

// The baseline for the packed keys: the matcher over one key at a time.
void BM_KeyByKey(benchmark::State& state, DictionaryKind kind, const char16_t* pattern) {
    RowStore& store = rows(kind);
    const LikePattern like(containingPattern(QString::fromUtf16(pattern)));
    size_t bytes = 0;
    for (uint32_t r = 0; r < store.slotCount(); ++r)
        bytes += size_t(store.row(r).key(Column::Zvag).size()) * 2;
    for (auto _ : state) {
        uint32_t n = 0;
        for (uint32_t r = 0; r < store.slotCount(); ++r) {
            const Row& row = store.row(r);
            n += row.live() && !row.isNull(Column::Zvag) &&
                 like.matches(QStringView(row.key(Column::Zvag)));
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// A whole filter run as the window makes it, scanning every time: the
// pattern alternates with one that neither narrows.
void BM_FilterScan(benchmark::State& state, DictionaryKind kind, const char16_t* pattern) {
    QueryDataset& q = openStore().ADOQuery1;
    const QString first = QString::fromUtf16(pattern);
    const QString other = QStringLiteral("\u0632\u0632\u0632\u0632");
    for (auto _ : state) {
        state.PauseTiming();
        entry_list::runFilter(q, kind, other);
        state.ResumeTiming();
        entry_list::runFilter(q, kind, first);
    }
    state.counters["rows"] = double(q.rowCount());
}

// The same keystroke when it extends the text before: "مست" after "مس".
void BM_FilterNarrowing(benchmark::State& state, DictionaryKind kind) {
    QueryDataset& q = openStore().ADOQuery1;
    for (auto _ : state) {
        state.PauseTiming();
        entry_list::runFilter(q, kind, QStringLiteral("\u0645\u0633"));
        state.ResumeTiming();
        entry_list::runFilter(q, kind, QString::fromUtf16(kMst));
    }
    state.counters["rows"] = double(q.rowCount());
}

std::vector<char>& bigBuffer() {
    static std::vector<char> buffer(size_t(256) << 20, 'a');
    return buffer;
}

void BM_MemcpyBandwidth(benchmark::State& state) {
    std::vector<char>& from = bigBuffer();
    static std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

void BM_MemchrBandwidth(benchmark::State& state) {
    std::vector<char>& buffer = bigBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(buffer.data(), 'z', buffer.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

} // namespace

BENCHMARK_CAPTURE(BM_KeyScan, ar2fa_al, DictionaryKind::ar2fa, kAl);
BENCHMARK_CAPTURE(BM_KeyScan, ar2fa_mst, DictionaryKind::ar2fa, kMst);
BENCHMARK_CAPTURE(BM_KeyScan, ar2fa_mstshf, DictionaryKind::ar2fa, kMstshf);
BENCHMARK_CAPTURE(BM_KeyScan, Lisan_mst, DictionaryKind::Lisan, kMst);
BENCHMARK_CAPTURE(BM_KeyByKey, ar2fa_mst, DictionaryKind::ar2fa, kMst);
BENCHMARK_CAPTURE(BM_FilterScan, ar2fa_al, DictionaryKind::ar2fa, kAl)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterScan, ar2fa_mst, DictionaryKind::ar2fa, kMst)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterScan, Lisan_mstshf, DictionaryKind::Lisan, kMstshf)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterNarrowing, ar2fa, DictionaryKind::ar2fa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBandwidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrBandwidth)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
