/*
 * Works out where a run keeps its settings, database and cache, and puts the user's database in
 * place on a first start. The plain functions choose the folders as byte strings; the code here
 * converts them to QString and finds names whatever their case. The database path is settled
 * before the copy, because the copy is written to exactly that path. Nothing is stored here
 * between calls.
 */
#include "dictionary/program_paths.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/plain/default_place.h"
#include "dictionary/store/plain/server_address.h"
#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lexora {

namespace {

QString fileName(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace

QString programFolder() {
    return fileName(plain::programFolderOfThisProcess());
}

// Walks one part at a time, since each listing needs the real spelling of the folder above it.
// With only Data present under /opt/app, "data\x.mdb" gives "/opt/app/Data/x.mdb", even though
// x.mdb does not exist yet.
QString resolveIgnoringCase(const QString& folder, const QString& relative) {
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    QString rest = relative;
    rest.replace(u'\\', u'/');
    const QStringList parts = rest.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString found;
        // An exact match wins, so where both data and Data exist, the spelling asked for decides;
        // the listing is only a fallback.
        if (QFileInfo::exists(path + part)) {
            found = part;
        } else {
            const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
        }
        if (found.isEmpty()) {
            // Not there: keep the spelling asked for, from here on.
            return path + parts.mid(i).join(u'/');
        }
        path += found;
        if (i + 1 < parts.size())
            path += u'/';
    }
    return path;
}

UserFiles userFiles(const QString& programFolder) {
    const plain::UserPlaces places =
        plain::userPlaces(QFile::encodeName(programFolder).toStdString());
    return {fileName(places.settingsFolder),
            resolveIgnoringCase(fileName(places.databaseFolder),
                                QString::fromLatin1(plain::kDatabaseName)),
            places.besideProgram, fileName(places.cacheFolder)};
}

void provideUserDatabase(const UserFiles& files, const QString& programFolder) {
    // A dictionary on a server is never a copy of the shipped file.
    if (files.besideProgram || plain::isServerAddress(files.database.toStdString()) ||
        QFileInfo::exists(files.database))
        return;
    const QString shipped =
        resolveIgnoringCase(programFolder, QString::fromLatin1(plain::kDatabaseName));
    const QString folder = QFileInfo(files.database).absolutePath();
    // Throws on every call, so the lines after a failed step are never reached.
    auto fail = [&](const QString& why) {
        throw Error(lexora::tr("Cannot copy the dictionary database %1 to %2: %3")
                        .arg(shipped, files.database, why));
    };
    if (!QDir().mkpath(folder))
        fail(lexora::tr("the folder %1 cannot be created").arg(folder));
    QFile in(shipped);
    // Opened before the output is set up, so a missing shipped file is reported without starting
    // one.
    if (!in.open(QIODevice::ReadOnly))
        fail(in.errorString());
    // Whole or not at all: a first start cut short leaves no half database
    // that the next start would take for the user's.
    AtomicFile out(files.database, AtomicFile::Options{lexora::tr("the dictionary database")});
    while (!in.atEnd()) {
        // Reads at most 1 MiB at a time, so memory use does not grow with the database: 2.5 MiB
        // takes three rounds.
        const QByteArray chunk = in.read(1 << 20);
        // Checked before the write: a failed read must end the copy before commit, not pass for
        // the end of the file.
        if (in.error() != QFileDevice::NoError)
            fail(in.errorString());
        out.write(chunk);
    }
    out.commit();
}

QString defaultDatabasePath() {
    const QString program = programFolder();
    const UserFiles files = userFiles(program);
    provideUserDatabase(files, program);
    return files.database;
}

} // namespace lexora
