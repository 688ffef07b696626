/*
 * Proposes dictionary forms for a Persian word by cutting off endings and verb affixes by rule.
 * The word is first brought to one spelling, then read as a noun or adjective and after that as a
 * verb, both readings feeding one collector that keeps the order of discovery. Nothing here checks
 * that a proposed form exists, so the result holds guesses as well as real words.
 */
#include "dictionary/persian_forms.h"

#include <map>
#include <set>
#include <string_view>

namespace lexora {

namespace {

constexpr char16_t kZwnj = u'\u200C';

// The word's letters, with Arabic yeh and kaf in their Persian forms and the
// marks and tatweel gone; a ZWNJ stays, it tells a suffix from the stem.
std::u16string lettersOf(std::u16string_view word) {
    // Blanks at either end, as a word copied from text may carry.
    const auto blank = [](char16_t u) {
        return u <= 0x20 || u == 0x00A0 || u == 0x2009 || u == 0x202F || u == 0x3000;
    };
    while (!word.empty() && blank(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && blank(word.back()))
        word.remove_suffix(1);
    std::u16string out;
    for (const char16_t u : word) {
        // Vowel marks, tatweel, the zero-width joiner and the direction marks would keep a word
        // from matching the endings and stems below, which are spelled without them.
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640 || u == 0x200D ||
            u == 0x200E || u == 0x200F)
            continue;
        // U+0649, the dotless alef maksura, becomes Persian yeh as well.
        if (u == 0x064A || u == 0x0649)
            out += u'\u06CC';
        else if (u == 0x0643)
            out += u'\u06A9';
        else
            out += u;
    }
    return out;
}

// What ends a word and is not part of it, longest first within a family.
constexpr std::u16string_view kEndings[] = {
    u"هایشان", u"هایمان", u"هایتان", u"هایش", u"هایم", u"هایت", u"ترین", u"های",
    u"ها",     u"شان",    u"مان",    u"تان",  u"تر",   u"ان",   u"ات",   u"ام",
    u"اش",     u"ای",     u"ش",      u"م",    u"ت",    u"ی",
};

// The common verbs whose present stem does not give the infinitive by rule.
const std::map<std::u16string_view, std::u16string_view>& irregularPresentStems() {
    // Keys and values are views into string literals, which outlive the table; text built at run
    // time must not be put here.
    static const std::map<std::u16string_view, std::u16string_view> table = [] {
        const char16_t* const pairs[][2] = {
            {u"رو", u"رفتن"},      {u"کن", u"کردن"},      {u"گو", u"گفتن"},
            {u"شو", u"شدن"},       {u"بین", u"دیدن"},     {u"آ", u"آمدن"},
            {u"آی", u"آمدن"},      {u"ده", u"دادن"},      {u"گیر", u"گرفتن"},
            {u"دان", u"دانستن"},   {u"توان", u"توانستن"}, {u"خواه", u"خواستن"},
            {u"خور", u"خوردن"},    {u"نویس", u"نوشتن"},   {u"خوان", u"خواندن"},
            {u"ساز", u"ساختن"},    {u"زن", u"زدن"},       {u"گذار", u"گذاشتن"},
            {u"دار", u"داشتن"},    {u"باش", u"بودن"},     {u"یاب", u"یافتن"},
            {u"نشین", u"نشستن"},   {u"بر", u"بردن"},      {u"آور", u"آوردن"},
            {u"پز", u"پختن"},      {u"فروش", u"فروختن"},  {u"شناس", u"شناختن"},
            {u"افت", u"افتادن"},   {u"ایست", u"ایستادن"}, {u"فرست", u"فرستادن"},
            {u"گرد", u"گشتن"},     {u"شکن", u"شکستن"},    {u"بند", u"بستن"},
            {u"جو", u"جستن"},      {u"گریز", u"گریختن"},  {u"ریز", u"ریختن"},
            {u"سوز", u"سوختن"},    {u"آموز", u"آموختن"},  {u"دوز", u"دوختن"},
            {u"کار", u"کاشتن"},    {u"گشا", u"گشودن"},    {u"نما", u"نمودن"},
            {u"فرما", u"فرمودن"},  {u"میر", u"مردن"},     {u"کش", u"کشیدن"},
            {u"پذیر", u"پذیرفتن"}, {u"گزین", u"گزیدن"},   {u"بخش", u"بخشیدن"},
            {u"نه", u"نهادن"},     {u"هست", u"بودن"},     {u"است", u"بودن"},
            {u"شنو", u"شنیدن"},    {u"کوب", u"کوبیدن"},   {u"رس", u"رسیدن"},
        };
        std::map<std::u16string_view, std::u16string_view> t;
        for (const auto& p : pairs)
            t.emplace(p[0], p[1]);
        return t;
    }();
    return table;
}

// Collects the forms in the order they are found, which is the order the caller gets. A form
// reached twice keeps its first place and its first explanation.
class Forms {
public:
    explicit Forms(std::u16string word) : word_(std::move(word)) {}
    void add(const std::u16string& form, const std::u16string& how) {
        // The insertion stands last so that only forms passing the other two tests are marked as
        // seen.
        if (form.size() < 2 || form == word_ || !seen_.insert(form).second)
            return;
        out_.push_back({form, how});
    }
    std::vector<PersianForm> take() { return std::move(out_); }

private:
    std::u16string word_;
    std::set<std::u16string> seen_;
    std::vector<PersianForm> out_;
};

// The stem before an ending, with the ZWNJ or blank that may stand between.
std::u16string before(const std::u16string& word, size_t endingSize) {
    // The word must be at least endingSize long, or the subtraction wraps round. Only one
    // separator is taken off.
    std::u16string stem = word.substr(0, word.size() - endingSize);
    if (stem.ends_with(kZwnj) || stem.ends_with(u' '))
        stem.pop_back();
    return stem;
}

// Tries every ending, not just the first that fits, and goes on from each stem. For کتابهاشان the
// ending شان leaves کتابها, and the next level takes ها off to give کتاب, explained as "ها+شان":
// the inner ending is written first.
void takeEndings(Forms& out, const std::u16string& word, const std::u16string& how, int depth) {
    for (const std::u16string_view e : kEndings) {
        // Two units must remain before the ending. One of them may be a separator, so the stem
        // keeps at least one and the cut of its last letter below cannot underflow.
        if (!word.ends_with(e) || word.size() < e.size() + 2)
            continue;
        const std::u16string stem = before(word, e.size());
        const std::u16string step =
            how.empty() ? std::u16string(e) : std::u16string(e) + u'+' + how;
        out.add(stem, step);
        // ستارگان of ستاره, دانشجویان of دانشجو.
        const std::u16string shorter = stem.substr(0, stem.size() - 1);
        if (e == u"ان" && stem.ends_with(u'گ'))
            out.add(shorter + u'ه', step);
        if (e == u"ان" && stem.ends_with(u'ی'))
            out.add(shorter, step);
        // The first call passes depth 1, so at most two endings come off one after the other.
        if (depth < 2)
            takeEndings(out, stem, step, depth + 1);
    }
}

// A verb: prefix, stem, personal ending; a past stem ends in د or ت.
void takeVerb(Forms& out, const std::u16string& word) {
    // Each prefix that fits is tried, so a word in نمی is read again with ن and with no prefix;
    // the longer prefix comes first and its forms rank higher.
    static constexpr std::u16string_view prefixes[] = {u"نمی", u"می", u"ب", u"ن", u""};
    static constexpr std::u16string_view persons[] = {u"یم", u"ید", u"ند", u"م", u"ی", u"د", u""};
    for (const std::u16string_view p : prefixes) {
        if (!word.starts_with(p))
            continue;
        std::u16string rest = word.substr(p.size());
        if (rest.starts_with(kZwnj) || rest.starts_with(u' '))
            rest.erase(0, 1);
        for (const std::u16string_view person : persons) {
            if (p.empty() && person.empty())
                continue; // nothing marks it as a verb
            if (!rest.ends_with(person) || rest.size() < person.size() + 1)
                continue;
            const std::u16string stem = rest.substr(0, rest.size() - person.size());
            const std::u16string how =
                (p.empty() ? std::u16string() : std::u16string(p) + u'+') + u'*' +
                (person.empty() ? std::u16string() : u'+' + std::u16string(person));
            // Ending in د or ت does not prove a past stem, so the present reading below is tried
            // too: گرد gives گردن here and then گشتن from the table.
            if (stem.ends_with(u'د') || stem.ends_with(u'ت'))
                out.add(stem + u'ن', how);
            // The table goes before the rule, so a listed stem never gets the regular یدن form.
            if (const auto it = irregularPresentStems().find(stem);
                it != irregularPresentStems().end())
                out.add(std::u16string(it->second), how);
            else if (!stem.empty())
                out.add(stem + u"یدن", how);
        }
    }
}

} // namespace

std::vector<PersianForm> persianForms(std::u16string_view word) {
    const std::u16string letters = lettersOf(word);
    Forms out(letters);
    if (letters.size() < 2)
        return {};
    // Endings go first, so their forms rank above the verb's, and a form both find keeps the
    // ending's explanation.
    takeEndings(out, letters, std::u16string(), 1);
    takeVerb(out, letters);
    return out.take();
}

} // namespace lexora
