#pragma once

#include "dictionary/near_keys.h"
#include "dictionary/store/dictionary_kind.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Hunspell;

namespace lexora {

// The stems Hunspell's Arabic dictionary gives a word (بالكتابين: كتاب,
// يقولون: قول، قال). The dictionary is loaded at the first word, not before;
// when it is missing, stems are simply not given and missing() says so once.
class HunspellStems {
public:
    // The dictionary's two files; by default Debian's hunspell-ar.
    explicit HunspellStems(QString affix = QStringLiteral("/usr/share/hunspell/ar.aff"),
                           QString words = QStringLiteral("/usr/share/hunspell/ar.dic"));
    ~HunspellStems();
    HunspellStems(const HunspellStems&) = delete;
    HunspellStems& operator=(const HunspellStems&) = delete;

    QStringList stems(const QString& word);
    // After a look-up: whether the dictionary was wanted and could not be read.
    bool missing() const { return tried_ && !speller_; }
    const QString& affixFile() const { return affix_; }

private:
    QString affix_;
    QString words_;
    std::unique_ptr<Hunspell> speller_;
    bool tried_ = false;
};

// How a look-up of a word as met in text reached an entry.
enum class Reached { Exact, Loose, Form, Root, Near };
QString reachedName(Reached how);

// A folded key to look a word up under, with how it was found and the form or
// root it spells.
struct LookupKey {
    QString key;
    Reached how;
    QString via;
};

// The keys to look a word up under in a dictionary after its exact and loose
// keys, best first: its dictionary forms (the Persian endings and verb forms
// for fa2ar; the Arabic clitics and endings for the others) and, in the
// dictionaries ordered by root (Lisan, Sihah), its roots in the spellings
// such a dictionary uses. Hunspell's stems are lookUp's own last resort.
std::vector<LookupKey> lookupKeys(const QString& word, DictionaryKind kind);

// The headword keys of one dictionary, as a look-up searches them, in
// code-point order by position (for the nearest spellings).
class KeySource : public SortedKeys {
public:
    // The entries whose key is exactly `key`, in list order.
    virtual std::vector<qint64> idsOf(const QString& key) const = 0;
    // The entries whose key's looseKey is `loose`, in list order.
    virtual std::vector<qint64> idsOfLoose(const QString& loose) const = 0;
};

// The keys and ids of a dictionary held in memory, sorted once.
class KeyList : public KeySource {
public:
    void add(qint64 id, const QString& key) { keys_.push_back({key, id}); }
    void sort();
    std::vector<qint64> idsOf(const QString& key) const override;
    std::vector<qint64> idsOfLoose(const QString& loose) const override;
    int keyCount() const override { return int(keys_.size()); }
    QStringView keyAt(int pos) const override { return keys_[size_t(pos)].first; }

private:
    std::vector<std::pair<QString, qint64>> keys_;
};

struct LookupHit {
    qint64 id;
    Reached how;
    QString via; // the form or root it was reached by; empty for exact, loose and near
};

// The entries a reader wants for a word met in text, best first, each once,
// at most `most`: the exact key, the loose key, the dictionary forms, the
// roots in Lisan and Sihah; when those find nothing, Hunspell's stems; then
// the loose key of every entry and the nearest spellings (nearEditsFor). Not
// `thorough`, it asks only the index: no Hunspell, no reading of every key
// (for a hint while the user types).
std::vector<LookupHit> lookUp(const QString& word, DictionaryKind kind, const KeySource& keys,
                              HunspellStems* stems, size_t most = 10, bool thorough = true);

} // namespace lexora
