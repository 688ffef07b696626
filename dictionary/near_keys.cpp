#include "dictionary/near_keys.h"

#include "dictionary/plain_text.h"

#include <algorithm>
#include <unordered_map>

namespace lexora {

int nearEditsFor(std::u16string_view key) {
    return key.size() >= 5 ? 2 : 1;
}

namespace {

// The code units that become a given letter in the loose form, and the
// ranges of those the loose form drops, read off the loose rule itself.
class LooseLetters {
public:
    static const LooseLetters& get() {
        static const LooseLetters table;
        return table;
    }
    // The letter itself and the others the loose form makes it.
    std::u16string variants(char16_t l) const {
        const auto it = others_.find(l);
        return it == others_.end() ? std::u16string(1, l) : l + it->second;
    }
    const std::vector<std::pair<char16_t, char16_t>>& dropped() const { return dropped_; }

private:
    LooseLetters() {
        for (char32_t c = 1; c < 0x10000; ++c) {
            const char16_t l = plain::looseLetter(char16_t(c));
            if (!l) {
                if (!dropped_.empty() && dropped_.back().second + 1 == char16_t(c))
                    dropped_.back().second = char16_t(c);
                else
                    dropped_.push_back({char16_t(c), char16_t(c)});
            } else if (l != c) {
                others_[l] += char16_t(c);
            }
        }
    }
    std::unordered_map<char16_t, std::u16string> others_;
    std::vector<std::pair<char16_t, char16_t>> dropped_;
};

struct Found {
    int pos;
    int edits;
};

class Walk {
public:
    Walk(std::u16string_view loose, int maxEdits, const SortedKeys& keys)
        : loose_(loose), max_(maxEdits), keys_(keys), letters_(LooseLetters::get()) {}

    // The keys at [lo, hi) all begin with the walked prefix of `depth` code
    // units; `row` holds the edit distances of its loose form to each prefix
    // of the loose text.
    void from(int lo, int hi, size_t depth, const std::vector<int>& row) {
        const int least = *std::min_element(row.begin(), row.end());
        if (least > max_)
            return;
        int pos = lo;
        while (pos < hi && keys_.keyAt(pos).size() == depth) {
            // The prefix is a key itself (the shorter keys come first).
            if (depth > 0 && row.back() <= max_ && pos == lo)
                found.push_back({pos, row.back()});
            ++pos;
        }
        if (pos == hi)
            return;
        if (least < max_) {
            // Any letter may come next: each run of one letter in turn.
            childrenIn(pos, hi, depth, row);
            return;
        }
        // Every edit is spent: only a letter the loose form drops, or one
        // that continues the text where the prefix matches it at the full
        // count, keeps the walk within reach.
        std::u16string wanted;
        for (size_t i = 0; i + 1 < row.size(); ++i)
            if (row[i] == max_ && wanted.find(loose_[i]) == std::u16string::npos)
                wanted += loose_[i];
        const auto allowed = [&](char16_t c) {
            const char16_t l = plain::looseLetter(c);
            return !l || wanted.find(l) != std::u16string::npos;
        };
        if (hi - pos <= kFewKeys) {
            // Few keys: stepping from one letter's run to the next is
            // cheaper than looking for each allowed letter.
            while (pos < hi) {
                const char16_t c = keys_.keyAt(pos)[depth];
                const int end = runEnd(pos, hi, depth, c);
                if (allowed(c))
                    descend(pos, end, depth, c, row);
                pos = end;
            }
            return;
        }
        // Many: only the runs of the allowed letters are looked for, and
        // only where the letters of the run can hold them.
        const char16_t lowest = keys_.keyAt(pos)[depth];
        const char16_t highest = keys_.keyAt(hi - 1)[depth];
        for (const auto& [first, last] : letters_.dropped()) {
            if (last < lowest || first > highest)
                continue;
            const int begin = runStart(pos, hi, depth, first);
            if (begin == hi || keys_.keyAt(begin)[depth] > last)
                continue; // none of them here
            childrenIn(begin, runStart(begin, hi, depth, char16_t(last + 1)), depth, row);
        }
        for (const char16_t l : wanted) {
            for (const char16_t c : letters_.variants(l)) {
                if (c < lowest || c > highest)
                    continue;
                const int begin = runStart(pos, hi, depth, c);
                if (begin < hi && keys_.keyAt(begin)[depth] == c)
                    descend(begin, runEnd(begin, hi, depth, c), depth, c, row);
            }
        }
    }

    std::vector<Found> found;

private:
    static constexpr int kFewKeys = 16;

    // Walks the run [pos, end) of keys with c at `depth`.
    void descend(int pos, int end, size_t depth, char16_t c, const std::vector<int>& row) {
        const char16_t l = plain::looseLetter(c);
        from(pos, end, depth + 1, l ? step(row, l) : row);
    }
    // Walks each run of one letter at `depth` in [pos, hi).
    void childrenIn(int pos, int hi, size_t depth, const std::vector<int>& row) {
        while (pos < hi) {
            const char16_t c = keys_.keyAt(pos)[depth];
            const int end = runEnd(pos, hi, depth, c);
            descend(pos, end, depth, c, row);
            pos = end;
        }
    }

    // The first position in [lo, hi) whose letter at `depth` is c or after
    // it: the letters there are in order within the run.
    int runStart(int lo, int hi, size_t depth, char16_t c) const {
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (keys_.keyAt(mid)[depth] < c)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    // The first position after lo whose letter at `depth` comes after c,
    // lo's own letter being c. Runs are mostly short: the end is found by
    // doubling steps from lo, then halving the last one.
    int runEnd(int lo, int hi, size_t depth, char16_t c) const {
        int step = 1;
        int last = lo; // known to hold c
        while (last + step < hi && keys_.keyAt(last + step)[depth] <= c) {
            last += step;
            step *= 2;
        }
        int a = last + 1, b = std::min(hi, last + step);
        while (a < b) {
            const int mid = a + (b - a) / 2;
            if (keys_.keyAt(mid)[depth] <= c)
                a = mid + 1;
            else
                b = mid;
        }
        return a;
    }

    // The next row of edit distances, the walked loose prefix one letter longer.
    std::vector<int> step(const std::vector<int>& row, char16_t l) const {
        std::vector<int> next(row.size());
        next[0] = row[0] + 1;
        for (size_t i = 1; i < row.size(); ++i) {
            const int substitute = row[i - 1] + (loose_[i - 1] == l ? 0 : 1);
            next[i] = std::min({row[i] + 1, next[i - 1] + 1, substitute});
        }
        return next;
    }

    const std::u16string_view loose_;
    const int max_;
    const SortedKeys& keys_;
    const LooseLetters& letters_;
};

} // namespace

std::vector<NearKey> nearKeys(std::u16string_view loose, int maxEdits, const SortedKeys& keys,
                              size_t most) {
    std::vector<int> row(loose.size() + 1);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = int(i);
    Walk walk(loose, maxEdits, keys);
    walk.from(0, keys.keyCount(), 0, row);
    // Nearest first, and in list order among the equally near.
    std::sort(walk.found.begin(), walk.found.end(), [](const Found& a, const Found& b) {
        return a.edits != b.edits ? a.edits < b.edits : a.pos < b.pos;
    });
    std::vector<NearKey> out;
    for (size_t i = 0; i < walk.found.size() && i < most; ++i)
        out.push_back({std::u16string(keys.keyAt(walk.found[i].pos)), walk.found[i].edits});
    return out;
}

} // namespace lexora
