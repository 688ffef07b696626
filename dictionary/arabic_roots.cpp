#include "dictionary/arabic_roots.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace lexora {

namespace {

constexpr char16_t kAlef = u'\u0627';
constexpr char16_t kHamzaOnAlef = u'\u0623';
constexpr char16_t kHamzaUnderAlef = u'\u0625';
constexpr char16_t kMadda = u'\u0622';
constexpr char16_t kHamza = u'\u0621';
constexpr char16_t kHamzaOnWaw = u'\u0624';
constexpr char16_t kHamzaOnYeh = u'\u0626';
constexpr char16_t kMaksura = u'\u0649';
constexpr char16_t kYeh = u'\u064A';
constexpr char16_t kWaw = u'\u0648';
constexpr char16_t kTehMarbuta = u'\u0629';
constexpr char16_t kShadda = u'\u0651';

bool isHamza(char16_t u) {
    return u == kHamzaOnAlef || u == kHamzaUnderAlef || u == kMadda || u == kHamza ||
           u == kHamzaOnWaw || u == kHamzaOnYeh;
}

bool isArabicLetter(char16_t c) {
    return c >= 0x0621 && c <= 0x064A && c != 0x0640;
}

// The letters of the word, as the patterns read them.
std::u16string lettersOf(std::u16string_view word) {
    std::u16string out;
    out.reserve(word.size() + 2);
    for (const char16_t u : word) {
        if (u == kShadda) {
            // A doubled letter is written once with a shadda: مدّ is مدد.
            if (!out.empty())
                out += out.back();
            continue;
        }
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640 ||
            (u >= 0x200B && u <= 0x200F) || u == 0x061C)
            continue; // marks, tatweel, joiners, direction marks
        if (u == 0x06CC)
            out += kYeh; // Persian yeh
        else if (u == 0x06A9)
            out += u'\u0643'; // keheh
        else if (u == 0x0671)
            out += kAlef; // alef wasla
        else if (u == kMadda) {
            // آ is hamza and a long a: آمن is أأمن, of أمن.
            out += kHamzaOnAlef;
            out += kAlef;
        } else if (isArabicLetter(u))
            out += u;
        else
            return {};
    }
    return out;
}

struct Affix {
    const char16_t* text;
    int cost;
};

// Conjunctions, then a preposition, the article or the future's س.
constexpr Affix kConjunctions[] = {{u"", 0}, {u"\u0648", 1}, {u"\u0641", 1}};
constexpr Affix kProclitics[] = {
    {u"", 0},
    {u"\u0628", 1},             // ب
    {u"\u0643", 1},             // ك
    {u"\u0644", 1},             // ل
    {u"\u0627\u0644", 1},       // ال
    {u"\u0628\u0627\u0644", 2}, // بال
    {u"\u0643\u0627\u0644", 2}, // كال
    {u"\u0644\u0644", 2},       // لل: ل with the article
    {u"\u0633", 2},             // س of the future
};
// The attached pronouns.
constexpr Affix kEnclitics[] = {
    {u"", 0},
    {u"\u0647", 1},             // ه
    {u"\u0647\u0627", 1},       // ها
    {u"\u0647\u0645\u0627", 1}, // هما
    {u"\u0647\u0645", 1},       // هم
    {u"\u0647\u0646", 1},       // هن
    {u"\u0643", 1},             // ك
    {u"\u0643\u0645\u0627", 1}, // كما
    {u"\u0643\u0645", 1},       // كم
    {u"\u0643\u0646", 1},       // كن
    {u"\u064A", 2},             // ي
    {u"\u0646\u0627", 2},       // نا
    {u"\u0646\u064A", 1},       // ني
};
// Endings of number, gender, person and relation.
constexpr Affix kEndings[] = {
    {u"", 0},
    {u"\u0629", 1},             // ة
    {u"\u0627\u062A", 1},       // ات
    {u"\u0627\u0646", 1},       // ان
    {u"\u064A\u0646", 1},       // ين
    {u"\u0648\u0646", 1},       // ون
    {u"\u0648\u0627", 1},       // وا
    {u"\u062A\u0645", 1},       // تم
    {u"\u062A\u0646", 1},       // تن
    {u"\u062A\u0645\u0627", 1}, // تما
    {u"\u062A\u0627\u0646", 1}, // تان
    {u"\u062A\u064A\u0646", 1}, // تين
    {u"\u062A", 1},             // ت
    {u"\u0646\u0627", 1},       // نا
    {u"\u0627", 1},             // ا, also of the accusative: أدبا
    {u"\u0646", 2},             // ن
    {u"\u064A", 2},             // ي
    {u"\u064A\u0629", 2},       // ية
    {u"\u064A\u0627\u062A", 2}, // يات
    {u"\u064A\u0648\u0646", 2}, // يون
    {u"\u064A\u064A\u0646", 2}, // يين
};
// The prefixes of the imperfect: ي ت ن أ, and ا as hamza is often written.
constexpr char16_t kImperfect[] = {u'\u064A', u'\u062A', u'\u0646', kHamzaOnAlef, kAlef};

