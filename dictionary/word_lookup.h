#pragma once

#include "dictionary/store/dictionary_kind.h"
#include "dictionary/word_keys.h"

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

// UTF-16 views of Qt's texts and back, for the look-up's Qt-free parts.
inline std::u16string_view u16(QStringView text) {
    return {text.utf16(), size_t(text.size())};
}
inline QStringView qt(std::u16string_view text) {
    return {text.data(), qsizetype(text.size())};
}

// The keys and ids of a dictionary held in memory, sorted once.
class KeyList : public KeySource {
public:
    void add(EntryId id, QStringView key) { keys_.push_back({std::u16string(u16(key)), id}); }
    void sort();
    std::vector<EntryId> idsOf(std::u16string_view key) const override;
    int keyCount() const override { return int(keys_.size()); }
    std::u16string_view keyAt(int pos) const override { return keys_[size_t(pos)].first; }

private:
    std::vector<std::pair<std::u16string, EntryId>> keys_;
};

// The entries a reader wants for a word met in text, best first, each once,
// at most `most`: what lookUpInIndex finds; when that is nothing, Hunspell's
// stems; then every key with the word's loose key, and the nearest spellings
// (nearEditsFor) of its loose key. Not `thorough`, it asks only the index: no Hunspell, no
// reading of every key (for a hint while the user types).
std::vector<LookupHit> lookUp(const QString& word, DictionaryKind kind, const KeySource& keys,
                              HunspellStems* stems, size_t most = 10, bool thorough = true);

} // namespace lexora
