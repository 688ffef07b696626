// The store's hot paths on a database of full dictionary size.
#include "bench/corpus.h"
#include "bench/memory_report.h"
#include "dictionary/entry_list.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace lexora;

namespace {

QString& corpus() {
    static QString path = bench::corpusPath();
    return path;
}

// A private copy for benchmarks that write.
QString writableCopy() {
    const QString copy = corpus() + QStringLiteral(".write.mdb");
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    QFile::copy(corpus(), copy);
    return copy;
}

DictionaryStore& openStore() {
    static DictionaryStore* store = [] {
        auto* s = new DictionaryStore;
        s->open(corpus());
        return s;
    }();
    return *store;
}

void BM_OpenAllTables(benchmark::State& state) {
    for (auto _ : state) {
        DictionaryStore store;
        store.open(corpus());
        benchmark::DoNotOptimize(store.ADOTable5.rowCount());
    }
}
BENCHMARK(BM_OpenAllTables)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A filter keystroke's share in the core: run the query for the folded text.
// Texts are taken from the corpus itself: a common one from the middle of a
// frequent key and a rare one from one key only.
void BM_Filter(benchmark::State& state, DictionaryKind kind, int letters, bool common) {
    DictionaryStore& store = openStore();
    TableDataset& table = store.table(kind);
    // Common: the start of the first key; rare: the tail of a key deep in the list.
    const int pos = common ? table.rowCount() / 2 : table.rowCount() / 3 + 17;
    QString key = table.rowAt(pos).text(Column::Zvag);
    while (key.size() < letters)
        key += key;
    const QString text = common ? key.left(letters) : key.right(letters);
    const QString pattern = *entry_list::filterPattern(text);
    qint64 rows = 0;
    for (auto _ : state) {
        entry_list::runFilter(store.ADOQuery1, kind, pattern);
        rows = store.ADOQuery1.rowCount();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_Filter, ar2fa_2_common, DictionaryKind::ar2fa, 2, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, ar2fa_3_common, DictionaryKind::ar2fa, 3, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, ar2fa_5_rare, DictionaryKind::ar2fa, 5, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, Lisan_2_common, DictionaryKind::Lisan, 2, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, Lisan_3_common, DictionaryKind::Lisan, 3, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, Lisan_5_rare, DictionaryKind::Lisan, 5, false)
    ->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
    DictionaryStore& store = openStore();
    TableDataset& table = store.ADOTable2;
    const QString key = table.rowAt(table.rowCount() * 2 / 3).text(Column::Zvag).left(3);
    for (auto _ : state) {
        table.first();
        benchmark::DoNotOptimize(entry_list::search(table, key));
    }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond);

// A post whose translation gives 8 new words, synchronised into the
// 60,000-entry opposite table: 8 appends with their follow-up edits and the
// final write, each a durable commit.
void BM_PostWithSync(benchmark::State& state) {
    const QString path = writableCopy();
    DictionaryStore store;
    store.open(path);
    ReverseSync sync;
    store.ADOTable2.onAfterPost = [&](Dataset&) { sync.run(store.ADOTable2, store.ADOTable3); };
    store.ADOTable3.onAfterPost = [&](Dataset&) { sync.run(store.ADOTable3, store.ADOTable2); };
    int n = 0;
    for (auto _ : state) {
        ++n;
        QStringList words;
        for (int w = 0; w < 8; ++w)
            words << QStringLiteral("\u0648\u0627\u0698\u0647%1x%2")
                         .arg(n)
                         .arg(w)
                         .replace(u'x', QChar(0x06A9));
        store.ADOTable2.append();
        store.ADOTable2.setText(u"vag", QStringLiteral("\u0643\u0644\u0645\u0629%1").arg(n));
        store.ADOTable2.setText(u"tarjome", words.join(QStringLiteral("\u060C ")));
        store.ADOTable2.post();
    }
    state.counters["opposite_rows"] = store.ADOTable3.rowCount();
}
BENCHMARK(BM_PostWithSync)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Peak resident memory of this process after the four tables are open,
// against the UTF-8 size of their text. Run it alone for a clean figure:
//   bench/store_bench --benchmark_filter=BM_MemoryAfterOpen
void BM_MemoryAfterOpen(benchmark::State& state) {
    DictionaryStore store;
    for (auto _ : state)
        store.open(corpus());
    lexora::bench::reportMemory(state);
}
BENCHMARK(BM_MemoryAfterOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
