#include "dictionary/word_lookup.h"

#include "dictionary/arabic_roots.h"
#include "dictionary/folding.h"
#include "dictionary/near_keys.h"
#include "dictionary/persian_forms.h"

#include <QFile>
#include <QSet>
#include <algorithm>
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
    case Reached::Near:
        return QStringLiteral("near");
    }
    return {};
}

std::vector<LookupKey> lookupKeys(const QString& word, DictionaryKind kind) {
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

void KeyList::sort() {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<qint64> KeyList::idsOf(const QString& key) const {
    std::vector<qint64> ids;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                               [](const auto& k, const QString& v) { return k.first < v; });
    for (; it != keys_.end() && it->first == key; ++it)
        ids.push_back(it->second);
    return ids;
}

std::vector<qint64> KeyList::idsOfLoose(const QString& loose) const {
    std::vector<qint64> ids;
    for (const auto& [key, id] : keys_)
        if (looseKeyEquals(key, loose))
            ids.push_back(id);
    return ids;
}

namespace {

QStringList looseSpellings(const QString& key) {
    QString bare;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640 ||
            (u >= 0x200C && u <= 0x200F))
            continue;
        bare += c;
    }
    QStringList firsts{bare};
    static const QString alefs = QStringLiteral("\u0627\u0623\u0625\u0622");
    if (!bare.isEmpty() && alefs.contains(bare[0]))
        for (const QChar a : alefs)
            firsts << a + bare.mid(1);
    QStringList out;
    for (const QString& f : firsts) {
        out << f;
        const QChar last = f.isEmpty() ? QChar() : f.back();
        const auto swapLast = [&](char16_t a, char16_t b) {
            if (last == QChar(a))
                out << f.chopped(1) + QChar(b);
        };
        swapLast(u'\u0629', u'\u0647');
        swapLast(u'\u0647', u'\u0629');
        swapLast(u'\u064A', u'\u0649');
        swapLast(u'\u0649', u'\u064A');
    }
    out.removeDuplicates();
    return out;
}

} // namespace

std::vector<LookupHit> lookUp(const QString& word, DictionaryKind kind, const KeySource& keys,
                              HunspellStems* stems, size_t most, bool thorough) {
    std::vector<LookupHit> hits;
    QSet<qint64> seen;
    const auto take = [&](const std::vector<qint64>& ids, Reached how, const QString& via) {
        for (const qint64 id : ids) {
            if (hits.size() >= most)
                return;
            if (!seen.contains(id)) {
                seen.insert(id);
                hits.push_back({id, how, via});
            }
        }
    };
    const QString key = myzip(trimControls(word));
    if (key.isEmpty())
        return hits;
    take(keys.idsOf(key), Reached::Exact, {});
    // The spellings loose matching unites that a headword is most often
    // written in: without marks, tatweel and joiners, with or without hamza
    // on a first alef, with teh marbuta or heh, yeh or alef maksura at the
    // end. Each is one look-up of the key; the whole table is read only when
    // nothing at all is found.
    const QString loose = looseKey(key);
    for (const QString& spelling : looseSpellings(key))
        if (looseKey(spelling) == loose)
            take(keys.idsOf(spelling), Reached::Loose, {});
    for (const LookupKey& k : lookupKeys(word, kind))
        take(keys.idsOf(k.key), k.how, k.via);
    if (!hits.empty() || !thorough)
        return hits;
    // Hunspell's dictionary takes a good part of a second to load: it is
    // asked only when the forms and roots of our own find nothing.
    if (stems && kind != DictionaryKind::fa2ar)
        for (const QString& s : stems->stems(trimControls(word)))
            take(keys.idsOf(myzip(s)), Reached::Form, s);
    if (!hits.empty())
        return hits;
    take(keys.idsOfLoose(loose), Reached::Loose, {});
    if (hits.empty())
        for (const NearKey& n : nearKeys(key, nearEditsFor(key), keys, most))
            take(keys.idsOf(n.key), Reached::Near, {});
    return hits;
}

} // namespace lexora
