#include "dictionary/program_paths.h"

#include <QDir>
#include <QFileInfo>

namespace lexora {

QString programFolder() {
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString folder = QFileInfo(exe).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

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

QString defaultDatabasePath() {
    return resolveIgnoringCase(programFolder(), QStringLiteral("data/Lexora.mdb"));
}

} // namespace lexora
