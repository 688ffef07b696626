#pragma once

#include <QStringView>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lexora {

class LikePattern;

// One key per row slot, every key packed after the one before in a single
// array of UTF-16 code units. A filter reads every key of a table; one
// contiguous run searched for the pattern's literal part goes at the speed
// memory streams, where visiting the rows one by one does not. A key that
// changes is written again at the end; its old place is skipped from then on.
//
// Nothing here knows which column the keys are: the loose second keys of the
// same rows are a second PackedKeys.
//
// A key's units never move while the PackedKeys lasts (a key set again is
// written anew, its old units left in place), so the row store keeps no key
// of its own and a Row it makes can point into them and stay valid. What
// reserve() made room for lies in one array; keys set beyond it go into
// further arrays, never into a larger copy of the first.
class PackedKeys {
public:
    void reserve(size_t keyCount, size_t units);
    // Sets a slot's key; a null key never matches anything.
    void set(uint32_t slot, QStringView key, bool isNull);
    // The slot no longer has a key (a deleted row, a dropped insert).
    void clear(uint32_t slot);

    bool has(uint32_t slot) const { return slot < runOf_.size() && runOf_[slot] != kNoKey; }
    QStringView key(uint32_t slot) const;
    // The code units a full scan reads, stale places included.
    size_t scannedUnits() const { return total_; }

    // The slots whose key matches the pattern, in the order their keys lie.
    void scan(const LikePattern& pattern, std::vector<uint32_t>& hits) const;
    // Whether one slot's key matches.
    bool matches(const LikePattern& pattern, uint32_t slot) const;

    // The first place at or after p where the needle starts, or null: the
    // substring search the scan runs, open to its tests and benchmarks.
    static const char16_t* find(const char16_t* p, const char16_t* end, std::u16string_view needle);

private:
    static constexpr uint32_t kNoKey = UINT32_MAX;
    // Places are counted across the arrays as if they lay end to end: an
    // array starts where the one before it ends, whatever room that one
    // had left.
    struct Segment {
        std::unique_ptr<char16_t[]> units;
        uint32_t start = 0; // the place of its first unit
        uint32_t size = 0;
        uint32_t capacity = 0;
    };
    const Segment& segmentOf(uint32_t place) const;
    void addSegment(size_t capacity);
    std::vector<Segment> segments_;
    uint32_t total_ = 0;
    // The keys in the order they lie, current or left behind: where each
    // ends and whose it is. A key starts where the one before it ends.
    std::vector<uint32_t> runEnd_;
    std::vector<uint32_t> runOwner_;
    // By slot: which of them is the slot's key now, or kNoKey.
    std::vector<uint32_t> runOf_;
    uint32_t runBegin(size_t run) const { return run == 0 ? 0 : runEnd_[run - 1]; }
};

} // namespace lexora
