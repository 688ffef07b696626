#include "dictionary/store/text_arena.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace lexora {

namespace {
// Address space only: nothing is committed until it is made writable, so
// the reservation costs no memory, and a system that counts commitments
// strictly counts only what is used.
constexpr size_t kReserved = size_t(2) << 30;
// Committed and advised as huge pages: a bilingual table's translations are
// megabytes, and faulting them in 4 KiB at a time is a large part of reading
// them. Left uninitialised: every byte is written before it is read.
constexpr size_t kHugePage = size_t(2) << 20;

size_t pageSize() {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}
} // namespace

TextArena::~TextArena() {
    if (base_)
        munmap(base_, kReserved);
}

TextArena::TextArena(TextArena&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), committed_(std::exchange(other.committed_, 0)),
      used_(std::exchange(other.used_, 0)), hugePages_(other.hugePages_) {}

TextArena& TextArena::operator=(TextArena&& other) noexcept {
    if (this != &other) {
        if (base_)
            munmap(base_, kReserved);
        base_ = std::exchange(other.base_, nullptr);
        committed_ = std::exchange(other.committed_, 0);
        used_ = std::exchange(other.used_, 0);
        hugePages_ = other.hugePages_;
    }
    return *this;
}

void TextArena::commitUpTo(size_t end) {
    if (!base_) {
        // Reserved with room to start on a huge page boundary.
        void* p = mmap(nullptr, kReserved + kHugePage, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        auto* raw = static_cast<char*>(p);
        auto* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + kHugePage - 1) &
                                                ~uintptr_t(kHugePage - 1));
        // The slack either side goes back at once.
        if (aligned > raw)
            munmap(raw, size_t(aligned - raw));
        const size_t after = kHugePage - size_t(aligned - raw);
        if (after > 0)
            munmap(aligned + kReserved, after);
        base_ = aligned;
    }
    const size_t step = hugePages_ ? size_t(8) << 20 : size_t(1) << 20;
    const size_t target = std::min(kReserved, (end + step - 1) / step * step);
    if (mprotect(base_ + committed_, target - committed_, PROT_READ | PROT_WRITE) != 0)
        throw std::bad_alloc();
    if (hugePages_)
        madvise(base_ + committed_, target - committed_, MADV_HUGEPAGE);
    committed_ = target;
}

char* TextArena::allocate(size_t bytes, size_t align) {
    const size_t start = (used_ + align - 1) & ~(align - 1);
    if (bytes > kReserved - start)
        throw std::bad_alloc();
    if (start + bytes > committed_ || !base_)
        commitUpTo(start + bytes);
    used_ = start + bytes;
    return base_ + start;
}

void TextArena::shrinkLast(char* end) {
    used_ = size_t(end - base_);
}

void TextArena::releaseUnused() {
    if (!base_)
        return;
    const uintptr_t page = pageSize();
    const auto base = reinterpret_cast<uintptr_t>(base_);
    const uintptr_t from = (base + used_ + page - 1) & ~(page - 1);
    const uintptr_t to = base + committed_;
    if (from >= to)
        return;
    if (hugePages_) {
        // The kernel's collector would otherwise make the partly used huge
        // page whole again within seconds, pages given back included.
        const uintptr_t partHuge = (base + used_) & ~uintptr_t(kHugePage - 1);
        madvise(reinterpret_cast<void*>(partHuge), to - partHuge, MADV_NOHUGEPAGE);
    }
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace lexora
