#include "dictionary/store/packed_keys.h"

#include "dictionary/like_pattern.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lexora {

namespace {

bool sameUnits(const char16_t* a, const char16_t* b, size_t n) {
    return n == 0 || std::memcmp(a, b, n * sizeof(char16_t)) == 0;
}

// The tail of every search, and the whole of it on processors without the
// vector units below: one candidate start at a time.
const char16_t* findPlain(const char16_t* p, const char16_t* lastStart,
                          std::u16string_view needle) {
    const size_t len = needle.size();
    const char16_t first = needle.front();
    const char16_t last = needle.back();
    for (; p <= lastStart; ++p)
        if (p[0] == first && p[len - 1] == last && sameUnits(p + 1, needle.data() + 1, len - 1))
            return p;
    return nullptr;
}

#if defined(__x86_64__)
// Sixteen candidate starts at a time: a start must hold the needle's first
// unit and, len - 1 units on, its last one; only where both agree are the
// units between compared. A needle's two ends are rarely common together,
// so few places get that far and the loop runs at the speed keys stream in.
__attribute__((target("avx2"))) const char16_t*
findAvx2(const char16_t* p, const char16_t* lastStart, std::u16string_view needle) {
    const size_t len = needle.size();
    const __m256i wantFirst = _mm256_set1_epi16(short(needle.front()));
    const __m256i wantLast = _mm256_set1_epi16(short(needle.back()));
    for (; p + 15 <= lastStart; p += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + len - 1));
        auto mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi16(a, wantFirst), _mm256_cmpeq_epi16(b, wantLast))));
        while (mask) {
            const unsigned byte = unsigned(__builtin_ctz(mask));
            const char16_t* s = p + byte / 2;
            if (len <= 2 || sameUnits(s + 1, needle.data() + 1, len - 2))
                return s;
            mask &= ~(3u << byte);
        }
    }
    return findPlain(p, lastStart, needle);
}

// The same eight starts at a time, with the vector unit every x86-64 has.
const char16_t* findSse2(const char16_t* p, const char16_t* lastStart, std::u16string_view needle) {
    const size_t len = needle.size();
    const __m128i wantFirst = _mm_set1_epi16(short(needle.front()));
    const __m128i wantLast = _mm_set1_epi16(short(needle.back()));
    for (; p + 7 <= lastStart; p += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + len - 1));
        auto mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(a, wantFirst), _mm_cmpeq_epi16(b, wantLast))));
        while (mask) {
            const unsigned byte = unsigned(__builtin_ctz(mask));
            const char16_t* s = p + byte / 2;
            if (len <= 2 || sameUnits(s + 1, needle.data() + 1, len - 2))
                return s;
            mask &= ~(3u << byte);
        }
    }
    return findPlain(p, lastStart, needle);
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

const char16_t* PackedKeys::find(const char16_t* p, const char16_t* end,
                                 std::u16string_view needle) {
    if (needle.empty())
        return p <= end ? p : nullptr;
    if (end < p || size_t(end - p) < needle.size())
        return nullptr;
    const char16_t* const lastStart = end - needle.size();
#if defined(__x86_64__)
    return kHaveAvx2 ? findAvx2(p, lastStart, needle) : findSse2(p, lastStart, needle);
#else
    return findPlain(p, lastStart, needle);
#endif
}

namespace {
[[noreturn]] void tooManyUnits() {
    throw std::length_error("The keys of one table exceed what a filter can scan.");
}
} // namespace

void PackedKeys::addSegment(size_t capacity) {
    Segment seg;
    seg.units.reset(new char16_t[capacity]); // left unset: only what is written is read
    seg.start = total_;
    seg.capacity = uint32_t(capacity);
    segments_.push_back(std::move(seg));
}

const PackedKeys::Segment& PackedKeys::segmentOf(uint32_t place) const {
    // The last array starting at or before the place; there are few.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), place,
                               [](uint32_t p, const Segment& seg) { return p < seg.start; });
    return *(it - 1);
}

void PackedKeys::reserve(size_t keyCount, size_t units) {
    if (runOf_.size() < keyCount)
        runOf_.resize(keyCount, kNoKey);
    runEnd_.reserve(keyCount);
    runOwner_.reserve(keyCount);
    if (size_t(total_) + units >= size_t(kNoKey))
        tooManyUnits();
    if (units > 0 &&
        (segments_.empty() || segments_.back().capacity - segments_.back().size < units))
        addSegment(units);
}