// The derivational patterns, radicals numbered. The cost says how much
// likelier a plainer reading is.
struct Pattern {
    const char16_t* form;
    int cost;
    // A first radical the word no longer shows, its digits then start at 2:
    // the و of وصل is assimilated to the ت of اتّصل.
    char16_t firstRadical = 0;
};
constexpr Pattern kPatterns[] = {
    {u"12", 3},
    {u"123", 0},
    {u"1\u062723", 1},                   // فاعل
    {u"12\u06273", 1},                   // فعال
    {u"12\u064A3", 1},                   // فعيل
    {u"12\u06483", 1},                   // فعول
    {u"\u0645123", 1},                   // مفعل
    {u"\u0623123", 1},                   // أفعل
    {u"\u0627123", 1},                   // افعل, أفعل without its hamza
    {u"\u062A123", 1},                   // تفعل
    {u"\u0646123", 2},                   // نفعل
    {u"123\u0649", 2},                   // فعلى
    {u"1\u064823", 2},                   // فوعل
    {u"1234", 3},                        // فعلل
    {u"1223", 1},                        // فعّل, its shadda written
    {u"\u06451223", 1},                  // مفعّل
    {u"\u062A1223", 1},                  // تفعّل
    {u"\u0645\u062A1223", 1},            // متفعّل
    {u"\u062712", 3},                    // اسم، ابن: a weak radical gone
    {u"\u062312\u064A3", 2},             // إفعيل
    {u"123\u06484", 3},                  // فعلول: برغوث
    {u"123\u06274", 3},                  // فعلال: برسام
    {u"123\u064A4", 3},                  // فعليل: دهليز
    {u"\u062712\u064823", 2},            // افعوعل: احدودب
    {u"\u0627\u062A23", 1, kWaw},        // اتّصل of وصل
    {u"\u0627\u062A2\u06273", 1, kWaw},  // اتّصال
    {u"\u0645\u062A23", 2, kWaw},        // متّصل
    {u"\u0645\u064A23", 1, kWaw},        // ميسم of وسم: و after kasra
    {u"\u0645\u064A2\u06273", 1, kWaw},  // ميزان of وزن
    {u"\u064512\u06483", 1},             // مفعول
    {u"\u064512\u06273", 2},             // مفعال
    {u"\u064512\u064A3", 2},             // مفعيل
    {u"\u062A12\u064A3", 1},             // تفعيل
    {u"\u062A1\u062723", 1},             // تفاعل
    {u"\u0627\u0646123", 1},             // انفعل
    {u"\u06271\u062A23", 1},             // افتعل
    {u"\u06271\u063723", 2},             // افتعل after ص ض ط ظ: اصطبر
    {u"\u06271\u062F23", 2},             // افتعل after د ذ ز: ازدحم
    {u"\u062312\u06273", 1},             // أفعال
    {u"\u062712\u06273", 1},             // افعال
    {u"\u06451\u062723", 1},             // مفاعل
    {u"1\u0648\u062723", 1},             // فواعل
    {u"12\u0627\u06263", 1},             // فعائل
    {u"\u06451\u062A23", 1},             // مفتعل
    {u"\u0645\u0646123", 1},             // منفعل
    {u"\u0645\u062A123", 1},             // متفعل
    {u"123\u0627\u0646", 2},             // فعلان
    {u"123\u0627\u0621", 2},             // فعلاء
    {u"1\u06272\u06483", 2},             // فاعول
    {u"\u062A12\u06273", 2},             // تفعال
    {u"\u062A1234", 3},                  // تفعلل
    {u"\u06451234", 3},                  // مفعلل
    {u"12\u062734", 3},                  // فعالل
    {u"\u0627\u0633\u062A123", 1},       // استفعل
    {u"\u0627\u064612\u06273", 1},       // انفعال
    {u"\u06271\u062A2\u06273", 1},       // افتعال
    {u"\u06271\u06372\u06273", 2},       // افتعال after ص ض ط ظ
    {u"\u06271\u062F2\u06273", 2},       // افتعال after د ذ ز
    {u"\u0645\u0633\u062A123", 1},       // مستفعل
    {u"\u06451\u06272\u064A3", 1},       // مفاعيل
    {u"\u062A1\u06272\u064A3", 2},       // تفاعيل
    {u"\u0645\u062A1\u062723", 1},       // متفاعل
    {u"12\u06273\u064A4", 3},            // فعاليل
    {u"\u0627\u0633\u062A12\u06273", 1}, // استفعال
    {u"\u0627\u0633\u062A1\u06273", 2},  // استفال: استقامة, its hollow radical gone
    {u"\u0645\u0633\u062A1\u06273", 2},  // مستفال
    {u"\u0627\u0633\u062A1\u06233", 3},  // the same with its hamza written
};

