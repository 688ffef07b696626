#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace lexora::platform {

namespace {
QString& chosen() {
    static QString family;
    return family;
}
} // namespace

QString installFontSubstitutes() {
    // Sans faces first: Tahoma is a sans face, and the list and the labels
    // are small. Amiri is a Naskh face that still reads well at list sizes.
    static const char* const kCandidates[] = {"Noto Sans Arabic", "Noto Naskh Arabic",
                                              "Noto Kufi Arabic", "Amiri", "DejaVu Sans"};
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : kCandidates) {
        const QString family = QString::fromLatin1(candidate);
        if (installed.contains(family, Qt::CaseInsensitive)) {
            QFont::insertSubstitution(QStringLiteral("Tahoma"), family);
            chosen() = family;
            return family;
        }
    }
    return {};
}

QString tahomaSubstitute() {
    return chosen();
}

} // namespace lexora::platform
