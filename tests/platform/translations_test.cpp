/*
 * Checks the Arabic and Persian message catalogues in two forms: as source files in the project's
 * translations folder, and as the catalogues the program loads itself. The first test parses each
 * file into a map from message to translation and checks the state, placeholders and letters of
 * each entry. The second switches languages in sequence and looks up one message, so each step
 * starts from the language the last one left.
 */
#include "dictionary/translate.h"
#include "platform/translations.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

namespace lexora::platform {
namespace {

struct Entry {
    QString translation;
    bool finished = true;
};

std::map<QString, Entry> readCatalogue(const QString& language) {
    QFile file(QStringLiteral(LEXORA_SOURCE_DIR "/translations/lexora_") + language +
               QStringLiteral(".ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::map<QString, Entry> entries;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // Read before the text: readElementText() moves on to the closing tag, where the
            // attributes are gone. A finished message has no type attribute.
            const bool finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            entries[source] = Entry{xml.readElementText(), finished};
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

QStringList placeholders(const QString& text) {
    QStringList found;
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    for (const QRegularExpressionMatch& m : marker.globalMatch(text))
        found << m.captured();
    // Sorted, so a translation may reorder its markers but not lose or repeat one: "%2 %1" matches
    // "%1 %2", while "%1 %1" does not.
    found.sort();
    return found;
}

TEST(MessageCatalogues, EveryMessageIsTranslatedKeepingItsPlaceholdersInItsOwnLetters) {
    // Letters that belong to one language and not to the other. Persian
    // writes yeh and kaf as U+06CC and U+06A9, never as the Arabic forms.
    const struct {
        const char* language;
        QString foreign;
    } catalogues[] = {
        {"ar", QStringLiteral("\u06CC\u06A9\u06AF\u067E\u0686\u0698")},
        {"fa", QStringLiteral("\u064A\u0643\u0629")},
    };
    std::map<QString, Entry> first;
    for (const auto& c : catalogues) {
        SCOPED_TRACE(c.language);
        const std::map<QString, Entry> entries = readCatalogue(QLatin1String(c.language));
        // Guards against a file that yields few or no entries, for which the loop below would
        // prove little.
        EXPECT_GT(entries.size(), 100u);
        for (const auto& [source, entry] : entries) {
            SCOPED_TRACE(source.toStdString());
            EXPECT_TRUE(entry.finished);
            EXPECT_FALSE(entry.translation.trimmed().isEmpty());
            // A lost %1 would drop a file name or the reason from a message.
            EXPECT_EQ(placeholders(entry.translation), placeholders(source));
            for (QChar letter : c.foreign)
                EXPECT_FALSE(entry.translation.contains(letter))
                    << "U+" << std::hex << int(letter.unicode());
        }
        if (first.empty())
            first = entries;
        else
            EXPECT_EQ(entries.size(), first.size()) << "both catalogues hold the same messages";
    }
}

TEST(MessageCatalogues, TheBuiltInCatalogueOfEachLanguageReplacesTheOther) {
    const struct {
        const char* language;
        bool loaded;
        QString expected;
    } steps[] = {
        {"fa", true, QStringLiteral("فهرست")},   {"ar", true, QStringLiteral("القائمة")},
        {"fa", true, QStringLiteral("فهرست")},   {"de", false, QStringLiteral("The list")},
        {"ar", true, QStringLiteral("القائمة")}, {"", false, QStringLiteral("The list")},
    };
    // A refused language must also drop the catalogue in use: "de" follows "fa", and the message
    // has to come back as "The list", not in Persian. The empty last step leaves no catalogue
    // behind for later tests.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.language);
        EXPECT_EQ(useOwnTranslations(QLatin1String(s.language)), s.loaded);
        EXPECT_EQ(lexora::tr("The list"), s.expected);
    }
}

} // namespace
} // namespace lexora::platform
