#include "platform/fonts.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The file is exactly what remember() writes: the key, a tab, one candidate
// spelled as in kCandidates, a line feed. Nothing longer is ever written.
constexpr qsizetype kLongestCache = 256;

// The family remembered in cacheFile under `key`; empty when there is none.
// Only a regular file at the name itself is read: opening does not wait (a
// FIFO there would hold the start until some writer came) and follows no
// link. Anything but the exact form remember() writes is no cache.
QString remembered(const QString& cacheFile, const QByteArray& key) {
    const int fd = ::open(QFile::encodeName(cacheFile).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLongestCache) {
        // One more than the longest form, so a longer file shows as such.
        bytes.resize(kLongestCache + 1);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    got = 0;
                break;
            }
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    for (const char* candidate : kCandidates)
        if (bytes == key + '\t' + candidate + '\n')
            return QString::fromLatin1(candidate);
    return {};
}

// Remembering is only a saving: a folder that cannot be written costs the
// measuring at the next start, nothing else. Written whole or not at all;
// the name is the program's own, so whatever else is there (a link, a FIFO)
// is replaced by the file, never written through.
void remember(const QString& cacheFile, const QByteArray& key, const QString& family) {
    if (family.isEmpty() || !QDir().mkpath(QFileInfo(cacheFile).absolutePath()))
        return;
    try {
        AtomicFile::Options options;
        options.replaceTheNameItself = true;
        replaceFile(cacheFile, key + '\t' + family.toLatin1() + '\n', options);
    } catch (const Error&) {
        // Measured again at the next start.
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