// A literal letter of a pattern matches the word's letter; hamza is often
// left off an alef.
bool literalMatches(char16_t pattern, char16_t letter) {
    if (pattern == letter)
        return true;
    if (pattern == kHamzaOnAlef || pattern == kAlef)
        return letter == kAlef || letter == kHamzaOnAlef || letter == kHamzaUnderAlef;
    return false;
}

class Collector {
public:
    void add(const std::u16string& root, int cost, const std::u16string& how) {
        auto it = best_.find(root);
        if (it == best_.end()) {
            best_.emplace(root, Entry{cost, how, order_++});
        } else if (cost < it->second.cost) {
            it->second.cost = cost;
            it->second.how = how;
        }
    }
    std::vector<RootCandidate> ranked() const {
        std::vector<std::pair<Entry, std::u16string>> all;
        for (const auto& [root, e] : best_)
            all.emplace_back(e, root);
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            return a.first.cost != b.first.cost ? a.first.cost < b.first.cost
                                                : a.first.order < b.first.order;
        });
        std::vector<RootCandidate> out;
        out.reserve(all.size());
        for (const auto& [e, root] : all)
            out.push_back({root, e.how, e.cost});
        return out;
    }

private:
    struct Entry {
        int cost;
        std::u16string how;
        int order;
    };
    std::map<std::u16string, Entry> best_;
    int order_ = 0;
};

// The readings of three radicals: hamza on any seat is أ; alef stands for a
// weak radical (و or ي) or, first, for hamza; alef maksura ends a root in ي
// or و.
void addTriliteral(Collector& out, const char16_t r[3], int cost, const std::u16string& how) {
    struct Reading {
        char16_t letter;
        int cost;
    };
    std::vector<Reading> at[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t u = r[i];
        if (u == kTehMarbuta)
            return;
        if (isHamza(r[i])) {
            // In the middle and at the end, a hamza often stands for a weak
            // radical: قائل of قول, سماء of سمو.
            if (i > 0)
                at[i] = {{kHamzaOnAlef, 0}, {kWaw, 1}, {kYeh, 1}};
            else
                at[i] = {{kHamzaOnAlef, 0}};
        } else if (i > 0 && (u == kWaw || u == kYeh)) {
            // The weak radicals turn into each other: ثياب of ثوب.
            at[i] = {{r[i], 0}, {u == kWaw ? kYeh : kWaw, 1}};
        } else if (u == kAlef) {
            if (i == 0)
                at[i] = {{kHamzaOnAlef, 1}};
            else
                at[i] = {{kWaw, 1}, {kYeh, 1}};
        } else if (u == kMaksura) {
            if (i != 2)
                return;
            at[i] = {{kYeh, 0}, {kWaw, 1}};
        } else {
            at[i] = {{r[i], 0}};
        }
    }
    for (const Reading& a : at[0])
        for (const Reading& b : at[1])
            for (const Reading& c : at[2])
                out.add({a.letter, b.letter, c.letter}, cost + a.cost + b.cost + c.cost, how);
}

