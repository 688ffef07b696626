#include "dictionary/word_lookup.h"

#include "dictionary/folding.h"
#include "dictionary/near_keys.h"

#include <QFile>
#include <algorithm>
#include <hunspell.hxx>

namespace lexora {

static_assert(std::is_same_v<EntryId, qint64>);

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

void KeyList::sort() {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<EntryId> KeyList::idsOf(std::u16string_view key) const {
    std::vector<EntryId> ids;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                               [](const auto& k, std::u16string_view v) { return k.first < v; });
    for (; it != keys_.end() && it->first == key; ++it)
        ids.push_back(it->second);
    return ids;
}

std::vector<LookupHit> lookUp(const QString& word, DictionaryKind kind, const KeySource& keys,
                              HunspellStems* stems, size_t most, bool thorough) {
    LookupHits hits(most);
    lookUpInIndex(u16(word), headwordsOf(kind), keys, hits);
    if (!hits.empty() || !thorough)
        return hits.release();
    // Hunspell's dictionary takes a good part of a second to load: it is
    // asked only when the forms and roots of our own find nothing.
    if (stems && kind != DictionaryKind::fa2ar)
        for (const QString& s : stems->stems(trimControls(word)))
            hits.take(keys.idsOf(u16(myzip(s))), Reached::Form, u16(s));
    if (!hits.empty())
        return hits.release();
    // Every key whose loose form is the word's, then the nearest spellings:
    // one walk of the keys each, never a reading of every key.
    const QString loose = looseKey(myzip(trimControls(word)));
    if (loose.isEmpty())
        return hits.release();
    for (const NearKey& n : nearKeys(u16(loose), 0, keys, most))
        hits.take(keys.idsOf(n.key), Reached::Loose);
    if (hits.empty())
        for (const NearKey& n : nearKeys(u16(loose), nearEditsFor(u16(loose)), keys, most))
            hits.take(keys.idsOf(n.key), Reached::Near);
    return hits.release();
}

} // namespace lexora
