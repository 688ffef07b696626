#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexora {

// How far a word may be from a headword and still be offered as its nearest
// spelling: two edits for words of five letters or more, one below.
int nearEditsFor(std::u16string_view key);

// Keys in code-point order, read by position.
class SortedKeys {
public:
    virtual ~SortedKeys() = default;
    virtual int keyCount() const = 0;
    virtual std::u16string_view keyAt(int pos) const = 0;
};

// The keys whose loose form (see looseKey in folding.h) is within `maxEdits`
// edits (insertion, deletion, substitution of one letter) of `loose`, a loose
// text, nearest first, each once, at most `most`; with no edits, the keys
// loose matching takes for the same word. The sorted keys are walked as the
// trie they form: the keys under a prefix are a run of positions, each letter
// after it a run within that, found by halving on that one letter; a letter
// the loose form drops moves the walk without an edit, and a branch is left
// as soon as no key under it can come within reach, so only a small part of
// the keys is ever looked at.
struct NearKey {
    std::u16string key;
    int edits;
};
std::vector<NearKey> nearKeys(std::u16string_view loose, int maxEdits, const SortedKeys& keys,
                              size_t most);

} // namespace lexora
