// The window's hot paths, end to end, on a database of full dictionary size,
// under Qt's offscreen platform: start to the first painted row, a filter or
// search keystroke through to the repainted list and status bar, one scroll
// frame, the longest pause of input while the other dictionaries open, and
// the memory after start.
#include "app/main_form.h"
#include "bench/corpus.h"
#include "bench/memory_report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using lexora::app::TMainForm;

namespace {

// A program folder whose data/Lexora.mdb is the corpus (linked, not copied).
const QString& programFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QFile::link(lexora::bench::corpusPath(), dir.path() + QStringLiteral("/data/Lexora.mdb"));
        return dir.path() + u'/';
    }();
    return folder;
}

std::unique_ptr<TMainForm> startWindow() {
    auto w = std::make_unique<TMainForm>(programFolder(), QCoreApplication::applicationFilePath());
    w->show();
    // On a real X server shortcuts reach only the active window.
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());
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

void BM_StartToFirstPaintedRow(benchmark::State& state) {
    for (auto _ : state) {
        auto w = startWindow();
        paint(*w);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaintedRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The longest the event loop goes without turning, from the first paint
// until the three dictionaries left closed at start are open: how long a key
// pressed in that time waits at most. Reported as the iteration's time.
// Started as the program starts: the first rows are painted and the whole
// first dictionary then takes their place between events, as the three
// others open.
void BM_LongestPauseWhileTheOthersOpen(benchmark::State& state) {
    const QString database = programFolder() + QStringLiteral("data/Lexora.mdb");
    for (auto _ : state) {
        auto w = std::make_unique<TMainForm>(
            programFolder(), QCoreApplication::applicationFilePath(),
            lexora::UserFiles{programFolder(), database, true, QString()}, nullptr,
            TMainForm::kFirstPageRows);
        bool painted = false, allOpen = false;
        w->onFirstPaint = [&] { painted = true; };
        w->onAllOpen = [&] { allOpen = true; };
        w->show();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        while (!allOpen) {
            QCoreApplication::processEvents();
            const qint64 now = clock.nsecsElapsed();
            if (painted)
                longest = std::max(longest, now - last);
            last = now;
        }
        state.SetIterationTime(double(longest) / 1e9);
        w.reset();
    }
}
BENCHMARK(BM_LongestPauseWhileTheOthersOpen)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// Texts by dictionary: common and rare, 2, 3 and 5 letters, as typed.
void BM_FilterKeystroke(benchmark::State& state, const char* dictionaryShortcut, const char* text) {
    auto w = startWindow();
    const QString typed = QString::fromUtf8(text);
    // Choose the dictionary as the user does.
    QTest::keyClick(w.get(), Qt::Key(dictionaryShortcut[0]), Qt::ControlModifier);
    if (dictionaryShortcut[0] == 'L' && w->MojamType != lexora::DictionaryKind::Lisan) {
        state.SkipWithError("the dictionary shortcut did not reach the window");
        return;
    }
    QLineEdit* box = w->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    box->setFocus();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(typed.left(typed.size() - 1));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        type(box, typed.back());
        paint(*w);
    }
    if (QTableView* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1")))
        rows = grid->model() ? grid->model()->rowCount() : 0;
    state.counters["rows"] = double(rows);
}

void BM_SearchKeystroke(benchmark::State& state) {
    auto w = startWindow();
    QLineEdit* box = w->findChild<QLineEdit*>(QStringLiteral("Edit3"));
    box->setFocus();
    const QString typed = QStringLiteral("\u0645\u0633\u062A");
    for (auto _ : state) {
        state.PauseTiming();
        box->setText(typed.left(2));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        type(box, typed.back());
        paint(*w);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// Ctrl+K on a word as met in text, through to the repainted list: by its
// dictionary form in ar2fa, by its root in Lisan, and a word nothing matches,
// which reads every key and walks them for the nearest spellings. Hunspell's
// dictionary is loaded before the timing (the window loads it once).
void BM_LookUpWord(benchmark::State& state, const char* dictionaryShortcut, const char* text) {
    auto w = startWindow();
    QTest::keyClick(w.get(), Qt::Key(dictionaryShortcut[0]), Qt::ControlModifier);
    if (dictionaryShortcut[0] == 'L' && w->MojamType != lexora::DictionaryKind::Lisan) {
        state.SkipWithError("the dictionary shortcut did not reach the window");
        return;
    }
    const QString word = QString::fromUtf8(text);
    w->lookUpWord(QStringLiteral("\u0632\u0632\u0632\u0632\u0632")); // loads Hunspell
    for (auto _ : state) {
        w->lookUpWord(word);
        paint(*w);
    }
    state.counters["found"] = double(w->lookupHits().size());
}
BENCHMARK_CAPTURE(BM_LookUpWord, ar2fa_form, "A", "\u0628\u0627\u0644\u0643\u062A\u0627\u0628")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LookUpWord, Lisan_root, "L",
                  "\u0645\u0633\u062A\u0634\u0641\u064A\u0627\u062A")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LookUpWord, Lisan_nothing, "L", "\u0638\u0638\u0638\u0638\u0638\u0638")
    ->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state) {
    auto w = startWindow();
    QTableView* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QScrollBar* bar = grid->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(
            bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
        grid->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

// Run alone for a clean figure: bench/window_bench --benchmark_filter=Memory
void BM_MemoryAfterStart(benchmark::State& state) {
    std::unique_ptr<TMainForm> w;
    for (auto _ : state) {
        w = startWindow();
        paint(*w);
    }
    lexora::bench::reportMemory(state);
}
BENCHMARK(BM_MemoryAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // ar2fa (Ctrl+A) and Lisan (Ctrl+L); common and rare texts of 2, 3 and 5 letters.
    struct Case {
        const char* name;
        const char* shortcut;
        const char* text;
    };
    static const Case cases[] = {
        {"ar2fa/2/common", "A", "\u0627\u0644"},
        {"ar2fa/3/common", "A", "\u0645\u0633\u062A"},
        {"ar2fa/5/rare", "A", "\u0645\u0633\u062A\u0634\u0641"},
        {"Lisan/2/common", "L", "\u0627\u0644"},
        {"Lisan/3/common", "L", "\u0645\u0633\u062A"},
        {"Lisan/5/rare", "L", "\u0645\u0633\u062A\u0634\u0641"},
    };
    for (const Case& c : cases)
        benchmark::RegisterBenchmark((std::string("BM_FilterKeystroke/") + c.name).c_str(),
                                     BM_FilterKeystroke, c.shortcut, c.text)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
