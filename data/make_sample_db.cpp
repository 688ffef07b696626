// Builds the sample dictionary database from the readable sources beside it.
//
//   lexora-sampledb OUTPUT.mdb SOURCE_FOLDER
//
// Each source (ar2fa.tsv, fa2ar.tsv, Lisan.tsv, Sihah.tsv) holds one entry a
// line: headword TAB translation, UTF-8, escapes as lexora-cli prints them;
// empty lines and lines starting with "#" are skipped. Keys are folded by the
// program's own fold. The bilingual entries are then posted once more with the
// synchronisation on, so the two directions agree the way saving them in the
// window would leave them.

#include "dictionary/entry_text.h"
#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace lexora;

namespace {

void load(TableDataset& table, const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: %2").arg(file, f.errorString()));
    int number = 0;
    while (!f.atEnd()) {
        ++number;
        QString text = QString::fromUtf8(f.readLine());
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        QString why;
        const auto entry = parseEntryLine(text, &why);
        if (!entry)
            throw Error(QStringLiteral("%1:%2: %3").arg(file).arg(number).arg(why));
        table.insertEntry(Row::entry(entry->headword, entry->translation));
    }
}

void repostAll(TableDataset& table) {
    // Post every entry once, in the order they were written to the file; rows
    // the synchronisation adds meanwhile are reached by the opposite pass.
    std::vector<Bookmark> marks;
    for (table.first(); table.currentPos() >= 0;) {
        marks.push_back(table.bookmark());
        if (table.isLast())
            break;
        table.next();
    }
    for (const Bookmark& b : marks) {
        table.gotoBookmark(b);
        // Written as it stands: the post is what runs its synchronisation.
        table.updateCurrent({});
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lexora-sampledb OUTPUT.mdb SOURCE_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString src = QString::fromLocal8Bit(argv[2]) + u'/';
    const QString temp = out + QStringLiteral(".tmp");
    try {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-wal"));
        QFile::remove(temp + QStringLiteral("-shm"));
        schema::create(temp);
        {
            DictionaryStore store;
            store.open(temp);
            for (const DictionaryKindInfo& k : kDictionaryKinds)
                load(store.table(k.kind), src + tableName(k.kind) + QStringLiteral(".tsv"));
            ReverseSync sync;
            sync.attach(store.ADOTable2, store.ADOTable3);
            repostAll(store.ADOTable2);
            repostAll(store.ADOTable3);
            store.ADOConnection1.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            store.ADOConnection1.exec("PRAGMA journal_mode=DELETE");
        }
        QFile::remove(out);
        if (!QFile::rename(temp, out))
            throw Error(QStringLiteral("cannot move %1 to %2").arg(temp, out));
    } catch (const Error& e) {
        std::fprintf(stderr, "lexora-sampledb: %s\n", e.message().toUtf8().constData());
        QFile::remove(temp);
        return 1;
    }
    return 0;
}
