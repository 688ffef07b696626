#include "cli/copy_command.h"

#include "cli/progress_bar.h"
#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/plain/server_address.h"
#include "dictionary/store/schema.h"
#include "dictionary/translate.h"

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace lexora::cli {

namespace {

bool onServer(const QString& where) {
    return plain::isServerAddress(where.toStdString());
}

// The database as messages name it, before or after it is open: never a
// connection string, which may hold a password.
QString shownName(const QString& where) {
#ifdef LEXORA_POSTGRES
    if (onServer(where))
        return pg::describe(where);
#endif
    return QDir::toNativeSeparators(where);
}

QString tableList() {
    QStringList names;
    for (const DictionaryKindInfo& info : kDictionaryKinds)
        names << tableName(info.kind);
    return names.join(QStringLiteral(", "));
}

// Where a copy goes: a new file, made here, or a database on a server that
// is empty (its tables made here) or holds Lexora's tables, empty. What was
// made is taken away again unless the copy keeps it, so a failed copy leaves
// the destination as it found it.
class Destination {
public:
    explicit Destination(const QString& where) : where_(where), server_(onServer(where)) {
        if (server_)
            prepareServer();
        else
            prepareFile();
    }
    ~Destination() {
        if (!kept_)
            undo();
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // Where the copy writes: a new file under a temporary name beside the
    // one asked for, so that a copy killed half-way leaves no dictionary
    // file; a server's database as it is.
    const QString& writeTo() const { return server_ ? where_ : temp_; }

    // The copy is whole: a new file takes its name.
    void keep() {
        if (madeFile_) {
            struct stat st {};
            const unsigned mode =
                ::stat(QFile::encodeName(temp_).constData(), &st) == 0 ? st.st_mode & 07777 : 0644;
            moveIntoPlace(temp_, where_, mode);
        }
        kept_ = true;
    }

    // Takes away what was made; the words for what could not be, empty when
    // everything went.
    QString undo() noexcept {
        kept_ = true;
        try {
            if (madeFile_)
                return removeFile();
            if (madeTables_)
                return dropTables();
        } catch (const Error& e) {
            return e.message();
        } catch (...) {
            return lexora::tr("an unknown error");
        }
        return {};
    }

private:
    void prepareFile() {
        if (QFileInfo::exists(where_) || QFileInfo(where_).isSymLink())
            throw Error(lexora::tr("%1 already exists: copy writes into a new file, or into an "
                                   "empty database on a server. Nothing was copied.")
                            .arg(QDir::toNativeSeparators(where_)));
        temp_ = where_ + QStringLiteral(".copying-") +
                QString::number(QCoreApplication::applicationPid());
        removeFile();
        schema::create(temp_);
        madeFile_ = true;
    }

    QString removeFile() {
        QStringList left;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")}) {
            QFile file(temp_ + suffix);
            if (file.exists() && !file.remove())
                left << QDir::toNativeSeparators(file.fileName());
        }
        if (left.isEmpty())
            return {};
        return lexora::tr("%1 could not be removed; delete it by hand")
            .arg(left.join(QStringLiteral(", ")));
    }

#ifdef LEXORA_POSTGRES
    void prepareServer() {
        pg::Connection c(where_);
        const pg::Result state =
            c.exec("SELECT to_regclass('lexora_meta') IS NOT NULL,"
                   " EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm'),"
                   " coalesce((SELECT string_agg(oid::text, ',') FROM pg_proc WHERE pronamespace ="
                   " (SELECT oid FROM pg_namespace WHERE nspname = current_schema())), '')");
        if (state.boolean(0, 0))
            return; // Lexora's tables, which must be empty: the copy checks them
        hadTrigram_ = state.boolean(0, 1);
        functionsBefore_ = state.text(0, 2);
        // Refuses a database that holds other tables, saying which.
        schema::create(where_);
        madeTables_ = true;
    }

    // The database was empty of tables before: every table goes, and the
    // functions and the extension the tables brought.
    QString dropTables() {
        pg::Connection c(where_);
        pg::Transaction tx(c);
        const pg::Result tables =
            c.exec("SELECT string_agg(quote_ident(tablename), ', ') FROM pg_tables"
                   " WHERE schemaname = current_schema()");
        if (!tables.isNull(0, 0))
            c.execScript(("DROP TABLE " + tables.text(0, 0) + " CASCADE").toUtf8().constData());
        if (!hadTrigram_)
            c.execScript("DROP EXTENSION IF EXISTS pg_trgm CASCADE");
        const pg::Result functions =
            c.exec("SELECT string_agg(oid::regprocedure::text, ', ') FROM pg_proc"
                   " WHERE pronamespace ="
                   " (SELECT oid FROM pg_namespace WHERE nspname = current_schema())"
                   " AND NOT oid::text = ANY (string_to_array($1, ','))",
                   {functionsBefore_});
        if (!functions.isNull(0, 0))
            c.execScript(
                ("DROP ROUTINE " + functions.text(0, 0) + " CASCADE").toUtf8().constData());
        tx.commit();
        return {};
    }
#else
    void prepareServer() {
        throw Error(lexora::tr("This build of Lexora has no PostgreSQL engine; nothing was "
                               "copied."));
    }
    QString dropTables() {
        return {};
    }
#endif

    QString where_;
    QString temp_;
    bool server_;
    bool kept_ = false;
    bool madeFile_ = false;
    bool madeTables_ = false;
    bool hadTrigram_ = false;
    QString functionsBefore_;
};

} // namespace

int initCommand(const QString& where, const Output& io) {
    if (!onServer(where) && (QFileInfo::exists(where) || QFileInfo(where).isSymLink()))
        throw Error(lexora::tr("%1 already exists: init makes a new dictionary file, or the "
                               "dictionaries in an empty database on a server. Nothing was "
                               "changed.")
                        .arg(QDir::toNativeSeparators(where)));
    schema::create(where);
    Database db;
    db.open(where);
    const QString text =
        onServer(where)
            ? lexora::tr("made the dictionaries %1, empty, in the PostgreSQL database %2.")
                  .arg(tableList(), db.displayName())
            : lexora::tr("made %1, a new dictionary file holding the dictionaries %2, empty.")
                  .arg(db.displayName(), tableList());
    io.err(("lexora-cli: " + text + u'\n').toUtf8());
    return 0;
}

int copyCommand(const QString& source, const QString& destination,
                const std::function<QString(const QString&)>& prepareSource, const Output& io) {
    // The source is read as it is: its keys are copied with the version of
    // the folding that made them.
    Database from;
    from.open(onServer(source) ? source : prepareSource(source));
    qint64 total = 0;
    QStringList counts;
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        schema::checkTable(from, tableName(info.kind));
        const qint64 rows = schema::rowCount(from, tableName(info.kind));
        counts << QStringLiteral("%1 %2").arg(tableName(info.kind)).arg(rows);
        total += rows;
    }
    const qint64 keyVersion = from.engine().keyVersion();

    Destination target(destination);
    Database to;
    try {
        to.open(target.writeTo());
        if (to.isReadOnly())
            throw Error(lexora::tr("%1 may only be read by this user; nothing was copied.")
                            .arg(to.displayName()));
        QStringList filled;
        for (const DictionaryKindInfo& info : kDictionaryKinds) {
            schema::checkTable(to, tableName(info.kind));
            if (const qint64 rows = schema::rowCount(to, tableName(info.kind)))
                filled << QStringLiteral("%1 %2").arg(tableName(info.kind)).arg(rows);
        }
        if (!filled.isEmpty())
            throw Error(lexora::tr("%1 already holds entries (%2): copy writes only into an "
                                   "empty database. Nothing was copied.")
                            .arg(to.displayName(), filled.join(QStringLiteral(", "))));

        ProgressBar bar(io, lexora::tr("copying"));
        qint64 done = 0;
        Transaction tx(to);
        for (const DictionaryKindInfo& info : kDictionaryKinds) {
            const QString table = tableName(info.kind);
            const int columns = info.bilingual ? 6 : 4;
            const QByteArray select =
                from.engine().tableSql(TableSql::SelectRows, table, info.bilingual, false) +
                " ORDER BY id";
            Statement read(from, select.constData());
            Statement write(to,
                            to.engine()
                                .tableSql(TableSql::InsertRowWithId, table, info.bilingual, false)
                                .constData());
            while (read.step()) {
                // Each value as the source holds it: Null stays Null, an
                // empty text stays empty, a mark keeps its number.
                for (int c = 0; c < columns; ++c)
                    write.bindValue(c + 1, read.value(c, read.type(c)));
                write.run();
                bar.update({table, ++done, total});
            }
            const QByteArray after =
                to.engine().tableSql(TableSql::AfterIdsGiven, table, info.bilingual, false);
            if (!after.isEmpty()) {
                Statement next(to, after.constData());
                while (next.step()) {
                }
            }
        }
        to.engine().setKeyVersion(keyVersion);
        tx.commit();
        bar.finish();
        const QString text =
            lexora::tr("copied %1 entries (%2) from %3 into %4.")
                .arg(total)
                .arg(counts.join(QStringLiteral(", ")), from.displayName(), shownName(destination));
        to.close();
        target.keep();
        io.err(("lexora-cli: " + text + u'\n').toUtf8());
        return 0;
    } catch (const Error& e) {
        to.close();
        QString why = e.message();
        if (!why.contains(QLatin1String("nothing was copied"), Qt::CaseInsensitive)) {
            if (why.endsWith(u'.'))
                why.chop(1);
            why += lexora::tr("; nothing was copied.");
        }
        const QString left = target.undo();
        if (!left.isEmpty())
            why += u' ' + lexora::tr("What the copy made in %1 could not be taken away: %2.")
                              .arg(shownName(destination), left);
        throw Error(why, e.engineCode());
    }
}

} // namespace lexora::cli
