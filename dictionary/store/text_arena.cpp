#include "dictionary/store/text_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace lexora {

namespace {
// Blocks are aligned to and advised as huge pages: a bilingual table's
// translations are megabytes, and faulting them in 4 KiB at a time is a
// large part of reading them. Left uninitialised: every byte is written
// before it is read.
constexpr size_t kHugePage = size_t(2) << 20;

char* allocateBlock(size_t bytes, bool hugePages) {
    void* p = nullptr;
    if (posix_memalign(&p, hugePages ? kHugePage : alignof(std::max_align_t), bytes) != 0)
        throw std::bad_alloc();
    if (hugePages)
        madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(p);
}
} // namespace

void TextArena::FreeBlock::operator()(char* p) const noexcept {
    std::free(p);
}

char* TextArena::allocate(size_t bytes, size_t align) {
    size_t start = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || start + bytes > capacity_) {
        capacity_ = std::max(blockSize(), bytes + align);
        blocks_.push_back(Block(allocateBlock(capacity_, hugePages_)));
        start = 0;
    }
    used_ = start + bytes;
    return blocks_.back().get() + start;
}

void TextArena::shrinkLast(char* end) {
    used_ = size_t(end - blocks_.back().get());
}

void TextArena::releaseUnused() {
    if (blocks_.empty())
        return;
    // Only whole pages inside the block: one that a heap block shares with
    // its neighbour must keep its contents.
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto block = reinterpret_cast<uintptr_t>(blocks_.back().get());
    const uintptr_t from = (block + used_ + page - 1) & ~(page - 1);
    const uintptr_t to = (block + capacity_) & ~(page - 1);
    if (from >= to)
        return;
    if (hugePages_) {
        // The kernel's collector would otherwise make the partly used huge
        // page whole again within seconds, pages given back included.
        const uintptr_t partHuge = (block + used_) & ~uintptr_t(kHugePage - 1);
        madvise(reinterpret_cast<void*>(partHuge), to - partHuge, MADV_NOHUGEPAGE);
    }
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace lexora
