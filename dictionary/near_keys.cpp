#include "dictionary/near_keys.h"

#include <algorithm>

namespace lexora {

int nearEditsFor(std::u16string_view key) {
    return key.size() >= 5 ? 2 : 1;
}

namespace {

class Walk {
public:
    Walk(std::u16string_view key, int maxEdits, const SortedKeys& keys)
        : key_(key), max_(maxEdits), keys_(keys) {}

    // The keys at [lo, hi) all begin with the walked prefix of `depth`
    // letters; `row` holds its edit distances to each prefix of the key.
    void from(int lo, int hi, size_t depth, const std::vector<int>& row) {
        const int least = *std::min_element(row.begin(), row.end());
        if (least > max_)
            return;
        int pos = lo;
        while (pos < hi && keys_.keyAt(pos).size() == depth) {
            // The prefix is a key itself (the shorter keys come first).
            if (depth > 0 && row.back() <= max_ && pos == lo)
                found.push_back({std::u16string(keys_.keyAt(pos)), row.back()});
            ++pos;
        }
        if (pos == hi)
            return;
        if (least < max_) {
            // Any letter may come next: each run of one letter in turn.
            while (pos < hi) {
                const char16_t c = keys_.keyAt(pos)[depth];
                const int end = runEnd(pos, hi, depth, c);
                from(pos, end, depth + 1, step(row, c));
                pos = end;
            }
            return;
        }
        // Every edit is spent: only a letter that continues the key where
        // the prefix already matches it at the full count keeps the walk
        // within reach, so only those runs are looked for.
        std::u16string tried;
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            const char16_t c = key_[i];
            if (row[i] != max_ || tried.find(c) != std::u16string::npos)
                continue;
            tried += c;
            const int begin = runStart(pos, hi, depth, c);
            const int end = runEnd(begin, hi, depth, c);
            if (begin < end)
                from(begin, end, depth + 1, step(row, c));
        }
    }

    std::vector<NearKey> found;

private:
    // The first position in [lo, hi) whose letter at `depth` is c or after
    // it (runStart), or after it (runEnd): the letters there are in order
    // within the run.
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
    int runEnd(int lo, int hi, size_t depth, char16_t c) const {
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (keys_.keyAt(mid)[depth] <= c)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // The next row of edit distances, the walked prefix one letter longer.
    std::vector<int> step(const std::vector<int>& row, char16_t c) const {
        std::vector<int> next(row.size());
        next[0] = row[0] + 1;
        for (size_t i = 1; i < row.size(); ++i) {
            const int substitute = row[i - 1] + (key_[i - 1] == c ? 0 : 1);
            next[i] = std::min({row[i] + 1, next[i - 1] + 1, substitute});
        }
        return next;
    }

    const std::u16string_view key_;
    const int max_;
    const SortedKeys& keys_;
};

} // namespace

std::vector<NearKey> nearKeys(std::u16string_view key, int maxEdits, const SortedKeys& keys,
                              size_t most) {
    std::vector<int> row(key.size() + 1);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = int(i);
    Walk walk(key, maxEdits, keys);
    walk.from(0, keys.keyCount(), 0, row);
    std::stable_sort(walk.found.begin(), walk.found.end(),
                     [](const NearKey& a, const NearKey& b) { return a.edits < b.edits; });
    if (walk.found.size() > most)
        walk.found.resize(most);
    return walk.found;
}

} // namespace lexora
