#pragma once

#include <cstddef>
#include <cstdint>

namespace lexora {

// Bump storage for the texts read when a table opens: one range of address
// space reserved at the first text, instead of a heap allocation per text.
// Texts never move, so they can be pointed into for the store's lifetime,
// and a text is named by its 32-bit offset from the start: a row holds two
// of those where two pointers would take twice the room.
class TextArena {
public:
    // Huge pages suit the large texts; small arenas would waste most of one.
    explicit TextArena(bool hugePages) : hugePages_(hugePages) {}
    ~TextArena();
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena&& other) noexcept;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Room for `bytes` more; throws std::bad_alloc past 2 GiB in all.
    char* allocate(size_t bytes, size_t align);
    // Returns the unused end of the most recent allocation.
    void shrinkLast(char* end);
    // Gives the pages past the last text back to the system. A huge page is
    // taken whole when first touched, so without this a small table keeps
    // up to two megabytes it never uses. Later allocations still work.
    void releaseUnused();

    // Where the next text will begin. Below 2 GiB, so the top bit of an
    // offset is free for a caller's own use.
    uint32_t used() const { return uint32_t(used_); }
    uint32_t offsetOf(const void* text) const {
        return uint32_t(static_cast<const char*>(text) - base_);
    }
    const char* at(uint32_t offset) const { return base_ + offset; }

private:
    void commitUpTo(size_t end);

    char* base_ = nullptr;
    size_t committed_ = 0;
    size_t used_ = 0;
    bool hugePages_;
};

} // namespace lexora
