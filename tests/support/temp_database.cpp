#include "tests/support/temp_database.h"

#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace lexora::testing {

namespace {

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open test database");
        sqlite3_busy_timeout(db, 2000);
    }
    ~Connection() { sqlite3_close(db); }
};

void fill(sqlite3* db, const char* table, const TempDatabase::Entries& entries) {
    const QByteArray sql =
        QByteArray("INSERT INTO ") + table + " (vag, zvag, tarjome) VALUES (?1, ?2, ?3)";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (const auto& e : entries) {
        const QString key = myzip(trimControls(e.headword));
        // As UTF-8, so a text that begins with U+FEFF is stored as given.
        const QByteArray fields[] = {encodeUtf8(e.headword), encodeUtf8(key),
                                     encodeUtf8(e.translation)};
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_text(st, i + 1, fields[i].constData(), int(fields[i].size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

} // namespace

TempDatabase::TempDatabase(const Entries& ar2fa, const Entries& fa2ar, const Entries& lisan,
                           const Entries& sihah) {
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    path_ = dir_.path() + QStringLiteral("/data/Lexora.mdb");
    schema::create(path_);
    Connection c(path_);
    fill(c.db, "ar2fa", ar2fa);
    fill(c.db, "fa2ar", fa2ar);
    fill(c.db, "Lisan", lisan);
    fill(c.db, "Sihah", sihah);
}

void TempDatabase::exec(const QString& sql) const {
    Connection c(path_);
    char* msg = nullptr;
    if (sqlite3_exec(c.db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string m = msg ? msg : "error";
        sqlite3_free(msg);
        throw std::runtime_error(m);
    }
}

QString TempDatabase::queryText(const QString& sql) const {
    const QStringList rows = queryRows(sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QStringList TempDatabase::queryRows(const QString& sql) const {
    Connection c(path_);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(c.db));
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const void* p = sqlite3_column_text16(st, i);
            cols << (p ? QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(st, i) / 2)
                       : QStringLiteral("NULL"));
        }
        out << cols.join(u'|');
    }
    sqlite3_finalize(st);
    return out;
}

TempDatabase::Entries TempDatabase::generated(const QStringList& words, int count, int wordsEach,
                                              unsigned seed) {
    Entries entries;
    unsigned x = seed;
    for (int i = 0; i < count; ++i) {
        QString text;
        for (int w = 0; w < wordsEach; ++w) {
            x = x * 1103515245u + 12345u;
            text += words[qsizetype((x >> 16) % unsigned(words.size()))] +
                    QString::number((x >> 8) % unsigned(words.size() * 5)) + u' ';
        }
        entries.push_back({QStringLiteral("مدخل") + QString::number(i), text});
    }
    return entries;
}

} // namespace lexora::testing
