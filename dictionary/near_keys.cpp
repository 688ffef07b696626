#include "dictionary/near_keys.h"

#include <algorithm>

namespace lexora {

int nearEditsFor(const QString& key) {
    return key.size() >= 5 ? 2 : 1;
}

namespace {

class Walk {
public:
    Walk(const QString& key, int maxEdits, const SortedKeys& keys)
        : key_(key), max_(maxEdits), keys_(keys) {}

    // The keys at [lo, hi) all begin with the walked prefix of `depth`
    // letters; `row` holds its edit distances to each prefix of the key.
    void from(int lo, int hi, int depth, const std::vector<int>& row) {
        if (*std::min_element(row.begin(), row.end()) > max_)
            return;
        int pos = lo;
        while (pos < hi && keys_.keyAt(pos).size() == depth) {
            // The prefix is a key itself (the shorter keys come first).
            if (depth > 0 && row.back() <= max_ && (pos == lo))
                found.push_back({keys_.keyAt(pos).toString(), row.back()});
            ++pos;
        }
        while (pos < hi) {
            const QChar c = keys_.keyAt(pos)[depth];
            // The run of keys with c at this depth: the letters there are in
            // order within [pos, hi).
            int a = pos, b = hi;
            while (a < b) {
                const int mid = a + (b - a) / 2;
                if (keys_.keyAt(mid)[depth] <= c)
                    a = mid + 1;
                else
                    b = mid;
            }
            from(pos, a, depth + 1, step(row, c));
            pos = a;
        }
    }

    std::vector<NearKey> found;

private:
    // The next row of edit distances, the walked prefix one letter longer.
    std::vector<int> step(const std::vector<int>& row, QChar c) const {
        std::vector<int> next(row.size());
        next[0] = row[0] + 1;
        for (size_t i = 1; i < row.size(); ++i) {
            const int substitute = row[i - 1] + (key_[qsizetype(i) - 1] == c ? 0 : 1);
            next[i] = std::min({row[i] + 1, next[i - 1] + 1, substitute});
        }
        return next;
    }

    const QString& key_;
    const int max_;
    const SortedKeys& keys_;
};

} // namespace

std::vector<NearKey> nearKeys(const QString& key, int maxEdits, const SortedKeys& keys,
                              size_t most) {
    std::vector<int> row(size_t(key.size()) + 1);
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
