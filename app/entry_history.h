#pragma once

#include <QtGlobal>
#include <deque>
#include <functional>
#include <optional>

namespace lexora::app {

// The entries shown since the program started, across dictionaries, with a
// place to go back and forward from, as a web browser keeps its pages.
//
// An entry is named by its dictionary and its id, never by a position in a
// list: lists are re-filtered and rows move, but an id stays with its entry
// until the entry is deleted.
class EntryHistory {
public:
    struct Entry {
        int kind = -1;
        qint64 id = 0;
        bool operator==(const Entry&) const = default;
    };
    // Whether an entry still exists; deleted entries are stepped over.
    using Exists = std::function<bool(const Entry&)>;

    static constexpr size_t kLimit = 100;

    // An entry was shown. Showing the current one again changes nothing; a
    // new one drops whatever lay ahead (forward) and, past the limit, the
    // oldest entry.
    void visit(const Entry& e);

    // The nearest existing entry behind (ahead of) the current one, which
    // becomes current; nullopt, changing nothing, when there is none.
    std::optional<Entry> back(const Exists& exists);
    std::optional<Entry> forward(const Exists& exists);

    bool canGoBack() const { return pos_ > 0; }
    bool canGoForward() const { return pos_ + 1 < entries_.size(); }
    size_t size() const { return entries_.size(); }
    std::optional<Entry> current() const;

private:
    std::deque<Entry> entries_;
    size_t pos_ = 0; // index of the current entry; meaningless while empty
};

} // namespace lexora::app
