// Decoding the file's UTF-8: the store's decoder beside Qt's general-purpose
// one, over every headword and every translation of the corpus. Opening a
// table decodes each headword and key once, so this is part of the open time.
#include "bench/corpus.h"
#include "dictionary/store/database.h"
#include "dictionary/store/row_store.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/table_set.h"
#include "dictionary/store/utf8.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <vector>

using namespace lexora;

namespace {

// The byte totals are summed while the texts are gathered, so reporting throughput needs no extra
// walk over the vectors.
struct Texts {
    std::vector<QByteArray> headwords;
    std::vector<QByteArray> translations;
    qint64 headwordBytes = 0;
    qint64 translationBytes = 0;
};

// Built on the first call and kept for the whole run. The benchmarks call this before their timing
// loop, so reading the corpus is not part of any figure.
const Texts& corpusTexts() {
    static const Texts texts = [] {
        Texts t;
        Database db;
        TableSet tables(db);
        schema::open(db, bench::corpusPath());
        for (const char* table : {"ar2fa", "fa2ar", "Lisan", "Sihah"}) {
            RowStore& rows = tables.table(QString::fromLatin1(table));
            for (uint32_t i : rows.byZvag().rows()) {
                const Row& r = rows.row(i);
                // Headwords are encoded back to UTF-8 because the row hands them out as text. Both
                // texts are stored as byte arrays of their own, since db and tables are gone once
                // the lambda returns.
                t.headwords.push_back(encodeUtf8(r.text(Column::Vag)));
                t.headwordBytes += t.headwords.back().size();
                t.translations.push_back(r.translationUtf8().toByteArray());
                t.translationBytes += t.translations.back().size();
            }
        }
        return t;
    }();
    return texts;
}

// Into one reused buffer, as the store decodes into its arena.
void decodeAll(benchmark::State& state, const std::vector<QByteArray>& all, qint64 bytes) {
    std::vector<QChar> buffer;
    for (auto _ : state) {
        for (const QByteArray& b : all) {
            // One QChar per input byte is always room enough: ASCII takes one byte for one unit,
            // an Arabic letter two bytes for one, and a four-byte sequence becomes two units. The
            // buffer never shrinks, so after the first pass no allocation is left in the loop.
            if (buffer.size() < size_t(b.size()))
                buffer.resize(size_t(b.size()));
            const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
            benchmark::DoNotOptimize(decodeUtf8(p, p + b.size(), buffer.data()));
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Each call builds a new QString, so this figure includes an allocation per non-empty text, which
// decodeAll avoids with its reused buffer.
void decodeAllWithQt(benchmark::State& state, const std::vector<QByteArray>& all, qint64 bytes) {
    for (auto _ : state)
        for (const QByteArray& b : all)
            benchmark::DoNotOptimize(QString::fromUtf8(b));
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_DecodeHeadwords(benchmark::State& state) {
    const Texts& t = corpusTexts();
    decodeAll(state, t.headwords, t.headwordBytes);
}
BENCHMARK(BM_DecodeHeadwords)->Unit(benchmark::kMillisecond);

void BM_DecodeHeadwords_QtFromUtf8(benchmark::State& state) {
    const Texts& t = corpusTexts();
    decodeAllWithQt(state, t.headwords, t.headwordBytes);
}
BENCHMARK(BM_DecodeHeadwords_QtFromUtf8)->Unit(benchmark::kMillisecond);

void BM_DecodeTranslations(benchmark::State& state) {
    const Texts& t = corpusTexts();
    decodeAll(state, t.translations, t.translationBytes);
}
BENCHMARK(BM_DecodeTranslations)->Unit(benchmark::kMillisecond);

void BM_DecodeTranslations_QtFromUtf8(benchmark::State& state) {
    const Texts& t = corpusTexts();
    decodeAllWithQt(state, t.translations, t.translationBytes);
}
BENCHMARK(BM_DecodeTranslations_QtFromUtf8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
