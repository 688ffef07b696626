#pragma once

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
enum class Reached { Exact, Loose, Form, Root };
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
// for fa2ar; the Arabic clitics and endings, then Hunspell's stems, for the
// others) and, in the dictionaries ordered by root (Lisan, Sihah), its roots
// in the spellings such a dictionary uses. `stems` may be null; it is asked
// only when `withHunspell` is set.
std::vector<LookupKey> lookupKeys(const QString& word, DictionaryKind kind, HunspellStems* stems,
                                  bool withHunspell);

} // namespace lexora
