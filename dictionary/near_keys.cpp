#include "dictionary/near_keys.h"

#include <algorithm>

namespace lexora {

int nearEditsFor(const QString& key) {
    return key.size() >= 5 ? 2 : 1;
}

namespace {

class Walk {
public:
    Walk(const QString& key, int maxEdits, const std::function<QString(const QString&)>& next)
        : key_(key), max_(maxEdits), next_(next) {}

    void from(const QString& prefix, const std::vector<int>& row) {
        if (*std::min_element(row.begin(), row.end()) > max_)
            return;
        QString at = next_(prefix);
        while (!at.isNull() && at.startsWith(prefix)) {
            if (at.size() == prefix.size()) {
                if (row.back() <= max_)
                    found.push_back({at, row.back()});
                at = next_(prefix + QChar(u'\0'));
                continue;
            }
            const QChar c = at[prefix.size()];
            from(prefix + c, step(row, c));
            if (c.unicode() == 0xFFFF)
                break;
            // Past every key under prefix + c.
            at = next_(prefix + QChar(char16_t(c.unicode() + 1)));
        }
    }

    std::vector<NearKey> found;

private:
    // The next row of the edit distances between the key's prefixes and the
    // walked prefix, one letter longer.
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
    const std::function<QString(const QString&)>& next_;
};

} // namespace

std::vector<NearKey> nearKeys(const QString& key, int maxEdits,
                              const std::function<QString(const QString&)>& firstAtOrAfter,
                              size_t most) {
    std::vector<int> row(size_t(key.size()) + 1);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = int(i);
    Walk walk(key, maxEdits, firstAtOrAfter);
    walk.from(QString(""), row);
    std::stable_sort(walk.found.begin(), walk.found.end(),
                     [](const NearKey& a, const NearKey& b) { return a.edits < b.edits; });
    if (walk.found.size() > most)
        walk.found.resize(most);
    return walk.found;
}

} // namespace lexora
