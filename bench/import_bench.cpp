// Plain-text import into a fresh dictionary database: the whole path of
// `lexora-cli import`, from the file's bytes to the committed rows.
#include "dictionary/import/text_transfer.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// Lines shaped like a real bilingual dictionary: Arabic headwords, some with
// diacritics, and Persian translations of a few words each, some with the
// zero-width non-joiner. The same seed gives the same text on every run.
QByteArray generatedLines(int count) {
    static const char16_t arabic[] = u"ابتثجحخدذرزسشصضطظعغفقكلمنهويءأإؤئة";
    static const char16_t persian[] = u"ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی";
    static const char16_t marks[] = u"\u064E\u064F\u0650\u0651\u0652";
    std::mt19937 rng(20261215);
    auto pick = [&](const char16_t* set, size_t n) { return QChar(set[rng() % n]); };
    auto word = [&](const char16_t* set, size_t n, int minLen, int maxLen) {
        QString w;
        const int len = minLen + int(rng() % unsigned(maxLen - minLen + 1));
        for (int i = 0; i < len; ++i)
            w += pick(set, n);
        return w;
    };
    QByteArray out;
    out.reserve(qsizetype(count) * 80);
    for (int i = 0; i < count; ++i) {
        QString head = word(arabic, std::size(arabic) - 1, 3, 8);
        if (rng() % 3 == 0)
            head.insert(1, pick(marks, std::size(marks) - 1));
        QStringList words;
        const int n = 1 + int(rng() % 5);
        for (int k = 0; k < n; ++k) {
            QString w = word(persian, std::size(persian) - 1, 2, 9);
            if (rng() % 5 == 0)
                w.insert(w.size() / 2, QChar(0x200C)); // zero-width non-joiner
            words << w;
        }
        out += (head + u'\t' + words.join(u"\u060C ") + u'\n').toUtf8();
    }
    return out;
}

void importLines(benchmark::State& state, bool sync) {
    const int count = int(state.range(0));
    const QByteArray text = generatedLines(count);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lexora.mdb"));
        lexora::schema::create(path);
        state.ResumeTiming();

        const auto entries = lexora::import::parseEntries(text);
        const qint64 added = lexora::import::importEntries(path, QStringLiteral("ar2fa"), entries,
                                                           {.replace = false, .sync = sync});
        benchmark::DoNotOptimize(added);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * text.size());
}

// `lexora-cli import DICT FILE`: one transaction, one prepared statement.
void BM_ImportText(benchmark::State& state) {
    importLines(state, false);
}
BENCHMARK(BM_ImportText)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// `lexora-cli import --sync`: every entry posted and synchronised as the
// window would, the opposite dictionary growing as it goes.
void BM_ImportTextSynced(benchmark::State& state) {
    importLines(state, true);
}
BENCHMARK(BM_ImportTextSynced)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
