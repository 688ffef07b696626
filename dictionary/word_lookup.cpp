#include "dictionary/word_lookup.h"

#include "dictionary/arabic_roots.h"
#include "dictionary/folding.h"
#include "dictionary/persian_forms.h"

#include <QFile>
#include <QSet>
#include <hunspell.hxx>

namespace lexora {

HunspellStems::HunspellStems(QString affix, QString words)
    : affix_(std::move(affix)), words_(std::move(words)) {}

HunspellStems::~HunspellStems() = default;

QStringList HunspellStems::stems(const QString& word) {
    if (!tried_) {
        tried_ = true;
        if (QFile::exists(affix_) && QFile::exists(words_))
            speller_ = std::make_unique<Hunspell>(QFile::encodeName(affix_).constData(),
                                                  QFile::encodeName(words_).constData());
    }
    QStringList out;
    if (!speller_)
        return out;
    for (const std::string& s : speller_->stem(word.toStdString()))
        out << QString::fromStdString(s);
    return out;
}

QString reachedName(Reached how) {
    switch (how) {
    case Reached::Exact:
        return QStringLiteral("exact");
    case Reached::Loose:
        return QStringLiteral("loose");
    case Reached::Form:
        return QStringLiteral("form");
    case Reached::Root:
        return QStringLiteral("root");
    }
    return {};
}

std::vector<LookupKey> lookupKeys(const QString& word, DictionaryKind kind, HunspellStems* stems,
                                  bool withHunspell) {
    std::vector<LookupKey> out;
    QSet<QString> seen{myzip(trimControls(word))};
    const auto add = [&](const QString& spelling, Reached how, const QString& via) {
        const QString key = myzip(spelling);
        if (key.isEmpty() || seen.contains(key))
            return;
        seen.insert(key);
        out.push_back({key, how, via});
    };
    if (kind == DictionaryKind::fa2ar) {
        for (const PersianForm& f : persianForms(word))
            add(f.form, Reached::Form, f.form);
        return out;
    }
    for (const RootCandidate& s : arabicStems(word))
        add(s.root, Reached::Form, s.root);
    if (withHunspell && stems)
        for (const QString& s : stems->stems(trimControls(word)))
            add(s, Reached::Form, s);
    if (!kindInfo(kind).bilingual) {
        // The classical dictionaries list roots: hamza as أ or bare, a weak
        // last radical also as alef or alef maksura (دعا, رمى).
        for (const RootCandidate& r : arabicRoots(word)) {
            add(r.root, Reached::Root, r.root);
            QString bare = r.root;
            bare.replace(u'\u0623', u'\u0627');
            add(bare, Reached::Root, r.root);
            if (r.root.endsWith(u'\u0648') || r.root.endsWith(u'\u064A')) {
                add(r.root.chopped(1) + u'\u0627', Reached::Root, r.root);
                add(r.root.chopped(1) + u'\u0649', Reached::Root, r.root);
            }
        }
    }
    return out;
}

} // namespace lexora
