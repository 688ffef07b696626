// Loose matching and full-text search on a database of full dictionary size:
// a loose filter or search keystroke in the window (offscreen) through to the
// repainted list, the full-text query alone and through the window, building
// the full-text index, and what it costs on disk.
//
// The full-text benchmarks work on a copy of the corpus, so the change log
// the index puts into its file never reaches the other benchmarks.
#include "app/main_form.h"
#include "bench/corpus.h"
#include "bench/memory_report.h"
#include "dictionary/store/database.h"
#include "dictionary/store/fulltext_index.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/sqlite_fulltext.h"
#include "platform/data_controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

using lexora::Database;
using lexora::FullTextIndex;
using lexora::app::TMainForm;

namespace {

// A program folder whose data/Lexora.mdb is the corpus: linked for the loose
// benchmarks, copied (once) for the full-text ones.
QString programFolder(bool copy) {
    static QTemporaryDir linked, copied;
    QTemporaryDir& dir = copy ? copied : linked;
    const QString database = dir.path() + QStringLiteral("/data/Lexora.mdb");
    if (!QFileInfo::exists(database)) {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        if (copy)
            QFile::copy(lexora::bench::corpusPath(), database);
        else
            QFile::link(lexora::bench::corpusPath(), database);
    }
    return dir.path() + u'/';
}

std::unique_ptr<TMainForm> startWindow(bool copy = false) {
    auto w =
        std::make_unique<TMainForm>(programFolder(copy), QCoreApplication::applicationFilePath());
    w->show();
    QCoreApplication::processEvents();
    return w;
}

void paint(QWidget& w) {
    for (QTableView* grid : w.findChildren<QTableView*>(QStringLiteral("DBGrid1")))
        grid->viewport()->repaint();
    if (QStatusBar* bar = w.findChild<QStatusBar*>())
        bar->repaint();
}

void type(QWidget* box, QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &release);
}

void looseOn(TMainForm& w) {
    if (!w.Loose)
        w.LooseMatching->trigger();
}

// A loose filter keystroke in ar2fa (60,000 entries): the last letter of the
// text typed, through to the repainted list and status bar.
void BM_LooseFilterKeystroke(benchmark::State& state, const char* text) {
    auto w = startWindow();
    looseOn(*w);
    const QString typed = QString::fromUtf8(text);
    QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
    QLineEdit* box = w->Edit2;
    box->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(typed.left(typed.size() - 1));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        type(box, typed.back());
        paint(*w);
    }
    state.counters["rows"] = w->DBGrid1->model() ? w->DBGrid1->model()->rowCount() : 0;
}

void BM_LooseSearchKeystroke(benchmark::State& state) {
    auto w = startWindow();
    looseOn(*w);
    QLineEdit* box = w->Edit3;
    box->setFocus();
    // A text no key begins with: the whole list is looked through.
    const QString typed = QStringLiteral("\u0638\u0638\u0638");
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(typed.left(2));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        type(box, typed.back());
        paint(*w);
    }
}
BENCHMARK(BM_LooseSearchKeystroke)->Unit(benchmark::kMillisecond);

// Run alone for a clean figure: bench/search_bench --benchmark_filter=Memory
// The window after start with loose matching on and a loose filter run in
// each dictionary, so every table's second keys are made.
void BM_MemoryWithLooseKeys(benchmark::State& state) {
    std::unique_ptr<TMainForm> w;
    for (auto _ : state) {
        w = startWindow();
        looseOn(*w);
        for (Qt::Key k : {Qt::Key_A, Qt::Key_F, Qt::Key_L, Qt::Key_H}) {
            QTest::keyClick(w.get(), k, Qt::ControlModifier);
            w->Edit2->setText(QStringLiteral("\u0645\u0633"));
        }
        paint(*w);
    }
    lexora::bench::reportMemory(state);
}
BENCHMARK(BM_MemoryWithLooseKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

// Building every dictionary's plain index from nothing; the file's size and
// the text it covers as counters.
void BM_FullTextBuild(benchmark::State& state) {
    const QString database = programFolder(true) + QStringLiteral("data/Lexora.mdb");
    qint64 size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(lexora::SqliteFullTextIndex::indexPathFor(database));
        Database db;
        lexora::schema::open(db, database);
        const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(db);
        state.ResumeTiming();
        for (const char* t : {"ar2fa", "fa2ar", "Lisan", "Sihah"})
            index->build(QString::fromLatin1(t), state.range(0) != 0);
        size = index->fileSize();
    }
    state.counters["index_MB"] = double(size) / 1e6;
    state.counters["text_utf8_MB"] = double(lexora::bench::textBytes(database)) / 1e6;
}
BENCHMARK(BM_FullTextBuild)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// One query on Lisan (80,000 definitions): the ids from the index.
void BM_FullTextQuery(benchmark::State& state, bool loose, const char* text) {
    const QString database = programFolder(true) + QStringLiteral("data/Lexora.mdb");
    Database db;
    lexora::schema::open(db, database);
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(db);
    if (index->needsBuild(QStringLiteral("Lisan"), loose))
        index->build(QStringLiteral("Lisan"), loose);
    size_t found = 0;
    for (auto _ : state)
        found = index->searchIds(QStringLiteral("Lisan"), QString::fromUtf8(text), loose).size();
    state.counters["found"] = double(found);
}

// The same through the window: Ctrl+Shift+F's search to the painted list,
// the count and the marked memo.
void BM_FullTextInWindow(benchmark::State& state, const char* text) {
    auto w = startWindow(true);
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    const QString typed = QString::fromUtf8(text);
    w->showFullTextResults(typed); // builds the index when it has to
    for (auto _ : state) {
        w->showFullTextResults(typed);
        paint(*w);
    }
    state.counters["found"] = w->DBGrid1->model() ? w->DBGrid1->model()->rowCount() : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    struct Case {
        const char* name;
        const char* text;
    };
    // Common and rare texts of 2, 3 and 5 letters, as in the plain filter's benchmark.
    static const Case filters[] = {
        {"2/common", "\u0627\u0644"},
        {"3/common", "\u0645\u0633\u062A"},
        {"5/rare", "\u0645\u0633\u062A\u0634\u0641"},
    };
    for (const Case& c : filters)
        benchmark::RegisterBenchmark(
            (std::string("BM_LooseFilterKeystroke/ar2fa/") + c.name).c_str(),
            BM_LooseFilterKeystroke, c.text)
            ->Unit(benchmark::kMillisecond);
    // A common word, a common three-letter run, a rarer word.
    static const Case queries[] = {
        {"common_word", "\u0627\u0644\u0645\u0627\u0621"},
        {"3_letters", "\u0627\u0644\u0645"},
        {"rarer_word", "\u0645\u064A\u0632\u0627\u0646"},
    };
    for (bool loose : {false, true})
        for (const Case& c : queries)
            benchmark::RegisterBenchmark(
                (std::string("BM_FullTextQuery/Lisan/") + (loose ? "loose/" : "plain/") + c.name)
                    .c_str(),
                BM_FullTextQuery, loose, c.text)
                ->Unit(benchmark::kMillisecond);
    for (const Case& c : queries)
        benchmark::RegisterBenchmark((std::string("BM_FullTextInWindow/Lisan/") + c.name).c_str(),
                                     BM_FullTextInWindow, c.text)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
