#include "app/settings/settings_file.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/program_paths.h"
#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace lexora::settings {

SettingsFile::SettingsFile(QString folder, QByteArray codeSet)
    : folder_(std::move(folder)), codeSet_(std::move(codeSet)) {}

QString SettingsFile::path() const {
    // The reader finds the file in any letter case, and an existing file
    // keeps its name; a new one is created all in lower case. The two usual
    // spellings are looked for first: listing the folder (a program folder
    // can be large) is for the others, and each start asks several times.
    const QString name = QString::fromUtf16(kFileName);
    const QString folder = folder_.endsWith(u'/') ? folder_ : folder_ + u'/';
    const auto there = [](const QString& file) {
        return QFileInfo::exists(file) || QFileInfo(file).isSymLink();
    };
    for (const QString& usual : {name, name.toLower()})
        if (there(folder + usual))
            return folder + usual;
    const QString found = resolveIgnoringCase(folder_, name);
    return there(found) ? found : folder + name.toLower();
}

void SettingsFile::read(Values& values) {
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        values.MojamType = kFirstRunMojamType;
        values.FarsiUi = false;
        loadedText_.clear();
        read_ = true;
        return;
    }

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(lexora::tr("Cannot open the settings file %1 for reading: %2")
                        .arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Error(lexora::tr("Cannot read the settings file %1: %2").arg(file, in.errorString()));

    loadedText_ = decodeText(bytes, codeSet_);
    // From here on the file is ours to rewrite, whatever its lines hold.
    read_ = true;
    applyLines(splitLines(loadedText_), values, file);
}

bool SettingsFile::peekFarsiUi() const {
    QFile in(path());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = splitLines(decodeText(in.readAll(), codeSet_));
    return lines.size() > 1 && lines[1] == QLatin1String("1");
}

DictionaryKind SettingsFile::peekMojamType() const {
    QFile in(path());
    if (!in.open(QIODevice::ReadOnly))
        return QFileInfo::exists(path()) ? Values().MojamType : kFirstRunMojamType;
    const QStringList lines = splitLines(decodeText(in.readAll(), codeSet_));
    return mojamTypeFromCode(lines.isEmpty() ? QString() : lines[0]);
}

bool SettingsFile::write(const Values& values) {
    const QString file = path();
    const QFileInfo existing(file);
    if (!read_ && existing.exists())
        return false;

    // The per-user settings folder may not exist before the first stop.
    if (!existing.exists() && !QDir().mkpath(existing.absolutePath()))
        throw Error(lexora::tr("Cannot write the settings file %1: the folder %2 cannot be "
                               "created")
                        .arg(file, existing.absolutePath()));

    // The atomic replace is the normal path; a folder that refuses new
    // files but holds a writable settings file still gets its settings.
    replaceFile(file, encode(values, codeSet_),
                AtomicFile::Options{lexora::tr("the settings file"), true});
    return true;
}

} // namespace lexora::settings
