/*
 * Builds two small dictionaries that differ only in journal mode, filling them through the
 * command-line program, and lists the names in a folder. The mode string serves both as the
 * folder's name and as the switch for the conversion at the end.
 */
#include "tests/desktop/read_only_fixture.h"

#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "tests/support/cli_runner.h"

#include <QDir>

#include <stdexcept>

namespace lexora::testing {

namespace {

void post(const QString& db, const QString& headword, const QString& translation) {
    const CliResult r = runCli({QStringLiteral("--db"), db, QStringLiteral("post"),
                                QStringLiteral("ar2fa"), headword, translation});
    // The program's own error output becomes the exception text, so a half-filled fixture stops
    // the test that asked for it.
    if (r.status != 0)
        throw std::runtime_error(r.err.toStdString());
}

} // namespace

QStringList readOnlyHeadwords() {
    return {QStringLiteral("قلم"), QStringLiteral("كتاب")};
}

void writeReadOnlyFixtures(const QString& folder) {
    for (const char* mode : {"wal", "journal"}) {
        const QString data = folder + u'/' + QLatin1String(mode) + QStringLiteral("/data");
        QDir().mkpath(data);
        const QString path = data + QStringLiteral("/Lexora.mdb");
        schema::create(path);
        // Posted in the reverse of the order readOnlyHeadwords() gives.
        post(path, QStringLiteral("كتاب"), QStringLiteral("کتاب، نامه"));
        post(path, QStringLiteral("قلم"), QStringLiteral("خودکار"));
        if (QLatin1String(mode) == QLatin1String("journal")) {
            Database db;
            schema::open(db, path);
            // Leaving WAL mode folds the log into the main file, so this comes after the posts.
            db.exec("PRAGMA journal_mode=DELETE");
        }
    }
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace lexora::testing
