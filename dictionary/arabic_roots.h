#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexora {

// The roots an Arabic word as met in running text may come from, by the
// patterns of Arabic morphology: the clitics and inflections are taken off
// (و ف ب ك ل ال س, the attached pronouns, the plural and feminine endings,
// the prefixes of the imperfect), what is left is matched against the
// derivational patterns (مفعول، فاعل، استفعال، افتعال ...), and the radicals it
// leaves are read as a root, with the weak letters (و ي ا ى), hamza on any seat
// and a doubled or dropped radical given every reading they allow.
//
// A root is spelled as the classical dictionaries list it: three or four
// letters, hamza as أ, the weak radicals as و or ي.
struct RootCandidate {
    std::u16string root;
    // How the word was read, e.g. "م12و3" for مفعول: the pattern with the
    // radicals numbered, and the affixes taken off around it.
    std::u16string how;
    // Lower is likelier: affixes taken off, a rarer pattern and a weak
    // letter read as another each add to it.
    int cost = 0;
};

// Every candidate root of the word, best first, each root once. Marks,
// tatweel and joiners are ignored; a shadda doubles its letter; Persian yeh
// and keheh count as Arabic yeh and kaf. Empty for a word that has no
// Arabic letters or is too short to hold a root.
std::vector<RootCandidate> arabicRoots(std::u16string_view word);

// The forms a word met in text may stand in a dictionary under, with its
// clitics and inflectional endings taken off (والسيارات: سيارات، سيارة), best
// first, in `root`; the word itself is not among them.
std::vector<RootCandidate> arabicStems(std::u16string_view word);

// The same, kept to the roots a dictionary holds: `headwordOf` is given a
// candidate (and, for a root ending in a weak letter, the dictionary's other
// spellings of it, with alef or alef maksura: دعا for دعو) and returns the dictionary's
// headword for it, or an empty string. The result carries those headwords.
std::vector<RootCandidate>
arabicRootsIn(std::u16string_view word,
              const std::function<std::u16string(const std::u16string&)>& headwordOf);

} // namespace lexora
