/*
 * Keeps a trail of shown entries with one current position: a visit cuts what follows that
 * position and appends, while back and forward move only the position, passing over entries the
 * caller's test rejects.
 */
#include "app/entry_history.h"

namespace lexora::app {

void EntryHistory::visit(const Entry& e) {
    if (!entries_.empty() && entries_[pos_] == e)
        return;
    if (!entries_.empty())
        entries_.erase(entries_.begin() + qsizetype(pos_) + 1, entries_.end());
    entries_.push_back(e);
    if (entries_.size() > kLimit)
        entries_.pop_front();
    // Set after the trim: the 101st entry pushes out the first, leaving pos_ at 99.
    pos_ = entries_.size() - 1;
}

std::optional<EntryHistory::Entry> EntryHistory::back(const Exists& exists) {
    // Tests before stepping down: pos_ 2 tries 1, then 0; pos_ 0 tries nothing.
    for (size_t i = pos_; i-- > 0;) {
        if (exists(entries_[i])) {
            pos_ = i;
            return entries_[i];
        }
    }
    return std::nullopt;
}

std::optional<EntryHistory::Entry> EntryHistory::forward(const Exists& exists) {
    for (size_t i = pos_ + 1; i < entries_.size(); ++i) {
        if (exists(entries_[i])) {
            pos_ = i;
            return entries_[i];
        }
    }
    return std::nullopt;
}

std::optional<EntryHistory::Entry> EntryHistory::current() const {
    if (entries_.empty())
        return std::nullopt;
    return entries_[pos_];
}

} // namespace lexora::app
