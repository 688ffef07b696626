// A save - a post and the synchronisation it starts - is one transaction,
// survives being killed at any moment, and sees what other programs wrote.

#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/full_disk.h"
#include "tests/support/save_entry.h"
#include "tests/support/temp_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lexora;
using lexora::testing::saveEntry;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

// Both bilingual tables as the file holds them, every column, in id order.
QStringList contents(const TempDatabase& db) {
    QStringList out;
    for (const char* table : {"ar2fa", "fa2ar"})
        out << db.queryRows(QStringLiteral("SELECT id || ':' || quote(vag), quote(zvag) || ':' || "
                                           "quote(tarjome) || ':' || quote(flaq) || ':' || "
                                           "quote(cat) FROM %1 ORDER BY id")
                                .arg(QLatin1String(table)));
    return out;
}

// One column of a query on a database file, read through a connection of
// its own.
QStringList columnIn(const QString& path, const char* sql) {
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

QString longTranslation(int words) {
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << u"واژه"_s + QString::number(i);
    return list.join(u"، "_s);
}

TEST(Save, IsOneTransactionHeldAcrossThePumps) {
    TempDatabase db({}, {{u"نامه"_s, u"رسالة"_s}});
    DictionaryStore store;
    store.open(db.path());
    ReverseSync sync;
    sync.attach(store.ADOTable2, store.ADOTable3);
    QStringList seenDuringPauses;
    sync.setPump([&] { seenDuringPauses << db.queryText(u"SELECT count(*) FROM fa2ar"_s); });
    saveEntry(store.ADOTable2, u"كتاب"_s, u"کتاب، دفتر، نامه"_s);
    // Another connection sees nothing of the save until it is committed whole.
    EXPECT_EQ(seenDuringPauses, QStringList(seenDuringPauses.size(), u"1"_s));
    EXPECT_GE(seenDuringPauses.size(), 3);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"3"_s);
    EXPECT_EQ(db.queryText(u"SELECT flaq||cat FROM ar2fa"_s), u"11"_s);
    EXPECT_FALSE(store.ADOConnection1.writing());
}

// Another program's rows are taken over when a save begins: found by the
// synchronisation, shown by the whole list, the current row kept.
TEST(Save, SeesWhatAnotherProgramWroteBeforeWriting) {
    TempDatabase db({{u"قلم"_s, u"خودکار"_s}}, {{u"خانه"_s, u"بيت"_s}, {u"نامه"_s, u"رسالة"_s}});
    DictionaryStore store;
    store.open(db.path());
    ReverseSync sync;
    sync.attach(store.ADOTable2, store.ADOTable3);
    TableDataset& fa = store.ADOTable3;
    ASSERT_TRUE(fa.locate(u"vag", u"نامه"));

    db.exec(u"INSERT INTO fa2ar (vag, zvag, tarjome) VALUES ('دفتر', 'دفتر', 'كراسة');"
            "UPDATE fa2ar SET tarjome='منزل' WHERE vag='خانه';"
            "DELETE FROM ar2fa WHERE vag='قلم'"_s);
    saveEntry(store.ADOTable2, u"سجل"_s, u"دفتر، خانه"_s);

    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar WHERE vag='دفتر'"_s), u"1"_s);
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag='دفتر'"_s), u"كراسة , سجل"_s);
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag='خانه'"_s), u"منزل , سجل"_s);
    EXPECT_EQ(fa.rowCount(), 3);
    EXPECT_EQ(store.ADOTable2.rowCount(), 1);
    EXPECT_EQ(store.ADOTable2.text(u"vag"), u"سجل"_s);
}

class KillAndTwoWriters : public ::testing::Test {
protected:
    static QString writer() { return QStringLiteral(LEXORA_TEST_WRITER); }
};

// Killed at random moments of a save with a 150-word synchronisation, the
// file is whole and holds either everything before the save or everything
// after it.
TEST_F(KillAndTwoWriters, AKilledSaveLeavesTheStateBeforeOrAfterIt) {
    const TempDatabase::Entries ar2fa = {{u"قلم"_s, u"خودکار"_s}};
    const TempDatabase::Entries fa2ar = {{u"واژه3"_s, u"كلمة"_s}, {u"نامه"_s, u"رسالة"_s}};
    const QString translation = longTranslation(150);
    const QString pause = u"200"_s;
    auto run = [&](const TempDatabase& db, qint64 killAfterUs) {
        QProcess p;
        p.start(writer(), {db.path(), u"long"_s, u"كلمة"_s, translation, pause});
        EXPECT_TRUE(p.waitForReadyRead(10000));
        QElapsedTimer t;
        t.start();
        if (killAfterUs >= 0) {
            QThread::usleep(quint64(killAfterUs));
            p.kill();
        }
        p.waitForFinished(10000);
        return t.nsecsElapsed() / 1000;
    };

    TempDatabase reference(ar2fa, fa2ar);
    const QStringList before = contents(reference);
    const qint64 fullUs = run(reference, -1);
    const QStringList after = contents(reference);
    ASSERT_NE(before, after);

    int old = 0, saved = 0;
    for (int i = 0; i < 24; ++i) {
        TempDatabase db(ar2fa, fa2ar);
        const qint64 at = QRandomGenerator::global()->bounded(fullUs + fullUs / 5);
        run(db, at);
        SCOPED_TRACE(at);
        if (!TempDatabase::onServer()) {
            EXPECT_EQ(db.queryText(u"PRAGMA integrity_check"_s), u"ok"_s);
        }
        const QStringList now = contents(db);
        EXPECT_TRUE(now == before || now == after);
        old += now == before;
        saved += now == after;
    }
    std::printf("[          ] a save of %lld us killed 24 times: %d left it unsaved, %d saved\n",
                fullUs, old, saved);
}

