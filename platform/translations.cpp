#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace lexora::platform {

namespace {

// One installed catalogue of a kind, replaced whole on a switch: the new one
// is loaded before the old one goes, and a language without a catalogue
// leaves none, so no message is ever looked up in the previous language.
class InstalledCatalogue {
public:
    InstalledCatalogue(QString prefix, QString folder)
        : prefix_(std::move(prefix)), folder_(std::move(folder)) {}

    bool use(const QString& language) {
        if (current_ && language_ == language)
            return true;
        std::unique_ptr<QTranslator> next;
        if (!language.isEmpty()) {
            next = std::make_unique<QTranslator>();
            if (!next->load(prefix_ + language, folder_))
                next.reset();
        }
        if (current_) {
            QCoreApplication::removeTranslator(current_);
            delete current_;
            current_ = nullptr;
            language_.clear();
        }
        if (!next)
            return false;
        current_ = next.release();
        language_ = language;
        QCoreApplication::installTranslator(current_);
        return true;
    }

private:
    QString prefix_;
    QString folder_;
    // Kept past the application object at exit on purpose: a translator
    // destroyed after it must not reach back into it.
    QTranslator* current_ = nullptr;
    QString language_;
};

} // namespace

bool useQtTranslations(const QString& language) {
    static InstalledCatalogue qt(QStringLiteral("qtbase_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return qt.use(language);
}

bool useOwnTranslations(const QString& language) {
    // Built into the program as a resource, so an installed copy and a build
    // tree find them alike.
    static InstalledCatalogue own(QStringLiteral("lexora_"), QStringLiteral(":/translations"));
    return own.use(language);
}

void useInterfaceLanguage(const QString& language) {
    useQtTranslations(language);
    useOwnTranslations(language);
}

} // namespace lexora::platform
