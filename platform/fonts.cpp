#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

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

QString installFontSubstitutes(const QList<TextToFit>& texts) {
    // Sans faces first: Tahoma is a sans face, and the list and the labels
    // are small. Amiri is a Naskh face that still reads well at list sizes.
    static const char* const kCandidates[] = {"Noto Sans Arabic", "Noto Naskh Arabic",
                                              "Noto Kufi Arabic", "Amiri", "DejaVu Sans"};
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
    if (!best.isEmpty()) {
        QFont::removeSubstitutions(QStringLiteral("Tahoma"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), best);
        chosen() = best;
    }
    return best;
}

QString tahomaSubstitute() {
    return chosen();
}

} // namespace lexora::platform