// Two letters left: a radical is hidden. Doubled (مد of مدد), hollow (قل of
// قول), defective (دع of دعو), or assimilated (عد of وعد, most of all after
// the prefix of the imperfect, which takes its و away).
void addBiliteral(Collector& out, char16_t a, char16_t b, int cost, bool lostItsWaw,
                  const std::u16string& how) {
    if (a == kAlef || b == kAlef || a == kMaksura)
        return;
    const char16_t w = kWaw, y = kYeh, h = kHamzaOnAlef;
    const struct {
        char16_t r[3];
        int cost;
    } readings[] = {
        {{w, a, b}, lostItsWaw ? 0 : 2},
        {{a, b, b}, 1},
        {{a, w, b}, 1},
        {{a, y, b}, 1},
        {{a, b, y}, 1},
        {{a, b, w}, 1},
        {{h, a, b}, 2},
    };
    for (const auto& reading : readings)
        addTriliteral(out, reading.r, cost + reading.cost, how);
}

void matchPatterns(Collector& out, const std::u16string& stem, int cost, bool lostItsWaw,
                   const std::u16string& before, const std::u16string& after,
                   bool lastDoubled = false) {
    for (const Pattern& p : kPatterns) {
        const std::u16string_view form(p.form);
        if (form.size() != stem.size() || (lastDoubled && !form.ends_with(u'3')))
            continue;
        char16_t radicals[4] = {};
        int count = 0;
        if (p.firstRadical) {
            radicals[0] = p.firstRadical;
            count = 1;
        }
        bool fits = true;
        for (size_t i = 0; i < form.size() && fits; ++i) {
            const char16_t f = form[i];
            if (f >= u'1' && f <= u'4') {
                // A radical the pattern doubles is the same letter twice.
                if (int(f - u'0') <= count && radicals[f - u'1'] != stem[i]) {
                    fits = false;
                    break;
                }
                radicals[f - u'1'] = stem[i];
                count = std::max(count, int(f - u'0'));
            } else {
                fits = literalMatches(f, stem[i]);
            }
        }
        if (!fits)
            continue;
        const std::u16string how = before + std::u16string(form) + after;
        const int total = cost + p.cost;
        if (count == 2) {
            addBiliteral(out, radicals[0], radicals[1], total, lostItsWaw, how);
        } else if (count == 3) {
            addTriliteral(out, radicals, total, how);
        } else {
            std::u16string root;
            for (const char16_t r : radicals) {
                if (r == kAlef || r == kMaksura || r == kTehMarbuta) {
                    root.clear();
                    break;
                }
                root += isHamza(r) ? kHamzaOnAlef : r;
            }
            if (root.empty())
                continue;
            out.add(root, total, how);
            // زلزل: the classical dictionaries file a repeated pair under
            // the doubled root زلل.
            if (radicals[0] == radicals[2] && radicals[1] == radicals[3]) {
                const char16_t doubled[3] = {radicals[0], radicals[1], radicals[1]};
                addTriliteral(out, doubled, total, how);
            }
        }
    }
    // A doubled last radical is written once without its shadda: اضطرّ is
    // اضطرر.
    if (!lastDoubled && stem.size() >= 3)
        matchPatterns(out, stem + stem.back(), cost + 1, lostItsWaw, before, after, true);
}

std::u16string plus(std::u16string_view a, const char16_t* b) {
    return std::u16string(a) + b;
}

} // namespace

