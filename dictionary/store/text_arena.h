#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lexora {

// Bump storage for the texts read when a table opens: a few large blocks
// instead of a heap allocation per text. Blocks never move, so texts can
// point into them for the store's lifetime.
class TextArena {
public:
    // Huge pages suit the large texts; small arenas would waste most of one.
    explicit TextArena(bool hugePages) : hugePages_(hugePages) {}
    char* allocate(size_t bytes, size_t align);
    // Returns the unused end of the most recent allocation.
    void shrinkLast(char* end);
    // Gives the pages past the last text back to the system. A huge page is
    // taken whole when first touched, so without this a small table keeps
    // up to two megabytes it never uses. Later allocations still work.
    void releaseUnused();

private:
    size_t blockSize() const { return hugePages_ ? size_t(8) << 20 : size_t(1) << 20; }
    struct FreeBlock {
        void operator()(char* p) const noexcept;
    };
    using Block = std::unique_ptr<char, FreeBlock>;
    std::vector<Block> blocks_;
    bool hugePages_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

} // namespace lexora
