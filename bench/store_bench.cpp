// The store's hot paths on a database of full dictionary size.
#include "bench/corpus.h"
#include "bench/memory_report.h"
#include "dictionary/entry_list.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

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
    const QString folded = *entry_list::filterKey(text);
    qint64 rows = 0;
    for (auto _ : state) {
        entry_list::runFilter(store.ADOQuery1, kind, folded);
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

// The disk's floor for a durable commit: one page written beside the corpus
// and flushed, as the WAL is at a commit. The post below pays it once.
double fsyncFloorMs() {
    const QByteArray path = (corpus() + QStringLiteral(".fsync")).toUtf8();
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0)
        return -1;
    std::vector<double> ms;
    char page[4096] = {};
    for (int i = 0; i < 41; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (::pwrite(fd, page, sizeof page, off_t(i) * off_t(sizeof page)) < 0 || ::fsync(fd) != 0)
            break;
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    ::close(fd);
    ::unlink(path.constData());
    if (ms.empty())
        return -1;
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

void BM_FsyncFloor(benchmark::State& state) {
    double floor = 0;
    for (auto _ : state)
        floor = fsyncFloorMs();
    state.counters["fsync_ms"] = floor;
}
BENCHMARK(BM_FsyncFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// A post whose translation gives 8 new words, synchronised into the
// 60,000-entry opposite table: 8 appends with their follow-up edits and the
// final write, all one transaction with one durable commit. The disk's fsync
// floor, measured in the same run, is reported beside it.
void BM_PostWithSync(benchmark::State& state) {
    const QString path = writableCopy();
    DictionaryStore store;
    store.open(path);
    ReverseSync sync;
    sync.attach(store.ADOTable2, store.ADOTable3);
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
        store.ADOTable2.change({.vag = QStringLiteral("\u0643\u0644\u0645\u0629%1").arg(n)});
        store.ADOTable2.change({.tarjome = words.join(QStringLiteral("\u060C "))});
        store.ADOTable2.post();
    }
    state.counters["opposite_rows"] = store.ADOTable3.rowCount();
    state.counters["fsync_ms"] = fsyncFloorMs();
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
