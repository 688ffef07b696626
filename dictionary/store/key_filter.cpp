#include "dictionary/store/key_filter.h"

#include "dictionary/like_pattern.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/row_store.h"

#include <algorithm>

namespace lexora {

namespace {

bool hasSurrogate(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

void KeyFilter::reset() {
    store_ = nullptr;
    pattern_.clear();
    rows_.clear();
    narrowed_ = false;
}

bool KeyFilter::narrows(const RowStore& store, const QString& pattern, bool loose) const {
    // A text that holds a LIKE pattern C as a piece, anywhere in it, matches
    // only texts that "%C%" matches: every pattern's texts are a subset of
    // "%"'s. So a result for "%C%" holds every row the new pattern can keep,
    // as long as no row changed in between. A surrogate could be a half
    // whose pair the two patterns split differently; such texts scan again.
    if (&store != store_ || store.generation() != generation_ || loose != loose_)
        return false;
    if (pattern_.size() < 2 || !pattern_.startsWith(u'%') || !pattern_.endsWith(u'%'))
        return false;
    if (hasSurrogate(pattern) || hasSurrogate(pattern_))
        return false;
    return pattern.contains(QStringView(pattern_).mid(1, pattern_.size() - 2));
}

std::vector<uint32_t> KeyFilter::run(RowStore& store, const QString& pattern, bool loose) {
    const PackedKeys& keys = loose ? store.looseKeys().packed() : store.packedKeys();
    const LikePattern like(pattern);
    std::vector<uint32_t> result;
    narrowed_ = narrows(store, pattern, loose);
    if (narrowed_) {
        // The previous result is in the list's order already.
        for (uint32_t r : rows_)
            if (keys.matches(like, r))
                result.push_back(r);
    } else {
        keys.scan(like, hits_);
        const SortedIndex& order = store.byZvag();
        if (hits_.size() * 16 < size_t(order.size())) {
            // Few hits: sorting them costs less than walking the whole order.
            SortedIndex sorted(store, Column::Zvag);
            sorted.assign(hits_);
            result = sorted.rows();
        } else {
            flags_.resize(std::max(flags_.size(), size_t(store.slotCount())));
            for (uint32_t r : hits_)
                flags_[r] = 1;
            result.reserve(hits_.size());
            for (uint32_t r : order.rows())
                if (flags_[r]) {
                    result.push_back(r);
                    flags_[r] = 0;
                }
            if (result.size() != hits_.size())
                for (uint32_t r : hits_)
                    flags_[r] = 0;
        }
    }
    store_ = &store;
    generation_ = store.generation();
    loose_ = loose;
    pattern_ = pattern;
    rows_ = result;
    return result;
}

} // namespace lexora