// Two programs saving at once entries that share a translation word: the
// word becomes one headword, and every save succeeds.
TEST_F(KillAndTwoWriters, TwoProgramsSavingAtOnceCreateNoHeadwordTwice) {
    TempDatabase db({}, {{u"نامه"_s, u"رسالة"_s}});
    const int posts = 25;
    QProcess a, b;
    a.start(writer(), {db.path(), u"many"_s, u"الف"_s, QString::number(posts), u"مشترک"_s});
    b.start(writer(), {db.path(), u"many"_s, u"باء"_s, QString::number(posts), u"مشترک"_s});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    // No save was refused, so no message had anything to say.
    EXPECT_EQ(a.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(b.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar WHERE vag='مشترک'"_s), u"1"_s);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa"_s), QString::number(2 * posts));
    // The shared entry names every posted headword once.
    const QString shared = db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag='مشترک'"_s);
    EXPECT_EQ(shared.split(u" , "_s).size(), 2 * posts);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa WHERE flaq=1 AND cat=1"_s),
              QString::number(2 * posts));
}

// The disk fills while a save runs, so its commit fails and nothing of it is
// kept - nor the delete the user made in one of its pauses, which joined it.
// The message says both, and the file and the lists are as before the save.
TEST(SaveFailure, ACommitThatFailsUndoesADeleteMadeInAPauseAndSaysSo) {
    LEXORA_SKIP_ON_SERVER("a full disk under the file is a file's matter");
    LEXORA_FULL_DISK(disk, 1024);
    TempDatabase source({{u"قلم"_s, u"خودکار"_s}}, {{u"نامه"_s, u"رسالة"_s}});
    const QString path = disk.path(u"Lexora.mdb"_s);
    ASSERT_TRUE(QFile::copy(source.path(), path));
    DictionaryStore store;
    store.open(path);
    ReverseSync sync;
    sync.attach(store.ADOTable2, store.ADOTable3);
    bool deleted = false;
    sync.setPump([&] {
        if (!deleted) {
            deleted = true;
            ASSERT_TRUE(store.ADOTable2.locate(u"vag", u"قلم"));
            store.ADOTable2.deleteCurrent(); // reported as done: no error
        }
        disk.fill();
    });
    QString message;
    try {
        saveEntry(store.ADOTable2, u"كتاب"_s, u"کتاب، دفتر"_s);
    } catch (const Error& e) {
        message = e.message();
    }
    disk.unfill();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(message.startsWith(u"The save could not be written to the file ("_s))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"; nothing of it was saved. ar2fa: the entry “قلم”, deleted "
                                 "while that save ran, was not deleted either; it is back in "
                                 "the list."_s))
        << message.toStdString();
    EXPECT_EQ(columnIn(path, "SELECT vag FROM ar2fa"), QStringList{u"قلم"_s});
    EXPECT_EQ(columnIn(path, "SELECT vag FROM fa2ar"), QStringList{u"نامه"_s});
    ASSERT_EQ(store.ADOTable2.rowCount(), 1);
    EXPECT_EQ(store.ADOTable2.rowAt(0).text(Column::Vag), u"قلم"_s);
    EXPECT_EQ(store.ADOTable3.rowCount(), 1);

    // The entry typed is being inserted still, to be saved once there is room.
    TableDataset& t = store.ADOTable2;
    ASSERT_EQ(t.state(), Dataset::State::Insert);
    EXPECT_EQ(t.text(u"vag"), u"كتاب"_s);
    EXPECT_EQ(t.text(u"tarjome"), u"کتاب، دفتر"_s);
    sync.setPump([] {});
    t.post();
    EXPECT_EQ(columnIn(path, "SELECT vag FROM ar2fa ORDER BY vag"),
              (QStringList{u"قلم"_s, u"كتاب"_s}));
    EXPECT_EQ(columnIn(path, "SELECT vag FROM fa2ar ORDER BY vag"),
              (QStringList{u"دفتر"_s, u"نامه"_s, u"کتاب"_s}));
}

} // namespace
