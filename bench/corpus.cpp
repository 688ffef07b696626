/*
 * Builds a dictionary database for benchmarks and measures its text and the process's memory. Word
 * lists and headword pairs are pooled into an Arabic and a Persian list, topped up with random
 * strings if short, then deduplicated, shuffled and written through one Writer. A source that
 * can't be opened just adds nothing, so the result depends on what is installed. A single seeded
 * random engine is passed through every step, so adding, dropping or reordering a draw changes all
 * the text that follows it.
 */
#include "bench/corpus.h"

#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/resource.h>

namespace lexora::bench {

namespace {

// The range also takes in diacritics and Arabic-Indic digits, but not the ZWNJ (U+200C), so
// hunspell words containing one are dropped.
bool isArabicLetter(QChar c) {
    return c.unicode() >= 0x0621 && c.unicode() <= 0x06D3;
}

// The words of a hunspell dictionary (affix flags dropped), 3 to 12 letters.
QStringList hunspellWords(const QString& file) {
    QStringList words;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return words;
    f.readLine(); // the count
    while (!f.atEnd()) {
        QString w = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype slash = w.indexOf(u'/');
        if (slash >= 0)
            w.truncate(slash);
        if (w.size() < 3 || w.size() > 12)
            continue;
        if (std::all_of(w.begin(), w.end(), isArabicLetter))
            words << w;
    }
    return words;
}

// Climbs from the current directory: started in /a/b/c it tries /a/b/shared, /a/shared, then
// /shared, and last the fixed path. An empty result makes the caller's open() fail, which is how
// callers notice the absence.
QString sharedCorpus(const QString& name) {
    // The shared folder sits beside the repository.
    for (QString dir = QDir::currentPath(); !dir.isEmpty() && dir != u"/";
         dir = QFileInfo(dir).path()) {
        const QString candidate = dir + QStringLiteral("/../shared/corpus/") + name;
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    const QString fixed = QStringLiteral("/work/shared/corpus/") + name;
    return QFileInfo::exists(fixed) ? fixed : QString();
}

// Lines of real dictionary prose, markers removed, for the definitions.
QStringList prose() {
    QStringList lines;
    QFile f(sharedCorpus(QStringLiteral("mukhtar-sihah.JK000107.openiti.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        // A '#' followed by a space opens a line of text and is kept, its mark being stripped
        // below; other '#' lines are skipped whole.
        if (line.startsWith(u'#') && !line.startsWith(u"# "))
            continue;
        line.remove(QStringLiteral("~~"));
        line.remove(u'#');
        line = line.trimmed();
        if (line.size() > 40)
            lines << line;
    }
    return lines;
}

// Draws until `count` distinct words exist, so it ends only if the alphabet allows that many;
// 0x0628 to 0x064A gives 35 code units, or 42,875 strings of length 3 alone.
QStringList generatedWords(std::mt19937& rng, int count, char16_t first, char16_t last) {
    std::uniform_int_distribution<int> len(3, 12);
    std::uniform_int_distribution<int> letter(first, last);
    QSet<QString> seen;
    QStringList words;
    while (words.size() < count) {
        QString w;
        for (int i = len(rng); i > 0; --i)
            w += QChar(char16_t(letter(rng)));
        if (!seen.contains(w)) {
            seen.insert(w);
            words << w;
        }
    }
    return words;
}

QStringList uniqueShuffled(QStringList words, std::mt19937& rng) {
    words.removeDuplicates();
    std::shuffle(words.begin(), words.end(), rng);
    return words;
}

// Holds one transaction open for its whole life: rows are committed by the destructor, so the
// database is complete only once the Writer is gone.
class Writer {
public:
    Writer(const QString& path) {
        schema::create(path);
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open the corpus database");
        sqlite3_exec(db_, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    }
    ~Writer() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        // A checkpoint can't run inside the open write transaction, hence after COMMIT; it moves
        // the log's pages into the main file and empties the log.
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    void add(const char* table, bool bilingual, const QString& vag, const QString& tarjome) {
        const QByteArray sql =
            QByteArray("INSERT INTO ") + table +
            (bilingual ? " (vag, zvag, tarjome, flaq, cat) VALUES (?1, ?2, ?3, 1, 1)"
                       : " (vag, zvag, tarjome) VALUES (?1, ?2, ?3)");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
        // SQLITE_STATIC makes SQLite read the caller's memory without copying, so the key needs a
        // named variable that outlives sqlite3_step. Lengths are bound in bytes, two per UTF-16
        // unit.
        const QString key = myzip(trimControls(vag));
        sqlite3_bind_text16(st, 1, vag.utf16(), int(vag.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(st, 2, key.utf16(), int(key.size() * 2), SQLITE_STATIC);
        sqlite3_bind_text16(st, 3, tarjome.utf16(), int(tarjome.size() * 2), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

void generateCorpus(const QString& path, const CorpusSizes& sizes) {
    std::mt19937 rng(1404);
    QStringList arabic = hunspellWords(QStringLiteral("/usr/share/hunspell/ar.dic"));
    QStringList persian = hunspellWords(QStringLiteral("/usr/share/hunspell/fa_IR.dic"));
    // Real headwords with their diacritics and ZWNJ mixes, when the shared corpus is there.
    QFile pairs(sharedCorpus(QStringLiteral("ar_fa_pairs.tsv")));
    if (pairs.open(QIODevice::ReadOnly)) {
        pairs.readLine();
        while (!pairs.atEnd()) {
            const QStringList cols = QString::fromUtf8(pairs.readLine()).trimmed().split(u'\t');
            if (cols.size() == 2) {
                arabic << cols[0];
                for (const QString& g : cols[1].split(QStringLiteral("، ")))
                    persian << g.trimmed();
            }
        }
    }
    // Sihah is left out because its index wraps round; the other tables index the lists directly.
    // The default sizes give 80000 + 1000 = 81000.
    const int wanted = std::max({sizes.ar2fa, sizes.fa2ar, sizes.lisan}) + 1000;
    // Appends the full `wanted` count, not just the shortfall: these words are distinct among
    // themselves, so at least that many survive deduplication.
    if (arabic.size() < wanted)
        arabic << generatedWords(rng, wanted, 0x0628, 0x064A);
    if (persian.size() < wanted)
        persian << generatedWords(rng, wanted, 0x0628, 0x064A);
    arabic = uniqueShuffled(arabic, rng);
    persian = uniqueShuffled(persian, rng);
    const QStringList sentences = prose();

    auto pick = [&](const QStringList& from) {
        return from[std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(rng)];
    };
    auto translation = [&](const QStringList& from) {
        const int n = std::uniform_int_distribution<int>(2, 8)(rng);
        const QString sep = (rng() & 1) ? QStringLiteral("، ") : QStringLiteral(", ");
        QStringList words;
        for (int i = 0; i < n; ++i)
            words << pick(from);
        return words.join(sep);
    };
    // Long-tailed definition lengths with the given mean; one in a thousand
    // over 20,000 characters, as the longest classical entries are.
    auto definition = [&](double mean) {
        // A log-normal's mean is exp(mu + sigma²/2); with sigma 1, subtracting 0.5 makes it
        // `mean`. For 600 the median is about 364.
        std::lognormal_distribution<double> len(std::log(mean) - 0.5, 1.0);
        int target = int(std::min(len(rng), 60000.0));
        if (rng() % 1000 == 0)
            target = 20000 + int(rng() % 20000);
        QString text;
        while (text.size() < target) {
            if (!sentences.isEmpty())
                text += pick(sentences);
            else
                text += translation(arabic);
            text += u' ';
        }
        // The last sentence usually overshoots the target, so the text is cut to length, possibly
        // mid-word.
        text.truncate(std::max(target, 1));
        return text;
    };

    QFile::remove(path);
    Writer w(path);
    for (int i = 0; i < sizes.ar2fa; ++i)
        w.add("ar2fa", true, arabic[i], translation(persian));
    for (int i = 0; i < sizes.fa2ar; ++i)
        w.add("fa2ar", true, persian[i], translation(arabic));
    for (int i = 0; i < sizes.lisan; ++i)
        w.add("Lisan", false, arabic[i], definition(600));
    // Steps through the Arabic list by sevens, so Sihah shares headwords with Lisan but spreads
    // them out. With 81000 words, i = 11572 gives 81004 and wraps to index 4.
    for (int i = 0; i < sizes.sihah; ++i)
        w.add("Sihah", false, arabic[(i * 7) % arabic.size()], definition(300));
}

// Existence is the only test: a file already there is reused as it is, so delete it after changing
// the generator. A missing $LEXORA_CORPUS file is created at that path. The QCoreApplication must
// exist first, for applicationDirPath().
QString corpusPath() {
    QString path = qEnvironmentVariable("LEXORA_CORPUS");
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/corpus.mdb");
    if (!QFileInfo::exists(path)) {
        const int status = QProcess::execute(
            QCoreApplication::applicationDirPath() + QStringLiteral("/corpus_gen"), {path});
        if (status != 0 || !QFileInfo::exists(path))
            throw std::runtime_error("corpus_gen failed");
    }
    return path;
}

// Linux reports ru_maxrss in KiB. It is a high-water mark that never falls, so earlier work in the
// process counts too.
double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

qint64 textBytes(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qint64 total = 0;
    for (const char* t : {"ar2fa", "fa2ar", "Lisan", "Sihah"}) {
        // length() counts characters for text but bytes for a blob, hence the casts. A NULL in any
        // of the three columns makes the row's sum NULL, and sum() skips that row.
        const QByteArray sql =
            QByteArray("SELECT sum(length(CAST(vag AS BLOB)) + length(CAST(zvag AS BLOB)) + "
                       "length(CAST(tarjome AS BLOB))) FROM ") +
            t;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        // sum() over an empty table still yields a row, holding NULL, which reads as 0.
        if (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return total;
}

} // namespace lexora::bench
