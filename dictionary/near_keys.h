#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace lexora {

// How far a word may be from a headword and still be offered as its nearest
// spelling: two edits for words of five letters or more, one below.
int nearEditsFor(const QString& key);

// The keys of a sorted set within `maxEdits` edits (insertion, deletion,
// substitution of one letter) of `key`, nearest first, at most `most`.
// The sorted keys are walked as the trie they form: `firstAtOrAfter(from)`
// gives the smallest key not below `from` (a null string when there is
// none), and a branch is left as soon as no key under it can come within
// reach, so only a small part of the keys is ever looked at.
struct NearKey {
    QString key;
    int edits;
};
std::vector<NearKey> nearKeys(const QString& key, int maxEdits,
                              const std::function<QString(const QString&)>& firstAtOrAfter,
                              size_t most);

} // namespace lexora
