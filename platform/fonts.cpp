#include "platform/fonts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

namespace lexora::platform {

namespace {
QString& chosen() {
    static QString family;
    return family;
}
} // namespace

int overflowIn(const QString& family, const QList<TextToFit>& texts) {
    int overflow = 0;
    for (const TextToFit& t : texts) {
        QFont f(family);
        f.setPixelSize(t.pixelSize);
        f.setBold(t.bold);
        overflow += std::max(0, QFontMetrics(f).horizontalAdvance(t.text) - t.width);
    }
    return overflow;
}

namespace {

// Sans faces first: Tahoma is a sans face, and the list and the labels are
// small. Amiri is a Naskh face that still reads well at list sizes.
constexpr const char* kCandidates[] = {"Noto Sans Arabic", "Noto Naskh Arabic", "Noto Kufi Arabic",
                                       "Amiri", "DejaVu Sans"};

bool isCandidate(const char* family) {
    return std::any_of(std::begin(kCandidates), std::end(kCandidates),
                       [family](const char* c) { return qstricmp(c, family) == 0; });
}

// What the choice depends on: the captions with their sizes and widths, and
// the files of every installed candidate face (a face updated in place keeps
// its name but may change its widths). Read from fontconfig's list of the
// faces it knows, which Qt has loaded by now, and the files' sizes and times.
QByteArray choiceKey(const QList<TextToFit>& texts) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData("lexora tahoma stand-in 1\n");
    for (const TextToFit& t : texts)
        hash.addData(QStringLiteral("%1\t%2\t%3\t%4\n")
                         .arg(t.text)
                         .arg(t.pixelSize)
                         .arg(t.width)
                         .arg(t.bold)
                         .toUtf8());
    QList<QByteArray> faces;
    if (FcFontSet* set = FcConfigGetFonts(nullptr, FcSetSystem)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            bool wanted = false;
            for (int k = 0; !wanted && FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) ==
                                           FcResultMatch;
                 ++k)
                wanted = isCandidate(reinterpret_cast<const char*>(family));
            FcChar8* file = nullptr;
            if (!wanted || FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            int index = 0;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            struct stat info {};
            stat(reinterpret_cast<const char*>(file), &info);
            faces.append(QByteArray(reinterpret_cast<const char*>(file)) + '\t' +
                         QByteArray::number(index) + '\t' +
                         QByteArray::number(qint64(info.st_size)) + '\t' +
                         QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
                         QByteArray::number(qint64(info.st_mtim.tv_nsec)));
        }
    }
    std::sort(faces.begin(), faces.end());
    for (const QByteArray& face : faces)
        hash.addData(face + '\n');
    return hash.result().toHex();
}

QString measuredChoice(const QList<TextToFit>& texts) {
    const QStringList installed = QFontDatabase::families();
    QString best;
    int bestOverflow = 0;
    for (const char* candidate : kCandidates) {
        const QString family = QString::fromLatin1(candidate);
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        const int overflow = overflowIn(family, texts);
        if (best.isEmpty() || overflow < bestOverflow) {
            best = family;
            bestOverflow = overflow;
        }
        // Nothing later can do better than fitting every text, and each
        // face tried is a font loaded.
        if (bestOverflow == 0)
            break;
    }
    return best;
}

void substitute(const QString& family) {
    if (family.isEmpty())
        return;
    QFont::removeSubstitutions(QStringLiteral("Tahoma"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), family);
    chosen() = family;
}

// The family remembered in cacheFile under `key`; empty when there is none.
QString remembered(const QString& cacheFile, const QByteArray& key) {
    QFile cached(cacheFile);
    if (!cached.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = cached.readLine(4096).trimmed().split('\t');
    if (fields.size() != 2 || fields[0] != key || !isCandidate(fields[1].constData()))
        return {};
    return QString::fromUtf8(fields[1]);
}

// Remembering is only a saving: a folder that cannot be written costs the
// measuring at the next start, nothing else. Written whole or not at all,
// through a temporary file.
void remember(const QString& cacheFile, const QByteArray& key, const QString& family) {
    if (family.isEmpty() || !QDir().mkpath(QFileInfo(cacheFile).absolutePath()))
        return;
    QSaveFile out(cacheFile);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(key + '\t' + family.toUtf8() + '\n');
        out.commit();
    }
}

} // namespace

QString installFontSubstitutes(const QList<TextToFit>& texts, const QString& cacheFile) {
    // Loading the faces to measure them was a tenth of the window's start;
    // the answer only changes with the captions or the faces.
    QByteArray key;
    QString family;
    if (!cacheFile.isEmpty()) {
        QFontDatabase::families(); // fontconfig's list is read by now
        key = choiceKey(texts);
        family = remembered(cacheFile, key);
    }
    const bool measured = family.isEmpty();
    if (measured)
        family = measuredChoice(texts);
    substitute(family);
    if (measured && !key.isEmpty())
        remember(cacheFile, key, family);
    return family;
}

QString tahomaSubstitute() {
    return chosen();
}

} // namespace lexora::platform
