#pragma once

// The look-up of a word as met in text, as far as the index answers it: the
// exact key, the spellings loose matching unites, the dictionary forms and
// the roots. Free of Qt, so that lexora-cli's quick path answers it too;
// word_lookup.h adds what needs more (Hunspell, reading every key).

#include "dictionary/near_keys.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lexora {

// An entry's id (the same type as qint64).
using EntryId = long long;

// How a look-up of a word as met in text reached an entry.
enum class Reached { Exact, Loose, Form, Root, Near };
const char* reachedName(Reached how);

// What a dictionary's headwords are: Persian words (fa2ar), Arabic words
// (ar2fa), or Arabic roots (the classical dictionaries, Lisan and Sihah).
enum class Headwords { Persian, Arabic, ArabicRoots };

// A folded key to look a word up under, with how it was found and the form or
// root it spells.
struct LookupKey {
    std::u16string key;
    Reached how;
    std::u16string via;
};

// The keys to look a word up under after its exact and loose keys, best
// first: its dictionary forms (the Persian endings and verb forms for Persian
// headwords; the Arabic clitics and endings for the others) and, for roots,
// the word's roots in the spellings the classical dictionaries use.
std::vector<LookupKey> lookupKeys(std::u16string_view word, Headwords headwords);

// The headword keys of one dictionary, as a look-up searches them, in
// code-point order by position (for the nearest spellings).
class KeySource : public SortedKeys {
public:
    // The entries whose key is exactly `key`, in list order.
    virtual std::vector<EntryId> idsOf(std::u16string_view key) const = 0;
};

struct LookupHit {
    EntryId id;
    Reached how;
    std::u16string via; // the form or root it was reached by; empty for exact, loose and near
};

// Hits gathered best first, each entry once, up to a number.
class LookupHits {
public:
    explicit LookupHits(std::size_t most) : most_(most) {}
    void take(const std::vector<EntryId>& ids, Reached how, std::u16string_view via = {});
    bool empty() const { return hits_.empty(); }
    std::vector<LookupHit> release() { return std::move(hits_); }

private:
    std::size_t most_;
    std::vector<LookupHit> hits_;
    std::unordered_set<EntryId> seen_;
};

// The first steps of a look-up, those the index answers at once: the exact
// key, the spellings loose matching unites, the lookupKeys. `word` is as
// typed (not folded).
void lookUpInIndex(std::u16string_view word, Headwords headwords, const KeySource& keys,
                   LookupHits& hits);

} // namespace lexora
