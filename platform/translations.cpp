#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace lexora::platform {

bool useQtTranslations(const QString& language) {
    static QTranslator* current = nullptr;
    static QString currentLanguage;
    if (current && currentLanguage == language)
        return true;
    auto next = std::make_unique<QTranslator>();
    const bool loaded = next->load(QStringLiteral("qtbase_") + language,
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
        currentLanguage.clear();
    }
    if (!loaded)
        return false;
    current = next.release();
    currentLanguage = language;
    QCoreApplication::installTranslator(current);
    return true;
}

} // namespace lexora::platform