void PackedKeys::set(uint32_t slot, QStringView key, bool isNull) {
    if (slot >= runOf_.size())
        runOf_.resize(size_t(slot) + 1, kNoKey);
    if (isNull) {
        runOf_[slot] = kNoKey;
        return;
    }
    if (size_t(total_) + size_t(key.size()) >= size_t(kNoKey))
        tooManyUnits();
    const auto length = uint32_t(key.size());
    if (length > 0 &&
        (segments_.empty() || segments_.back().capacity - segments_.back().size < length))
        // Keys set one at a time (edits) get room for many more after them.
        addSegment(std::max({size_t(length), size_t(total_) / 8, size_t(4096)}));
    if (runEnd_.size() >= size_t(kNoKey))
        tooManyUnits();
    if (length > 0) {
        Segment& seg = segments_.back();
        std::memcpy(seg.units.get() + seg.size, key.utf16(), size_t(length) * sizeof(char16_t));
        seg.size += length;
        total_ += length;
    }
    runOf_[slot] = uint32_t(runEnd_.size());
    runEnd_.push_back(total_);
    runOwner_.push_back(slot);
}

void PackedKeys::clear(uint32_t slot) {
    if (slot < runOf_.size())
        runOf_[slot] = kNoKey;
}

QStringView PackedKeys::key(uint32_t slot) const {
    if (!has(slot))
        return {};
    const uint32_t run = runOf_[slot];
    const uint32_t begin = runBegin(run);
    const uint32_t length = runEnd_[run] - begin;
    if (length == 0)
        return QStringView(u"", 0);
    const Segment& seg = segmentOf(begin);
    return QStringView(seg.units.get() + (begin - seg.start), qsizetype(length));
}

namespace {

// A run found as it stands is the whole answer only when the pattern asks
// nothing else, and when the run cannot have been found inside a character:
// LIKE looks for pieces at character starts, and a run that begins with the
// second half of a surrogate pair could be found in the middle of one.
bool runDecides(const LikePattern& pattern) {
    const std::u16string_view run = pattern.requiredRun();
    return pattern.onlyRequiresRun() && !run.empty() &&
           !(run.front() >= 0xDC00 && run.front() <= 0xDFFF);
}

} // namespace

bool PackedKeys::matches(const LikePattern& pattern, uint32_t slot) const {
    if (!has(slot))
        return false;
    const QStringView k = key(slot);
    if (runDecides(pattern))
        return find(k.utf16(), k.utf16() + k.size(), pattern.requiredRun()) != nullptr;
    return pattern.matches(k);
}

void PackedKeys::scan(const LikePattern& pattern, std::vector<uint32_t>& hits) const {
    hits.clear();
    const std::u16string_view run = pattern.requiredRun();
    if (run.empty()) {
        // Nothing to search for as it stands ("_", Latin letters): every key
        // is matched in turn, in the order they lie.
        for (size_t e = 0; e < runOwner_.size(); ++e) {
            const uint32_t slot = runOwner_[e];
            if (runOf_[slot] == e && pattern.matches(key(slot)))
                hits.push_back(slot);
        }
        return;
    }
    const bool decides = runDecides(pattern);
    // Search each array for the run; each place found names the key that
    // holds it, and the search goes on after that key.
    const auto ends = runEnd_.begin();
    size_t e = 0;
    for (const Segment& seg : segments_) {
        const char16_t* const base = seg.units.get();
        const char16_t* const end = base + seg.size;
        for (const char16_t* p = base; e < runEnd_.size() && (p = find(p, end, run));) {
            const auto at = uint32_t(seg.start + (p - base));
            // The key holding it: near the last one when hits are dense, so
            // look a few keys ahead before halving the rest.
            size_t probe = e;
            while (probe < e + 8 && probe < runEnd_.size() && runEnd_[probe] <= at)
                ++probe;
            if (probe < runEnd_.size() && runEnd_[probe] <= at)
                probe = size_t(std::upper_bound(ends + long(probe), runEnd_.end(), at) - ends);
            e = probe;
            const uint32_t keyEnd = runEnd_[e];
            const uint32_t keyBegin = runBegin(e);
            const uint32_t slot = runOwner_[e];
            if (at + run.size() <= keyEnd && runOf_[slot] == e &&
                (decides || pattern.matches(QStringView(base + (keyBegin - seg.start),
                                                        qsizetype(keyEnd - keyBegin)))))
                hits.push_back(slot);
            // A later place in the same key adds nothing, and one that
            // crosses into the next key would cross again further on: go on
            // from the next.
            p = base + (keyEnd - seg.start);
            ++e;
        }
    }
}

} // namespace lexora