namespace {

// Each way of taking clitics and endings off the word's letters: fn gets the
// stem, the cost, whether the article came off, and what came off before and
// after it.
template <typename Fn> void forEachSplit(const std::u16string& letters, Fn&& fn) {
    for (const Affix& conj : kConjunctions) {
        const std::u16string_view c(conj.text);
        if (!letters.starts_with(c))
            continue;
        for (const Affix& pro : kProclitics) {
            const std::u16string front = plus(c, pro.text);
            if (!letters.starts_with(front) || letters.size() - front.size() < 2)
                continue;
            const bool article = std::u16string_view(pro.text).ends_with(u"\u0627\u0644") ||
                                 std::u16string_view(pro.text) == u"\u0644\u0644";
            for (const Affix& enc : kEnclitics) {
                if (article && *enc.text)
                    continue; // the article takes no attached pronoun
                for (const Affix& end : kEndings) {
                    const std::u16string back = plus(end.text, enc.text);
                    if (!letters.ends_with(back) || letters.size() < front.size() + back.size() + 2)
                        continue;
                    fn(letters.substr(front.size(), letters.size() - front.size() - back.size()),
                       conj.cost + pro.cost + enc.cost + end.cost, article, front, back);
                }
            }
        }
    }
}

} // namespace

std::vector<RootCandidate> arabicRoots(std::u16string_view word) {
    const std::u16string letters = lettersOf(word);
    if (letters.size() < 2)
        return {};
    Collector out;
    // A word that begins with the article is read with it taken off, save
    // when nothing else fits.
    const bool looksDefinite =
        letters.size() > 4 && (letters.starts_with(u"\u0627\u0644") ||
                               std::u16string_view(letters).substr(1).starts_with(u"\u0627\u0644"));
    forEachSplit(letters, [&](const std::u16string& stem, int cost, bool article,
                              const std::u16string& front, const std::u16string& back) {
        if (looksDefinite && !article)
            cost += 2;
        const std::u16string before = front.empty() ? std::u16string() : front + u'+';
        const std::u16string after = back.empty() ? std::u16string() : u'+' + back;
        // صفة of وصف: a noun of two letters and teh marbuta has lost the و
        // of its root, as the imperfect does.
        matchPatterns(out, stem, cost, stem.size() == 2 && back.starts_with(kTehMarbuta), before,
                      after);
        // The prefix of the imperfect, with what is left of the stem.
        if (article || stem.size() < 3 ||
            std::find(std::begin(kImperfect), std::end(kImperfect), stem[0]) ==
                std::end(kImperfect))
            return;
        matchPatterns(out, stem.substr(1), cost + 1, true, before + stem[0] + u'+', after);
    });
    return out.ranked();
}

std::vector<RootCandidate> arabicStems(std::u16string_view word) {
    const std::u16string letters = lettersOf(word);
    if (letters.size() < 2)
        return {};
    Collector out;
    forEachSplit(letters, [&](const std::u16string& stem, int cost, bool,
                              const std::u16string& front, const std::u16string& back) {
        if (front.empty() && back.empty())
            return; // the word itself
        const std::u16string how = (front.empty() ? std::u16string() : front + u'+') + u'*' +
                                   (back.empty() ? std::u16string() : u'+' + back);
        out.add(stem, cost, how);
        // A feminine noun keeps its ending in the dictionary: مدرسة of
        // المدرسة, سيارة of السيارات.
        if (back.starts_with(kTehMarbuta) || back.starts_with(u"\u0627\u062A"))
            out.add(stem + kTehMarbuta, cost, how);
    });
    return out.ranked();
}

std::vector<RootCandidate>
arabicRootsIn(std::u16string_view word,
              const std::function<std::u16string(const std::u16string&)>& headwordOf) {
    std::vector<RootCandidate> out;
    for (RootCandidate c : arabicRoots(word)) {
        std::u16string headword = headwordOf(c.root);
        const bool weakEnd = c.root.ends_with(kWaw) || c.root.ends_with(kYeh);
        const std::u16string stem = c.root.substr(0, c.root.size() - 1);
        if (headword.empty() && weakEnd)
            headword = headwordOf(stem + kAlef);
        if (headword.empty() && weakEnd)
            headword = headwordOf(stem + kMaksura);
        if (headword.empty())
            continue;
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const RootCandidate& o) { return o.root == headword; });
        if (seen)
            continue;
        c.root = headword;
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace lexora
