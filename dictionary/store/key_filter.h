#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace lexora {

class RowStore;

// Which live rows of a table have a key LIKE a pattern, in the list's order
// (zvag, ties by id). One scan of the table's packed keys; and when the
// pattern asks at least what the previous one asked ("%ab%" after "%a%",
// typing that extends the filter text), a pass over the previous result
// instead, as long as no row has changed since.
class KeyFilter {
public:
    // Loose: the pattern is matched against the rows' loose keys.
    std::vector<uint32_t> run(RowStore& store, const QString& pattern, bool loose);
    // Whether the last run narrowed the one before instead of scanning.
    bool narrowed() const { return narrowed_; }
    // Forgets the last result.
    void reset();

private:
    bool narrows(const RowStore& store, const QString& pattern, bool loose) const;

    const RowStore* store_ = nullptr;
    uint64_t generation_ = 0;
    bool loose_ = false;
    QString pattern_;
    std::vector<uint32_t> rows_;
    bool narrowed_ = false;
    // Kept between runs: a byte a slot, cleared after each use.
    std::vector<uint8_t> flags_;
    std::vector<uint32_t> hits_;
};

} // namespace lexora
