#include "dictionary/word_keys.h"

#include "dictionary/arabic_roots.h"
#include "dictionary/persian_forms.h"
#include "dictionary/plain_text.h"

#include <algorithm>
#include <set>

namespace lexora {

const char* reachedName(Reached how) {
    switch (how) {
    case Reached::Exact:
        return "exact";
    case Reached::Loose:
        return "loose";
    case Reached::Form:
        return "form";
    case Reached::Root:
        return "root";
    case Reached::Near:
        return "near";
    }
    return "";
}

std::vector<LookupKey> lookupKeys(std::u16string_view word, Headwords headwords) {
    std::vector<LookupKey> out;
    std::set<std::u16string> seen{plain::foldedText(plain::trimmedControls(word))};
    const auto add = [&](std::u16string_view spelling, Reached how, std::u16string_view via) {
        std::u16string key = plain::foldedText(spelling);
        if (key.empty() || !seen.insert(key).second)
            return;
        out.push_back({std::move(key), how, std::u16string(via)});
    };
    if (headwords == Headwords::Persian) {
        for (const PersianForm& f : persianForms(word))
            add(f.form, Reached::Form, f.form);
        return out;
    }
    for (const RootCandidate& s : arabicStems(word))
        add(s.root, Reached::Form, s.root);
    if (headwords == Headwords::ArabicRoots) {
        // The classical dictionaries list roots: hamza as أ or bare, a weak
        // last radical also as alef or alef maksura (دعا, رمى).
        for (const RootCandidate& r : arabicRoots(word)) {
            add(r.root, Reached::Root, r.root);
            std::u16string bare = r.root;
            std::replace(bare.begin(), bare.end(), u'\u0623', u'\u0627');
            add(bare, Reached::Root, r.root);
            if (r.root.ends_with(u'\u0648') || r.root.ends_with(u'\u064A')) {
                const std::u16string stem = r.root.substr(0, r.root.size() - 1);
                add(stem + u'\u0627', Reached::Root, r.root);
                add(stem + u'\u0649', Reached::Root, r.root);
            }
        }
    }
    return out;
}

void LookupHits::take(const std::vector<EntryId>& ids, Reached how, std::u16string_view via) {
    for (const EntryId id : ids) {
        if (hits_.size() >= most_)
            return;
        if (seen_.insert(id).second)
            hits_.push_back({id, how, std::u16string(via)});
    }
}

namespace {

// The spellings loose matching unites that a headword is most often written
// in: without marks, tatweel and joiners, with or without hamza on a first
// alef, with teh marbuta or heh, yeh or alef maksura at the end.
std::vector<std::u16string> looseSpellings(std::u16string_view key) {
    std::u16string bare;
    for (const char16_t u : key) {
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640 ||
            (u >= 0x200C && u <= 0x200F))
            continue;
        bare += u;
    }
    std::vector<std::u16string> firsts{bare};
    static constexpr std::u16string_view alefs = u"\u0627\u0623\u0625\u0622";
    if (!bare.empty() && alefs.find(bare[0]) != std::u16string_view::npos)
        for (const char16_t a : alefs)
            firsts.push_back(a + bare.substr(1));
    std::vector<std::u16string> out;
    const auto add = [&](std::u16string s) {
        if (std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(std::move(s));
    };
    for (const std::u16string& f : firsts) {
        add(f);
        if (f.empty())
            continue;
        const std::u16string stem = f.substr(0, f.size() - 1);
        const auto swapLast = [&](char16_t a, char16_t b) {
            if (f.back() == a)
                add(stem + b);
        };
        swapLast(u'\u0629', u'\u0647');
        swapLast(u'\u0647', u'\u0629');
        swapLast(u'\u064A', u'\u0649');
        swapLast(u'\u0649', u'\u064A');
    }
    return out;
}

} // namespace

void lookUpInIndex(std::u16string_view word, Headwords headwords, const KeySource& keys,
                   LookupHits& hits) {
    const std::u16string key = plain::foldedText(plain::trimmedControls(word));
    if (key.empty())
        return;
    hits.take(keys.idsOf(key), Reached::Exact);
    // Each spelling is one look-up of the key; the whole table is read only
    // when nothing at all is found.
    const std::u16string loose = plain::looseText(key);
    for (const std::u16string& spelling : looseSpellings(key))
        if (plain::looseText(spelling) == loose)
            hits.take(keys.idsOf(spelling), Reached::Loose);
    for (const LookupKey& k : lookupKeys(word, headwords))
        hits.take(keys.idsOf(k.key), k.how, k.via);
}

} // namespace lexora
